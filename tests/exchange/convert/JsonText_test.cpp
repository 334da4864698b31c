/*
 * Tests JSON text handling. jsonQuoted and jsonText escape strings with a fixed set. Parsing
 * resolves escapes and keeps member order, duplicates and number spellings. parse rejects anything
 * that is not exactly one JSON value, with an Error that names the position.
 */
#include "exchange/Error.h"
#include "exchange/convert/JsonText.h"
#include "exchange/convert/JsonValue.h"

#include <gtest/gtest.h>

namespace {

struct Escape {
    QString text;
    QString quoted;
};

TEST(JsonText, EscapesTheFixedSetAndControlCharactersAndNothingElse)
{
    const Escape cases[] = {
        { QStringLiteral("a\"b"), QStringLiteral("\"a\\\"b\"") },
        { QStringLiteral("a\\b"), QStringLiteral("\"a\\\\b\"") },
        { QStringLiteral("a/b"), QStringLiteral("\"a\\/b\"") },
        { QStringLiteral("\b\f\n\r\t"), QStringLiteral("\"\\b\\f\\n\\r\\t\"") },
        // Other control characters as \u00XX; DEL and non-ASCII text as they are.
        { QStringLiteral("\x01\v\x1f\x7f"), QStringLiteral("\"\\u0001\\u000b\\u001f\x7f\"") },
        { QStringLiteral("Camisetas Básicas €"), QStringLiteral("\"Camisetas Básicas €\"") },
        { QString::fromUtf8("\xf0\x9f\x98\x80"), QString::fromUtf8("\"\xf0\x9f\x98\x80\"") },
        { QString(QChar(0)), QStringLiteral("\"\\u0000\"") },
    };
    for (const Escape &c : cases) {
        EXPECT_EQ(jsonQuoted(c.text), c.quoted) << c.text.toStdString();
        // A string JsonValue written by jsonText must give the same quoting as jsonQuoted.
        EXPECT_EQ(jsonText(JsonValue::string(c.text)), c.quoted);
    }
}

TEST(JsonText, ParsedTextComesBackCompactWithOrderAndNumbersAsWritten)
{
    const QString answer = QStringLiteral(
        "{ \"zeta\": 12.50,\n  \"alpha\": [1E5, -0.5e-3, 1234567890123456789012345, 17],\n"
        "  \"mid\": {\"t\": true, \"f\": false, \"n\": null, \"s\": \"a b\"}, \"e\": {}, "
        "\"l\": [] }");
    // Numbers keep their spelling (12.50, 1E5, -0.5e-3, the 25-digit integer). Whitespace is
    // dropped, and members stay in the order written rather than sorted.
    EXPECT_EQ(jsonText(JsonValue::parse(answer)),
        QStringLiteral("{\"zeta\":12.50,\"alpha\":[1E5,-0.5e-3,1234567890123456789012345,17],"
                       "\"mid\":{\"t\":true,\"f\":false,\"n\":null,\"s\":\"a b\"},\"e\":{},"
                       "\"l\":[]}"));
}

TEST(JsonText, ParsingResolvesEscapesIntoText)
{
    const JsonValue v
        = JsonValue::parse(QStringLiteral(R"({"s":"\u00e7\n\/\"\\ \ud83d\ude00","n\u00e3o":1})"));
    EXPECT_EQ(v.at(0).text(), QStringLiteral("ç\n/\"\\ ") + QString::fromUtf8("\xf0\x9f\x98\x80"));
    EXPECT_EQ(v.nameAt(1), QStringLiteral("não"));
    // Written back with the fixed escapes only: no \u anywhere.
    EXPECT_EQ(jsonText(v),
        QStringLiteral(R"({"s":"ç\n\/\"\\ )") + QString::fromUtf8("\xf0\x9f\x98\x80")
            + QStringLiteral(R"(","não":1})"));
}

TEST(JsonText, MembersBuiltOneByOneKeepTheirOrderAndDuplicates)
{
    JsonValue inner = JsonValue::array();
    inner.append(JsonValue::number(QStringLiteral("10.50")));
    inner.append(JsonValue());
    JsonValue o = JsonValue::object();
    o.insert(QStringLiteral("b"), JsonValue::number(-7));
    o.insert(QStringLiteral("a"), std::move(inner));
    o.insert(QStringLiteral("b"), JsonValue::boolean(true));
    // insert appends rather than replacing, so the second b is written as well. member() returns
    // the first match and compares names with case.
    EXPECT_EQ(jsonText(o), QStringLiteral("{\"b\":-7,\"a\":[10.50,null],\"b\":true}"));
    ASSERT_NE(o.member(QStringLiteral("b")), nullptr);
    EXPECT_EQ(o.member(QStringLiteral("b"))->text(), QStringLiteral("-7"));
    EXPECT_EQ(o.member(QStringLiteral("B")), nullptr);
}

TEST(JsonText, TextThatIsNotOneJsonValueThrows)
{
    // Each entry breaks one rule. They cover blank text, unclosed containers and trailing commas,
    // single quotes, a missing colon, two values and a partial literal. The rest are a leading
    // zero, a bare decimal point, a raw newline in a string, invalid UTF-8, a number beyond double
    // range, and 100000 nested brackets.
    const QByteArray bad[] = {
        "",
        "   ",
        "{",
        "[1,]",
        "{'a':1}",
        "{\"a\" 1}",
        "12 13",
        "nul",
        "01",
        "1.",
        "\"a\nb\"",
        "\"\xc3\x28\"", // invalid UTF-8
        "1e400", // beyond a double
        QByteArray(100000, '['),
    };
    for (const QByteArray &text : bad)
        EXPECT_THROW(JsonValue::parse(text), Error) << text.left(40).toStdString();
}

TEST(JsonText, ParseErrorSaysWhere)
{
    try {
        JsonValue::parse(QStringLiteral("[1,x]"));
        FAIL();
    } catch (const Error &e) {
        // Position 4 is the x in [1,x], counting from one.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Texto JSON inválido na posição 4")))
            << e.message().toStdString();
    }
}

} // namespace
