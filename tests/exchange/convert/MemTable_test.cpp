/*
 * Exercises MemTable, an in-memory table of named text fields, through its cursor, lookup, editing
 * and open/close life cycle. The fixture creates five rows whose sku column holds a duplicate, a
 * pair differing only in case and a shared prefix. Each row gets an id equal to its position, so
 * checks can name a row by its id. An edit goes append or edit, then setText, then post or cancel,
 * and several tests check what moving the cursor, emptying or closing does to that sequence and to
 * locate. A separate suite checks that long rows and rows with characters beyond Latin-1
 * round-trip.
 */
#include "exchange/Error.h"
#include "exchange/convert/MemTable.h"

#include <gtest/gtest.h>

#include <functional>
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

class MemTableTest : public ::testing::Test {
protected:
    // Builds rows with ids 1 to 5 in insertion order, and first() leaves the cursor on id 1, which
    // several tests read before moving.
    MemTableTest()
    {
        table.create();
        // A-1 appears twice, b-2 and B-2 differ only in case, and A-1 and A-10 share a prefix,
        // which are the cases the locate test probes.
        for (const char *sku : { "A-1", "b-2", "B-2", "A-1", "A-10" })
            addRow(QString::fromLatin1(sku));
        table.first();
    }

    void addRow(const QString &sku)
    {
        table.append();
        table.setText(QStringLiteral("sku"), sku);
        // recordCount() is read before post, while the appended row is not yet counted, so the
        // first row gets id 1 and the fifth gets id 5.
        table.setText(QStringLiteral("id"), QString::number(table.recordCount() + 1));
        table.post();
    }

    QString sku() const { return table.text(QStringLiteral("sku")); }
    QString id() const { return table.text(QStringLiteral("id")); }

    // The id field is declared four wide, which the truncation test relies on, while sku takes the
    // default width that the same test shows to be 255 characters.
    MemTable table { QStringLiteral("cdsTest"),
        { { QStringLiteral("sku") }, { QStringLiteral("id"), 4 } } };
};

// Each case first parks the cursor on row 3 (B-2), so a failed search can be seen to leave the
// cursor where it was. A match must be exact and case-sensitive, and among duplicates it lands on
// the lowest id.
TEST_F(MemTableTest, LocateMatchesWholeCaseSensitiveValueAtItsFirstRow)
{
    struct Case {
        const char *value;
        const char *id; // row found, or nullptr
    } cases[] = {
        { "A-1", "1" }, // the first of two equal rows
        { "B-2", "3" },
        { "b-2", "2" },
        { "A-10", "5" },
        { "a-1", nullptr },
        { "A-", nullptr },
        { "A-1 ", nullptr },
        { "", nullptr },
    };
    for (const Case &c : cases) {
        table.locate(QStringLiteral("sku"), QStringLiteral("B-2")); // somewhere known
        const bool found = table.locate(QStringLiteral("sku"), QString::fromLatin1(c.value));
        EXPECT_EQ(found, c.id != nullptr) << c.value;
        // When locate fails the id stays 3, the row the B-2 search left it on, and eof stays false
        // either way.
        EXPECT_EQ(id(), QString::fromLatin1(c.id ? c.id : "3")) << c.value;
        EXPECT_FALSE(table.eof());
    }
}

// Checks that locate reflects renames, appends and emptying made after an earlier search, rather
// than answering from rows as they were then.
TEST_F(MemTableTest, LocateSeesRowsChangedAfterItsFirstSearch)
{
    ASSERT_TRUE(table.locate(QStringLiteral("sku"), QStringLiteral("B-2")));

    table.edit();
    table.setText(QStringLiteral("sku"), QStringLiteral("C-3"));
    table.post();
    // Row 3 was renamed to C-3, so B-2 no longer exists, and searching C-3 lands back on id 3.
    EXPECT_FALSE(table.locate(QStringLiteral("sku"), QStringLiteral("B-2")));
    EXPECT_TRUE(table.locate(QStringLiteral("sku"), QStringLiteral("C-3")));
    EXPECT_EQ(id(), QStringLiteral("3"));

    addRow(QStringLiteral("D-4"));
    addRow(QStringLiteral("A-1")); // a later duplicate does not replace the first
    EXPECT_TRUE(table.locate(QStringLiteral("sku"), QStringLiteral("D-4")));
    // D-4 was the sixth row added, so it has id 6, and the A-1 added after it still leaves the
    // search on id 1.
    EXPECT_EQ(id(), QStringLiteral("6"));
    EXPECT_TRUE(table.locate(QStringLiteral("sku"), QStringLiteral("A-1")));
    EXPECT_EQ(id(), QStringLiteral("1"));

    table.emptyTable();
    EXPECT_FALSE(table.locate(QStringLiteral("sku"), QStringLiteral("A-1")));
    // After emptyTable the count restarts at zero, so the next added row gets id 1 again.
    addRow(QStringLiteral("A-1"));
    EXPECT_TRUE(table.locate(QStringLiteral("sku"), QStringLiteral("A-1")));
    EXPECT_EQ(id(), QStringLiteral("1"));
}

