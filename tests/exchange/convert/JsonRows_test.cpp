/*
 * Tests how JSON answers become MemTable rows and how single JSON values become text. answerToRows
 * fills a table from an answer body: an array gives a row per element, an object gives one row,
 * and only declared fields are filled. jsonFieldText writes scalars with a comma decimal and
 * nested values as compact JSON. The helpers build expected lists, read recorded store answers
 * from disk and read a whole column by walking the cursor.
 */
#include "exchange/Error.h"
#include "exchange/convert/JsonRows.h"
#include "exchange/convert/JsonText.h"
#include "exchange/convert/uUtil.h"
#include "exchange/store/StoreTables.h"

#include <QFile>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Expected column values, as written in this file.
QStringList texts(std::initializer_list<const char *> values)
{
    QStringList list;
    for (const char *v : values)
        list << QString::fromUtf8(v);
    return list;
}

// The body of an answer recorded from a real store, as the store sent it.
QString recordedBody(const char *file)
{
    // Each recording wraps the answer; only its body member, written back as JSON text, is fed to
    // the conversion.
    QFile f(QStringLiteral(INTEGRADOR_RECORDED_ANSWERS "/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(f.errorString());
    const JsonValue recording = JsonValue::parse(f.readAll());
    return jsonText(*recording.member(QStringLiteral("body")));
}

QStringList column(MemTable &table, const char *field)
{
    QStringList values;
    // The walk goes from first() to eof, so the cursor is left past the last row after the call.
    for (table.first(); !table.eof(); table.next())
        values << table.text(QLatin1String(field));
    return values;
}

MemTable smallTable()
{
    MemTable table(QStringLiteral("cdsSmall"),
        { { QStringLiteral("id") }, { QStringLiteral("name") }, { QStringLiteral("v") } });
    table.create();
    return table;
}

TEST(JsonRows, MemberValuesReadAsText)
{
    // Integers without a fraction keep all their digits, even 25 of them, and 1E5 gives 100000.
    // Fractions pass through a double: 12.50 gives 12,5 with a comma and no trailing zero, 1e20
    // switches to E notation, and 1234567890123456789.5 rounds to 15 significant digits. Strings
    // lose their escapes, booleans read True/False, null gives a null QString, and nested values
    // stay compact JSON.
    const struct {
        const char *json;
        QString text;
    } cases[] = {
        { "17", QStringLiteral("17") },
        { "-17", QStringLiteral("-17") },
        { "12.50", QStringLiteral("12,5") },
        { "100.0", QStringLiteral("100") },
        { "0.1", QStringLiteral("0,1") },
        { "1E5", QStringLiteral("100000") },
        { "1e20", QStringLiteral("1E20") },
        { "1.5e-7", QStringLiteral("1,5E-7") },
        { "-0", QStringLiteral("0") },
        { "12345678901", QStringLiteral("12345678901") },
        { "1234567890123", QStringLiteral("1234567890123") },
        { "-1234567890123", QStringLiteral("-1234567890123") },
        { "1234567890123456789012345", QStringLiteral("1234567890123456789012345") },
        { "1234567890123456789.5", QStringLiteral("1,23456789012346E18") },
        { "true", QStringLiteral("True") },
        { "false", QStringLiteral("False") },
        { "null", QString() },
        { R"("a\"b\u00e7\/")", QStringLiteral("a\"bç/") },
        { R"({ "a" : 12.50, "b" : [ 1E5, "x/y" ] })",
            QStringLiteral(R"({"a":12.50,"b":[1E5,"x\/y"]})") },
        { "[]", QStringLiteral("[]") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(jsonFieldText(JsonValue::parse(QByteArray(c.json))), c.text) << c.json;
}

TEST(JsonRows, ArrayGivesOneRowPerElementWithDeclaredFieldsOnly)
{
    MemTable table = smallTable();
    // The elements cover an extra member, missing members, a duplicate name, a bare number and a
    // 300-character value.
    answerToRows(table,
        QStringLiteral(R"([{"name":"um","id":1,"extra":"x"},{"id":2},{"name":"três","name":"x"},)"
                       R"(7,{"v":")")
            + QString(300, QLatin1Char('v')) + QStringLiteral(R"("}])"));
    EXPECT_EQ(table.fields().size(), 3);
    EXPECT_EQ(table.fieldIndex(QStringLiteral("extra")), -1);
    EXPECT_EQ(table.recordCount(), 5);
    // The third to fifth elements have no id, so their cells are empty.
    EXPECT_EQ(column(table, "id"), texts({ "1", "2", "", "", "" }));
    // The first of two members with one name counts; a non-object gives empty fields.
    EXPECT_EQ(column(table, "name"), texts({ "um", "", "três", "", "" }));
    // The 300-character value is cut to the field width of 255.
    EXPECT_EQ(column(table, "v").last(), QString(255, QLatin1Char('v')));

    // After column() the cursor is at eof, and the extra next() leaves it there; refilling must
    // still put the cursor on the first new row.
    table.next(); // past the end: first() must bring the cursor back
    answerToRows(table, QStringLiteral(R"([{"id":8},{"id":9}])"));
    EXPECT_FALSE(table.eof());
    EXPECT_EQ(table.text(QStringLiteral("id")), QStringLiteral("8"));
}

TEST(JsonRows, ObjectGivesOneRowAndEmptyArrayNone)
{
    MemTable table = smallTable();
    answerToRows(table, QStringLiteral(R"({"id":5,"name":"só"})"));
    EXPECT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.text(QStringLiteral("name")), QStringLiteral("só"));

    // An empty array keeps the table open with its fields but no rows.
    answerToRows(table, QStringLiteral("[]"));
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.fields().size(), 3);
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_TRUE(table.eof());
}

