#pragma once

#include "exchange/convert/JsonValue.h"

#include <QString>
#include <QVector>

// A row's JSON object in the compact text form, except for the members the
// caller writes itself. The catalog's bodies carry a few pieces in a form of
// their own (blanks around colons, addresses with bare slashes) that the store
// has always received byte for byte; putting them in by member, rather than
// by searching the text, leaves the row's own texts untouched whatever they hold.
class ObjectText {
public:
    explicit ObjectText(const JsonValue &object);

    // The member's value goes out as this text, after the name and the colon.
    ObjectText &value(const QString &name, const QString &text);
    // The whole member, its separating comma included, goes out as this text;
    // an empty text leaves the member out.
    ObjectText &member(const QString &name, const QString &text);

    QString text() const;

private:
    struct Piece {
        QString name;
        QString text;
        bool wholeMember;
    };
    const Piece *pieceFor(const QString &name) const;

    const JsonValue &m_object;
    QVector<Piece> m_pieces;
};