TEST_F(MemTableTest, WalksRowsInOrderAndStaysOnTheLastAtEof)
{
    QStringList seen;
    // The loop ends once next() steps past the last row.
    for (table.first(); !table.eof(); table.next())
        seen << sku();
    EXPECT_EQ(seen, texts({ "A-1", "b-2", "B-2", "A-1", "A-10" }));
    // At eof the cursor still reads the last row, A-10, and a further next() keeps eof true.
    EXPECT_EQ(sku(), QStringLiteral("A-10"));
    table.next();
    EXPECT_TRUE(table.eof());

    // Emptying keeps the table open, unlike close. On an empty table first() gives eof at once,
    // and fields read as empty text instead of throwing.
    table.emptyTable();
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.recordCount(), 0);
    table.first();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(sku(), QString());
}

TEST_F(MemTableTest, TextLongerThanTheFieldIsCutWithoutError)
{
    table.append();
    // setText cuts the value to the declared width as soon as it is set, before post. The
    // 300-character sku comes back as 255 characters and the five-digit id as four.
    table.setText(QStringLiteral("sku"), QString(300, QLatin1Char('x')));
    table.setText(QStringLiteral("id"), QStringLiteral("12345"));
    EXPECT_EQ(id(), QStringLiteral("1234")); // cut as it is set
    table.post();
    EXPECT_EQ(sku(), QString(255, QLatin1Char('x')));
    EXPECT_EQ(id(), QStringLiteral("1234"));

    // A character outside the BMP is kept whole or not at all.
    table.edit();
    table.setText(
        QStringLiteral("id"), QStringLiteral("abc") + QString::fromUtf8("\xf0\x9f\x98\x80"));
    // With width 4, "abc" plus a character outside the BMP would need five UTF-16 units, because
    // that character is a surrogate pair, so the character is dropped whole rather than split.
    // "ab" plus it fills exactly four units and is kept.
    EXPECT_EQ(id(), QStringLiteral("abc"));
    table.setText(
        QStringLiteral("id"), QStringLiteral("ab") + QString::fromUtf8("\xf0\x9f\x98\x80"));
    EXPECT_EQ(id(), QStringLiteral("ab") + QString::fromUtf8("\xf0\x9f\x98\x80"));
}

TEST_F(MemTableTest, ReadsAsIntegerAndAsValue)
{
    // Reads the fixture's first row, whose id is 1; value wraps the text in a QVariant.
    EXPECT_EQ(table.integer(QStringLiteral("id")), 1);
    EXPECT_EQ(table.value(QStringLiteral("sku")), QVariant(QStringLiteral("A-1")));

    table.append();
    // The appended row is not posted, yet reads already see the text being set, and the untouched
    // sku reads as a null QVariant.
    table.setText(QStringLiteral("id"), QStringLiteral("-42"));
    EXPECT_EQ(table.integer(QStringLiteral("id")), -42);
    EXPECT_TRUE(table.value(QStringLiteral("sku")).isNull()); // empty reads as null

    // Empty text, letters, a comma and trailing letters are all refused, and the message quotes
    // the text exactly as given.
    for (const char *bad : { "", "abc", "1,5", "12a" }) {
        table.setText(QStringLiteral("id"), QString::fromLatin1(bad));
        try {
            table.integer(QStringLiteral("id"));
            ADD_FAILURE() << bad;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(),
                QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(bad)));
        }
    }
}

