#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The single-byte code page of a Portuguese-language Windows workstation.
QString decodeWindows1252(QByteArrayView bytes);
// Characters the code page lacks become '?': a save never fails on them.
QByteArray encodeWindows1252(QStringView text);
