/*
 * Tests the file helpers and the JSON loader. FilesTest writes bytes into a temporary directory
 * and checks two helpers: MD5, which returns upper-case hex and throws naming an unreadable path,
 * and Base64_Encoding, which returns one unbroken padded line or the text Error. JsonToDatasetTest
 * fills a MemTable from a JSON array of objects, one row per element with members matched to field
 * names. It also checks what empty text, an empty array, a closed table and text that is not an
 * array do.
 */
#include "exchange/Error.h"
#include "exchange/convert/MemTable.h"
#include "exchange/convert/uUtil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FilesTest : public ::testing::Test {
protected:
    // Returns the full path so a test can pass it straight to a helper. The file is closed, and
    // its bytes flushed, when f is destroyed at return, before the caller reads it.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Removed with its contents when the fixture is destroyed, so tests can reuse file names.
    QTemporaryDir dir;
};

// Equal bytes give equal digests whatever the file name, and an empty file still yields a digest
// rather than an error.
TEST_F(FilesTest, Md5IsUpperCaseHexOfTheFileBytes)
{
    const QString abc = write(QStringLiteral("a.jpg"), "abc");
    EXPECT_EQ(MD5(abc), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_EQ(MD5(abc), MD5(write(QStringLiteral("copy.jpg"), "abc")));
    EXPECT_NE(MD5(abc), MD5(write(QStringLiteral("b.jpg"), "abd")));
    EXPECT_EQ(MD5(write(QStringLiteral("empty.jpg"), {})),
        QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
}

TEST_F(FilesTest, Md5OfAFileThatCannotBeOpenedFailsNamingIt)
{
    const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
    try {
        MD5(missing);
        FAIL();
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(missing)) << e.message().toStdString();
    }
    // A directory cannot be read as a file, so it is an error too.
    EXPECT_THROW(MD5(dir.path()), Error);
}

// Base64_Encoding reports failure by returning the text Error rather than throwing, for an empty
// file as well as for a missing file or a directory.
TEST_F(FilesTest, Base64IsOnePaddedLineOrError)
{
    const struct {
        QByteArray bytes;
        const char *base64;
    } cases[] = {
        { "abc", "YWJj" },
        { "a", "YQ==" },
        { "ab", "YWI=" },
        { QByteArray("\xff\xfe\x00\x3e", 4), "//4APg==" }, // "+" and "/" alphabet
        { {}, "Error" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            Base64_Encoding(write(QStringLiteral("f.jpg"), c.bytes)), QLatin1String(c.base64));

    // 3000 bytes encode to 3000 / 3 * 4 = 4000 characters, with no padding and no line breaks.
    const QString big = Base64_Encoding(write(QStringLiteral("big.jpg"), QByteArray(3000, 'x')));
    EXPECT_EQ(big.size(), 4000);
    EXPECT_FALSE(big.contains(QLatin1Char('\n')));

    EXPECT_EQ(
        Base64_Encoding(dir.filePath(QStringLiteral("missing.jpg"))), QStringLiteral("Error"));
    EXPECT_EQ(Base64_Encoding(dir.path()), QStringLiteral("Error"));
}

class JsonToDatasetTest : public ::testing::Test {
protected:
    // Loads two objects, the second without a quantity member.
    JsonToDatasetTest()
    {
        items.create();
        JsonToDataset(items, QStringLiteral(R"([{"sku":"7","quantity":2},{"sku":"8"}])"));
    }

    MemTable items { QStringLiteral("cdsOrderItens"),
        { { QStringLiteral("sku") }, { QStringLiteral("quantity") } } };
};

TEST_F(JsonToDatasetTest, FillsOneRowPerElementWithTheCursorOnTheFirst)
{
    EXPECT_EQ(items.recordCount(), 2);
    EXPECT_EQ(items.text(QStringLiteral("sku")), QStringLiteral("7"));
    EXPECT_EQ(items.text(QStringLiteral("quantity")), QStringLiteral("2"));
    items.next();
    EXPECT_EQ(items.text(QStringLiteral("quantity")), QString()); // member missing
}

TEST_F(JsonToDatasetTest, EmptyTextLeavesTheTableAsItWas)
{
    // Empty text leaves both the rows and the cursor, here on the second row, untouched.
    items.next();
    JsonToDataset(items, QString());
    EXPECT_EQ(items.recordCount(), 2);
    EXPECT_EQ(items.text(QStringLiteral("sku")), QStringLiteral("8"));

    MemTable never(QStringLiteral("cdsBilling"), { { QStringLiteral("email") } });
    // Empty text does not create a table that was never created.
    JsonToDataset(never, QString());
    EXPECT_FALSE(never.isOpen());
}

TEST_F(JsonToDatasetTest, EmptyArrayLeavesAnOpenEmptyTable)
{
    // An empty array clears the rows but leaves the table open.
    JsonToDataset(items, QStringLiteral("[]"));
    EXPECT_TRUE(items.isOpen());
    EXPECT_EQ(items.recordCount(), 0);

    MemTable closed(QStringLiteral("cdsBilling"), { { QStringLiteral("email") } });
    // Loading into a table that was never created creates it first.
    JsonToDataset(closed, QStringLiteral("[{\"email\":\"a@b.c\"}]")); // the first one creates it
    EXPECT_EQ(closed.text(QStringLiteral("email")), QStringLiteral("a@b.c"));
}

TEST_F(JsonToDatasetTest, TextThatIsNotAJsonArrayFails)
{
    // An object, a string, a number, truncated JSON and a bare word all throw.
    for (const char *bad : { R"({"sku":"7"})", "\"x\"", "12", "[{\"sku\":", "sku" })
        EXPECT_THROW(JsonToDataset(items, QString::fromLatin1(bad)), Error) << bad;
}

} // namespace
