#pragma once

#include <QString>

#include <optional>

// The "message" of WordPress's error object ({"code", "message", "data"}),
// when the answer is one.
std::optional<QString> errorObjectMessage(const QString &content);

// That message, else the start of the answer's text without its HTML tags
// ("resposta vazia" when there is none): what to show of a refused call.
QString storeMessage(const QString &content);
