/*
 * Tests GetCliente, which turns a store buyer into an ERP person and customer, and GetSequencial,
 * the per-table key counter kept in tb_sequencial. Both fixtures only connect. The cliente helper
 * fixes every buyer field but e-mail, address and phone, so each case varies just those. Stored
 * rows are compared whole as ErpRow. Timestamp columns are first taken out and checked against a
 * window around the call.
 */
#include "OrderTest.h"
#include "exchange/Error.h"
#include "orders/Cliente.h"
#include "orders/Sequencial.h"

#include <QDateTime>

namespace {

class CustomerTest : public OrderTest {
protected:
    void SetUp() override { connect(); }

    // Default address and phone are well-formed, so cases about lookup are not affected by number
    // or phone handling.
    static QString cliente(const QString &email,
        const QString &address = QStringLiteral("Rua A, 10, Ap 3"),
        const QString &phone = QStringLiteral("+55 11 99999-0000"))
    {
        return GetCliente(QStringLiteral("Maria Silva"), address, QStringLiteral("Sao Paulo"),
            QStringLiteral("SP"), QStringLiteral("01001-000"), email, phone);
    }

    // Reads one column of the person with the given key; the key is a value returned by
    // GetCliente.
    QString person(const QString &key, const QString &column) const
    {
        return row(QStringLiteral("select * from tb_pessoa where pes_id = ") + key).value(column);
    }
};

TEST_F(CustomerTest, RegistersANewBuyerAsPersonAndCustomerOfTheCompany)
{
    // One second of slack on each side, because the stored stamp has whole-second resolution.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_EQ(GetCliente(QStringLiteral("Maria Silva"), QStringLiteral("Rua A, 12, apto 3"),
                  QStringLiteral("Sao Paulo"), QStringLiteral("SP"), QStringLiteral("01001-000"),
                  QStringLiteral("maria@example.test"), QStringLiteral("+55 11 99999-0000")),
        QStringLiteral("1"));

    // take removes the timestamp, so the remaining columns can be compared exactly with the
    // expected row.
    ErpRow stored = row(QStringLiteral("select * from tb_pessoa"));
    const QDateTime registered
        = QDateTime::fromString(stored.take(QStringLiteral("PES_DT_CADASTRO")), Qt::ISODate);
    EXPECT_GE(registered, before);
    EXPECT_LE(registered, QDateTime::currentDateTime().addSecs(1));
    // PES_NUMERO is expected to hold the digits after the address's first comma, so "12, apto 3"
    // gives 123. Name and address each fill two columns.
    const ErpRow expected = erpRow({ { "PES_ID", "1" }, { "PES_RSOCIAL_NOME", "Maria Silva" },
        { "PES_FANTASIA_APELIDO", "Maria Silva" }, { "PES_ENDERECO", "Rua A, 12, apto 3" },
        { "PES_OBSERVACAO", "Rua A, 12, apto 3" }, { "PES_BAIRRO", "" }, { "PES_NUMERO", "123" },
        { "PES_COMPLEMENTO", "" }, { "PES_REFERENCIA", "" }, { "PES_CEP", "01001-000" },
        { "PES_EMAIL", "maria@example.test" }, { "PES_CELULAR", "+55 11 99999-0000" },
        { "PES_CLIENTE", "S" }, { "PES_SELECIONADO", "N" }, { "PES_TIPO_PESSOA", "C" },
        { "PES_STATUS", "A" } });
    EXPECT_EQ(stored, expected);

    const ErpRow customer
        = erpRow({ { "CLI_PESSOA", "1" }, { "CLI_EMPRESA", "7" }, { "CLI_LIMITE_CREDITO", "0" } });
    EXPECT_EQ(rows(QStringLiteral("select * from tb_cliente")), QVector<ErpRow> { customer });
    // With no counter yet, the first person key creates the TB_PESSOA counter for company 7 at 1.
    const ErpRow counter = erpRow(
        { { "SEQ_TABELA", "TB_PESSOA" }, { "SEQ_EMPRESA", "7" }, { "SEQ_SEQUENCIAL", "1" } });
    EXPECT_EQ(rows(QStringLiteral("select * from tb_sequencial")), QVector<ErpRow> { counter });
}

