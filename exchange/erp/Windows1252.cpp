/*
 * Converts between the code page's bytes and text one unit at a time. Bytes 0x80 to 0x9F go
 * through the shared table, and every other byte stands for the code point of the same value.
 * Encoding searches the same table backwards.
 */
#include "exchange/erp/Windows1252.h"

#include <QList>

#include <array>

namespace {

// Bytes 0x80 to 0x9F; the five the code page leaves undefined keep their own
// value, as Windows itself decodes them.
constexpr std::array<char16_t, 32> upperControls {
    0x20AC,
    0x0081,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0x008D,
    0x017D,
    0x008F,
    0x0090,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0x009D,
    0x017E,
    0x0178,
};

char16_t decodeByte(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return upperControls[byte - 0x80];
    return byte;
}

// Code points from 0x80 to 0x9F that the table does not hold, and anything above 0xFF not found in
// it, fall through to '?'.
char encodeCodePoint(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < upperControls.size(); ++i) {
        if (upperControls[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(decodeByte(static_cast<unsigned char>(bytes[i])));
    return text;
}

QByteArray encodeWindows1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Walking code points, not UTF-16 units, makes a surrogate pair one '?' instead of two.
    for (const uint c : text.toUcs4())
        bytes.append(encodeCodePoint(c));
    return bytes;
}