TEST(JsonRows, EmptyContentClosesAndUnreadableContentLeavesTheTable)
{
    MemTable table = smallTable();
    answerToRows(table, QStringLiteral(R"([{"id":1},{"id":2}])"));
    table.next();

    // Text that is not JSON throws before the table is touched: both rows stay, and the cursor
    // stays on the second.
    EXPECT_THROW(answerToRows(table, QStringLiteral("<html>erro</html>")), Error);
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.text(QStringLiteral("id")), QStringLiteral("2"));

    // Empty content closes the table and drops its fields, so first() throws until an answer
    // creates the table again.
    answerToRows(table, QString());
    EXPECT_FALSE(table.isOpen());
    EXPECT_TRUE(table.fields().isEmpty());
    EXPECT_THROW(table.first(), Error);

    answerToRows(table, QStringLiteral(R"({"id":3})")); // the next answer re-creates it
    EXPECT_EQ(table.text(QStringLiteral("id")), QStringLiteral("3"));
}

TEST(JsonRows, RecordedCategoriesAndErrorAnswers)
{
    MemTable categories = cdsCategoriesTable();
    // The recorded answer holds one category; its image was null, and _links is kept as compact
    // JSON with slashes escaped as \/.
    answerToRows(categories, recordedBody("01_get_categories.json"));
    ASSERT_EQ(categories.recordCount(), 1);
    EXPECT_EQ(categories.text(QStringLiteral("id")), QStringLiteral("15"));
    EXPECT_EQ(categories.text(QStringLiteral("slug")), QStringLiteral("uncategorized"));
    EXPECT_EQ(categories.text(QStringLiteral("image")), QString()); // null
    EXPECT_EQ(categories.text(QStringLiteral("_links")),
        QStringLiteral(R"({"self":[{"href":"http:\/\/127.0.0.1:8089\/wp-json\/wc\/v3\/products\/)"
                       R"(categories\/15"}],"collection":[{"href":"http:\/\/127.0.0.1:8089\/)"
                       R"(wp-json\/wc\/v3\/products\/categories"}]})"));

    // A 401 answer has none of the table's members: one row, all empty.
    answerToRows(categories, recordedBody("02_bad_signature.json"));
    ASSERT_EQ(categories.recordCount(), 1);
    for (const MemField &field : categories.fields())
        EXPECT_EQ(categories.text(field.name), QString()) << field.name.toStdString();
}

TEST(JsonRows, RecordedOrdersCarryTheirNestedDataAsJsonText)
{
    MemTable orders = cdsOrderTable();
    answerToRows(orders, recordedBody("10_get_orders_pending_processing.json"));
    // Rows keep the answer's order: 15, 14, 13.
    EXPECT_EQ(column(orders, "id"), texts({ "15", "14", "13" }));
    ASSERT_TRUE(orders.locate(QStringLiteral("id"), QStringLiteral("13")));
    // total here and the item totals below keep their point and trailing zeros, so they arrive as
    // JSON strings, while price goes through number conversion and gives 10,5.
    EXPECT_EQ(orders.text(QStringLiteral("total")), QStringLiteral("47.97"));
    EXPECT_EQ(orders.text(QStringLiteral("prices_include_tax")), QStringLiteral("False"));
    const QString billing = orders.text(QStringLiteral("billing"));
    EXPECT_EQ(billing,
        QStringLiteral(R"({"first_name":"Maria","last_name":"Silva","company":"",)"
                       R"("address_1":"Rua A, 10","address_2":"Ap 3","city":"Sao Paulo",)"
                       R"("state":"SP","postcode":"01001-000","country":"BR",)"
                       R"("email":"maria@example.test","phone":"+55 11 99999-0000"})"));

    MemTable items = cdsOrderItensTable();
    // line_items is stored as JSON text and parsed again into its own table.
    JsonToDataset(items, orders.text(QStringLiteral("line_items")));
    EXPECT_EQ(column(items, "sku"), texts({ "SKU-A-096497", "SKU-B-096497" }));
    EXPECT_EQ(column(items, "quantity"), texts({ "2", "3" }));
    EXPECT_EQ(column(items, "price"), texts({ "10,5", "3,99" }));
    EXPECT_EQ(column(items, "total"), texts({ "21.00", "11.97" }));

    MemTable billingRows = cdsBillingTable();
    // billing is a single object, so it is wrapped in brackets to give JsonToDataset an array of
    // one.
    JsonToDataset(billingRows, QLatin1Char('[') + billing + QLatin1Char(']'));
    ASSERT_EQ(billingRows.recordCount(), 1);
    EXPECT_EQ(billingRows.text(QStringLiteral("email")), QStringLiteral("maria@example.test"));
    EXPECT_EQ(billingRows.text(QStringLiteral("address_2")), QStringLiteral("Ap 3"));
}

TEST(JsonRows, NestedTextUpToTheOrderFieldWidthIsKept)
{
    MemTable orders = cdsOrderTable();
    const QString longName(5000, QLatin1Char('n'));
    answerToRows(orders,
        QStringLiteral(R"({"billing":{"first_name":")") + longName
            + QStringLiteral(R"("},"shipping":{"first_name":")") + longName
            + QStringLiteral("\"}}"));
    // The billing field is wide enough to keep all 5017 characters, while shipping is cut to 255.
    EXPECT_EQ(orders.text(QStringLiteral("billing")),
        QStringLiteral(R"({"first_name":")") + longName + QStringLiteral("\"}"));
    EXPECT_EQ(orders.text(QStringLiteral("shipping")).size(), 255);
}

} // namespace
