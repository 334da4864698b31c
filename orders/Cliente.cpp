#include "orders/Cliente.h"

#include "data/Tdm.h"
#include "exchange/convert/NumberText.h"
#include "orders/OrderSteps.h"
#include "orders/RowInsert.h"
#include "orders/Sequencial.h"

#include <QDateTime>

#include <algorithm>
#include <optional>

namespace {

// Nothing but blanks and control characters (U+0020 and below).
bool blank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0x20; });
}

// Without an e-mail there is nothing to look up: such a buyer is registered
// anew on every order.
std::optional<QString> findCustomer(const QString &email)
{
    if (blank(email))
        return std::nullopt;
    FbQuery &query = dm->fdqConsulta;
    query.setSql(
        QStringLiteral("SELECT * FROM TB_PESSOA WHERE PES_CLIENTE = 'S' and PES_EMAIL = :email"));
    query.setParam(QStringLiteral("email"), email);
    query.open();
    std::optional<QString> found;
    if (!query.eof())
        found = query.value(QStringLiteral("PES_ID")).toText();
    query.close();
    return found;
}

void insertPerson(int key, const QString &nome, const QString &address, const QString &postcode,
    const QString &email, const QString &phone)
{
    RowInsert row(QStringLiteral("TB_PESSOA"));
    row.set(QStringLiteral("PES_ID"), key);
    row.set(QStringLiteral("PES_RSOCIAL_NOME"), nome);
    row.set(QStringLiteral("PES_FANTASIA_APELIDO"), nome);
    row.set(QStringLiteral("PES_ENDERECO"), address.left(100));
    row.set(QStringLiteral("PES_OBSERVACAO"), address);
    row.set(QStringLiteral("PES_BAIRRO"), QString());
    row.set(QStringLiteral("PES_NUMERO"), GetStrNumber(address));
    row.set(QStringLiteral("PES_COMPLEMENTO"), QString());
    row.set(QStringLiteral("PES_REFERENCIA"), QString());
    row.set(QStringLiteral("PES_CEP"), postcode);
    row.set(QStringLiteral("PES_EMAIL"), email);
    if (!blank(phone))
        row.set(QStringLiteral("PES_CELULAR"), phone);
    row.set(QStringLiteral("PES_CLIENTE"), QStringLiteral("S"));
    row.set(QStringLiteral("PES_SELECIONADO"), QStringLiteral("N"));
    row.set(QStringLiteral("PES_TIPO_PESSOA"), QStringLiteral("C"));
    row.set(QStringLiteral("PES_STATUS"), QStringLiteral("A"));
    row.set(QStringLiteral("PES_DT_CADASTRO"), QDateTime::currentDateTime());
    row.exec(dm->fdqPessoa);
}

void insertCustomer(int key)
{
    RowInsert row(QStringLiteral("tb_cliente"));
    row.set(QStringLiteral("CLI_PESSOA"), key);
    row.set(QStringLiteral("CLI_EMPRESA"), dm->cdsSettings.integer(QStringLiteral("empresa_id")));
    row.exec(dm->fdqCliente);
}

} // namespace

// A customer found by e-mail keeps its stored data: the order's billing block
// may be a one-off address, and the shop's own records win.
QString GetCliente(const QString &nome, const QString &address, const QString & /*city*/,
    const QString & /*state*/, const QString &postcode, const QString &email, const QString &phone)
{
    if (std::optional<QString> found = findCustomer(email))
        return *found;
    orderStep(OrderStep::BuyerNotFound);
    const int key = GetSequencial(QStringLiteral("TB_PESSOA"));
    // The counter row stays locked until the order commits, so whoever
    // registered a person before has committed by now: another integrator
    // may have registered this very buyer since the lookup.
    if (std::optional<QString> found = findCustomer(email))
        return *found;
    insertPerson(key, nome, address, postcode, email, phone);
    orderStep(OrderStep::PersonInserted);
    insertCustomer(key);
    return QString::number(key);
}