TEST_F(MemTableTest, CancelDropsTheNewRowAndMovingPostsIt)
{
    // Moves to row 2 (b-2), so cancel can be seen to drop the new row and return the cursor there
    // with the count still 5.
    table.next();
    table.append();
    table.setText(QStringLiteral("sku"), QStringLiteral("X"));
    table.cancel();
    EXPECT_EQ(table.recordCount(), 5);
    EXPECT_EQ(sku(), QStringLiteral("b-2"));

    table.append();
    table.setText(QStringLiteral("sku"), QStringLiteral("Y"));
    // Moving with first() while a new row is pending posts it rather than dropping it, so the
    // count becomes 6 and Y can be found.
    table.first();
    EXPECT_EQ(table.recordCount(), 6);
    EXPECT_TRUE(table.locate(QStringLiteral("sku"), QStringLiteral("Y")));

    table.edit();
    table.setText(QStringLiteral("sku"), QStringLiteral("Z"));
    // cancel after edit puts back the row's stored text, here Y.
    table.cancel();
    EXPECT_EQ(sku(), QStringLiteral("Y"));
}

TEST_F(MemTableTest, MisuseFailsWithTheTableAndFieldNamed)
{
    EXPECT_THROW(table.setText(QStringLiteral("sku"), QStringLiteral("x")), Error); // not editing
    try {
        // Field names match case-sensitively, so SKU is unknown, and the message starts with the
        // table name given to the constructor.
        table.text(QStringLiteral("SKU"));
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("cdsTest: Campo 'SKU' não encontrado."));
    }
}

TEST_F(MemTableTest, ClosedTableRefusesEveryReadUntilCreatedAgain)
{
    // After close, fields() is empty while declaredFields() still holds both declarations, from
    // which create() later rebuilds the table.
    table.close();
    EXPECT_FALSE(table.isOpen());
    EXPECT_TRUE(table.fields().isEmpty());
    EXPECT_EQ(table.declaredFields().size(), 2);

    // Each operation here, reads as well as changes, must throw the same closed-table error naming
    // the table.
    const std::function<void()> uses[] = {
        [&] { table.first(); },
        [&] { table.next(); },
        [&] { table.eof(); },
        [&] { table.recordCount(); },
        [&] { table.locate(QStringLiteral("sku"), QStringLiteral("A-1")); },
        [&] { table.text(QStringLiteral("sku")); },
        [&] { table.append(); },
        [&] { table.emptyTable(); },
    };
    for (const auto &use : uses) {
        try {
            use();
            ADD_FAILURE() << "no error on a closed table";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(),
                QStringLiteral(
                    "cdsTest: Não é possível executar esta operação com a tabela fechada."));
        }
    }

    // create() rebuilds the fields from the declarations, including id's width of 4, and starts
    // with no rows.
    table.create();
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_EQ(table.fields().size(), 2);
    EXPECT_EQ(table.fields()[1].width, 4);
}

// Rows are stored compactly; what goes in comes out, whatever the characters
// and however long the row.
TEST(MemTableStorage, KeepsEveryCharacterAndLongRows)
{
    // Three fields of width 30000 let a single row exceed 65535 characters in total.
    MemTable table { QStringLiteral("cdsLongo"),
        { { QStringLiteral("a"), 30000 }, { QStringLiteral("b"), 30000 },
            { QStringLiteral("c"), 30000 } } };
    table.create();
    // The rows mix accented text, characters outside the BMP, empty fields, and long fields made
    // only of Latin-1 or only of non-Latin-1 characters.
    const QStringList rows[] = {
        { QString::fromUtf8("Guaraná ção"), QString(), QStringLiteral("x") },
        { QString::fromUtf8("R$ 10 \xe2\x82\xac \xf0\x9f\x98\x80"), QStringLiteral("2"),
            QString() },
        // Past 65 535 characters, with and without characters beyond Latin-1.
        { QString(30000, u'a'), QString(30000, QChar(0x20AC)), QString(9000, u'd') },
        { QString(30000, u'b'), QString(30000, u'c'), QString(9000, u'e') },
    };
    // appendRow takes one text per declared field, in declaration order.
    for (const QStringList &row : rows)
        table.appendRow(row);
    table.first();
    for (const QStringList &row : rows) {
        ASSERT_FALSE(table.eof());
        EXPECT_EQ(QStringList({ table.text(QStringLiteral("a")), table.text(QStringLiteral("b")),
                      table.text(QStringLiteral("c")) }),
            row);
        table.next();
    }
    // locate matches the last row by a 9000-character value and leaves the cursor there, so field
    // b reads that row's text.
    EXPECT_TRUE(table.locate(QStringLiteral("c"), QString(9000, u'e')));
    EXPECT_EQ(table.text(QStringLiteral("b")), QString(30000, u'c'));
}

} // namespace
