/*
 * Builds the object's text member by member, in the object's own order, looking each name up among
 * the pieces. A whole-member piece replaces the comma, name and value. A value piece replaces only
 * the value. Any other member is written by appendJsonText.
 */
#include "catalog/ObjectText.h"

#include "exchange/convert/JsonText.h"

ObjectText::ObjectText(const JsonValue &object)
    : m_object(object)
{
}

ObjectText &ObjectText::value(const QString &name, const QString &text)
{
    m_pieces.append({ name, text, false });
    return *this;
}

ObjectText &ObjectText::member(const QString &name, const QString &text)
{
    m_pieces.append({ name, text, true });
    return *this;
}

const ObjectText::Piece *ObjectText::pieceFor(const QString &name) const
{
    // The first piece with a given name wins, so a second value() or member() call for that name
    // is never used.
    for (const Piece &piece : m_pieces) {
        if (piece.name == name)
            return &piece;
    }
    return nullptr;
}

QString ObjectText::text() const
{
    QString out(QLatin1Char('{'));
    for (qsizetype i = 0; i < m_object.size(); ++i) {
        const Piece *piece = pieceFor(m_object.nameAt(i));
        if (piece && piece->wholeMember) {
            out += piece->text;
            continue;
        }
        if (i > 0)
            out += QLatin1Char(',');
        out += jsonQuoted(m_object.nameAt(i)) + QLatin1Char(':');
        if (piece)
            out += piece->text;
        else
            appendJsonText(out, m_object.at(i));
    }
    return out + QLatin1Char('}');
}