TEST_F(CustomerTest, LooksTheBuyerUpByEmailAmongCustomersOnly)
{
    struct Case {
        const char *what;
        const char *stored; // pes_cliente, pes_email of person 40
        QString email;
        QString key; // "" when a new person is expected
    };
    // Only a customer row whose e-mail matches exactly is found. A quote inside the e-mail still
    // matches, SQL text in the e-mail matches nobody, and a trailing blank is not trimmed before
    // the lookup.
    const Case cases[] = {
        { "a customer with that e-mail", "'S', 'maria@example.test'",
            QStringLiteral("maria@example.test"), QStringLiteral("40") },
        { "a person who is no customer", "'N', 'maria@example.test'",
            QStringLiteral("maria@example.test"), QString() },
        { "a quote in the e-mail", "'S', 'o''brien@example.test'",
            QStringLiteral("o'brien@example.test"), QStringLiteral("40") },
        { "SQL in the e-mail", "'S', 'maria@example.test'",
            QStringLiteral("x' or pes_cliente = 'S"), QString() },
        { "a trailing blank, nobody stored", "'S', 'outra@example.test'",
            QStringLiteral("ana@example.test "), QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets the three tables and sets the counter to 41. A new person therefore
        // gets key 42, and a match leaves 41 untouched.
        erp(QStringLiteral(
                "delete from tb_pessoa; delete from tb_cliente; delete from tb_sequencial;"
                "insert into tb_sequencial values ('TB_PESSOA', 7, 41);"
                "insert into tb_pessoa (pes_id, pes_cliente, pes_email) values (40, ")
            + QString::fromLatin1(c.stored) + QStringLiteral(");"));
        const QString key = cliente(c.email);
        // A match reuses person 40. It adds no person and no tb_cliente row and takes no key.
        if (!c.key.isEmpty()) {
            EXPECT_EQ(key, c.key);
            EXPECT_EQ(count(QStringLiteral("tb_pessoa")), 1);
            EXPECT_EQ(count(QStringLiteral("tb_cliente")), 0);
            EXPECT_EQ(value(QStringLiteral("select seq_sequencial from tb_sequencial")),
                QStringLiteral("41"));
        } else {
            // No match: person 42 is created with the e-mail exactly as given, and made a
            // customer.
            EXPECT_EQ(key, QStringLiteral("42"));
            EXPECT_EQ(count(QStringLiteral("tb_pessoa")), 2);
            EXPECT_EQ(person(key, QStringLiteral("PES_EMAIL")), c.email);
            EXPECT_EQ(value(QStringLiteral("select cli_pessoa from tb_cliente")), key);
        }
    }
}

TEST_F(CustomerTest, ABuyerWithoutEmailIsRegisteredOnEveryOrder)
{
    // Person 40 is a customer with an empty e-mail. An empty or blank buyer e-mail must never
    // match it, so each call registers a new person numbered 1, 2, 3 from a fresh counter.
    erp(QStringLiteral(
        "insert into tb_pessoa (pes_id, pes_cliente, pes_email) values (40, 'S', '');"));
    EXPECT_EQ(cliente(QString()), QStringLiteral("1"));
    EXPECT_EQ(cliente(QStringLiteral("   ")), QStringLiteral("2"));
    EXPECT_EQ(cliente(QStringLiteral(" \t")), QStringLiteral("3"));
    EXPECT_EQ(count(QStringLiteral("tb_cliente")), 3);
}

TEST_F(CustomerTest, KeepsAddressNumberAndPhoneAsTheStoreSentThem)
{
    // 8 + 95 + 15 = 118 characters, longer than the 100 that PES_ENDERECO keeps.
    const QString longAddress
        = QStringLiteral("Avenida ") + QString(95, u'x') + QStringLiteral(", 1500, bloco 2");
    const QString key = cliente(QString(), longAddress, QStringLiteral("   "));
    EXPECT_EQ(person(key, QStringLiteral("PES_ENDERECO")), longAddress.left(100));
    // The full address goes to PES_OBSERVACAO, so nothing is lost by the cut.
    EXPECT_EQ(person(key, QStringLiteral("PES_OBSERVACAO")), longAddress);
    // Digits after the first comma, " 1500, bloco 2", give "15002".
    EXPECT_EQ(person(key, QStringLiteral("PES_NUMERO")), QStringLiteral("15002"));
    // A blank phone is stored as null. A non-blank phone is stored untrimmed, as the second buyer
    // shows.
    EXPECT_EQ(person(key, QStringLiteral("PES_CELULAR")), QStringLiteral("null"));

    const QString other
        = cliente(QString(), QStringLiteral("Rua B, s/n, "), QStringLiteral(" 11 5555 "));
    // "s/n" has no digits, so the number is an empty string rather than null.
    EXPECT_EQ(person(other, QStringLiteral("PES_NUMERO")), QString());
    EXPECT_EQ(person(other, QStringLiteral("PES_CELULAR")), QStringLiteral(" 11 5555 "));
}

TEST_F(CustomerTest, ADatabaseErrorReachesTheCaller)
{
    // A null counter leaves no key. The Error reaches the caller, and no person row remains.
    erp(QStringLiteral("insert into tb_sequencial values ('TB_PESSOA', 7, null);"));
    EXPECT_THROW(cliente(QStringLiteral("nova@example.test")), Error);
    EXPECT_EQ(count(QStringLiteral("tb_pessoa")), 0);
}

class KeyTest : public OrderTest {
protected:
    void SetUp() override { connect(); }
};

TEST_F(KeyTest, CreatesTheFirstCounterWithTheCompanyThenCountsOn)
{
    // The counter row is created on the first call and then incremented.
    EXPECT_EQ(GetSequencial(QStringLiteral("TB_PEDIDO_VENDA")), 1);
    EXPECT_EQ(GetSequencial(QStringLiteral("TB_PEDIDO_VENDA")), 2);
    const ErpRow counter = erpRow(
        { { "SEQ_TABELA", "TB_PEDIDO_VENDA" }, { "SEQ_EMPRESA", "7" }, { "SEQ_SEQUENCIAL", "2" } });
    EXPECT_EQ(rows(QStringLiteral("select * from tb_sequencial")), QVector<ErpRow> { counter });
}

TEST_F(KeyTest, AdvancesTheStoredValueOfTheNamedCounterOnly)
{
    // Only the named counter moves: 41 becomes 42 and is returned, while TB_PESSOA stays at 900.
    erp(QStringLiteral("insert into tb_sequencial values ('TB_PEDIDO_VENDA', 7, 41);"
                       "insert into tb_sequencial values ('TB_PESSOA', 7, 900);"));
    EXPECT_EQ(GetSequencial(QStringLiteral("TB_PEDIDO_VENDA")), 42);
    EXPECT_EQ(value(QStringLiteral(
                  "select seq_sequencial from tb_sequencial where seq_tabela = 'TB_PEDIDO_VENDA'")),
        QStringLiteral("42"));
    EXPECT_EQ(value(QStringLiteral(
                  "select seq_sequencial from tb_sequencial where seq_tabela = 'TB_PESSOA'")),
        QStringLiteral("900"));
}

// Two companies may share a counter name; the first row returned is the one used.
TEST_F(KeyTest, WithTwoRowsOfOneNameAdvancesOneOfThem)
{
    // Both outcomes are accepted. Either company 1's row goes from 10 to 11 or company 2's goes
    // from 20 to 21, and the other row is unchanged.
    erp(QStringLiteral("insert into tb_sequencial values ('TB_PEDIDO_VENDA', 1, 10);"
                       "insert into tb_sequencial values ('TB_PEDIDO_VENDA', 2, 20);"));
    const int key = GetSequencial(QStringLiteral("TB_PEDIDO_VENDA"));
    const QString stored
        = value(QStringLiteral("select list(seq_sequencial, ' ') from "
                               "(select seq_sequencial from tb_sequencial order by seq_empresa)"));
    if (key == 11)
        EXPECT_EQ(stored, QStringLiteral("11 20"));
    else
        EXPECT_EQ(stored, QStringLiteral("10 21"));
}

TEST_F(KeyTest, ANullCounterGivesNoKey)
{
    // The failure must be an Error whose message names the counter.
    erp(QStringLiteral("insert into tb_sequencial values ('TB_PEDIDO_VENDA', 7, null);"));
    try {
        GetSequencial(QStringLiteral("TB_PEDIDO_VENDA"));
        FAIL() << "a key from a null counter";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("TB_PEDIDO_VENDA"))) << e.what();
    }
}

} // namespace
