/*
 * Checks that text crosses between QString and Firebird as Windows-1252 when the database declares
 * either WIN1252 or NONE. This covers bound parameters, script literals, char padding and text
 * blobs, and shows that characters outside the code page become question marks. storedBytes casts
 * a column to octets, so the comparison sees the stored bytes rather than text decoded again. A
 * separate test round-trips binary blob bytes.
 */
#include "ErpDb.h"

#include <gtest/gtest.h>

namespace {

// Portuguese text with the Windows-1252 characters outside Latin-1.
const QString kText = QStringLiteral("Ação é “ótima” – € ñ");
// kText's expected stored form, with one byte per character.
const QByteArray kBytes("A\xe7\xe3o \xe9 \x93\xf3tima\x94 \x96 \x80 \xf1");

// The shops' databases declare WIN1252 or no character set at all; their text
// is Windows-1252 either way.
class FbText : public ::testing::TestWithParam<const char *> {
protected:
    FbText()
        : erp(QString::fromUtf8(GetParam()))
    {
        erp.connection.executeScript(QStringLiteral(
            "create table notes (id integer, v varchar(40), c char(25), b blob sub_type text)"));
    }

    // The bytes the database holds, untouched by any code page.
    QByteArray storedBytes(const char *column)
    {
        return erp
            .scalar(QStringLiteral("select cast(%1 as varchar(40) character set octets) from notes")
                        .arg(QString::fromUtf8(column)))
            .toBytes();
    }

    ErpDb erp;
};

TEST_P(FbText, BoundTextIsStoredAsWindows1252AndReadBack)
{
    FbQuery insert(erp.connection);
    insert.setSql(QStringLiteral("insert into notes (id, v, c, b) values (1, :t, :t, :t)"));
    insert.setParam(QStringLiteral("t"), kText);
    insert.exec();

    // Only v and b are compared as bytes, because c holds the text padded with spaces.
    for (const char *column : { "v", "b" })
        EXPECT_EQ(storedBytes(column), kBytes) << column;

    FbQuery select(erp.connection);
    select.setSql(QStringLiteral("select v, c, b from notes"));
    select.open();
    EXPECT_EQ(select.value(QStringLiteral("v")).toText(), kText);
    // char(25) pads the value with spaces to 25 characters on reading.
    EXPECT_EQ(select.value(QStringLiteral("c")).toText(), kText.leftJustified(25));
    EXPECT_EQ(select.value(QStringLiteral("b")).toText(), kText);
}

TEST_P(FbText, ScriptLiteralsTravelAsWindows1252)
{
    erp.connection.executeScript(
        QStringLiteral("insert into notes (id, v) values (1, '") + kText + QStringLiteral("')"));
    EXPECT_EQ(storedBytes("v"), kBytes);
    EXPECT_EQ(erp.scalar(QStringLiteral("select v from notes")).toText(), kText);
}

TEST_P(FbText, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    FbQuery insert(erp.connection);
    insert.setSql(QStringLiteral("insert into notes (id, v, b) values (1, :t, :t)"));
    insert.setParam(QStringLiteral("t"), QStringLiteral("a→b 日 😀 ç"));
    insert.exec();
    FbQuery select(erp.connection);
    select.setSql(QStringLiteral("select v, b from notes"));
    select.open();
    // Each unmappable character becomes one question mark. That includes the emoji, which is two
    // UTF-16 units in the QString.
    EXPECT_EQ(select.value(0).toText(), QStringLiteral("a?b ? ? ç"));
    EXPECT_EQ(select.value(1).toText(), QStringLiteral("a?b ? ? ç"));
}

INSTANTIATE_TEST_SUITE_P(Charsets, FbText, ::testing::Values("WIN1252", "NONE"));

TEST(FbBinary, BlobBytesRoundTripUnchanged)
{
    ErpDb erp;
    QByteArray picture;
    // Because 7 and 256 share no factor, i * 7 % 256 reaches every byte value within the first 256
    // bytes, and the 100000 bytes repeat that cycle.
    for (int i = 0; i < 100000; ++i)
        picture.append(char(i * 7 % 256));
    FbQuery insert(erp.connection);
    insert.setSql(QStringLiteral("insert into tb_produto (prd_id, prd_empresa, prd_imagem) "
                                 "values (1, 1, :imagem)"));
    insert.setParam(QStringLiteral("imagem"), picture);
    insert.exec();

    const DbValue stored
        = erp.scalar(QStringLiteral("select prd_imagem from tb_produto where prd_id = 1"));
    // An untyped blob reads back as BinaryBlob, not as text.
    EXPECT_EQ(stored.type(), DbType::BinaryBlob);
    EXPECT_EQ(stored.toBytes(), picture);
}

} // namespace
