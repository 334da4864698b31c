// Store answer bytes: the JSON parser, the four response adapters rebuilding
// their tables and JsonToDataset on the order-items and billing tables. Text
// that is no JSON must end in Error; JSON must survive writing and reading back.

#include "exchange/Error.h"
#include "exchange/convert/JsonText.h"
#include "exchange/convert/JsonValue.h"
#include "exchange/convert/MemTable.h"
#include "exchange/convert/uUtil.h"
#include "exchange/store/HttpTransport.h"
#include "exchange/store/ResponseAdapter.h"
#include "exchange/store/RestResponse.h"
#include "exchange/store/StoreTables.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// Reads every field of every row, so the table's row buffers are walked too.
void readAll(MemTable &table)
{
    if (!table.isOpen())
        return;
    for (table.first(); !table.eof(); table.next()) {
        for (const MemField &field : table.fields())
            check(table.text(field.name).size() <= field.width);
    }
}

void adapt(MemTable table, const HttpAnswer &answer)
{
    RestResponse response;
    ResponseAdapter adapter(response, table);
    response.store(answer);
    try {
        adapter.rebuild();
    } catch (const Error &) {
        return;
    }
    readAll(table);
}

void toDataset(MemTable table, const QString &json)
{
    try {
        JsonToDataset(table, json);
    } catch (const Error &) {
        return;
    }
    readAll(table);
}

// Text that is not well-formed UTF-16 cannot travel as UTF-8 and be read back.
bool readableAgain(const QString &text)
{
    return QString::fromUtf8(text.toUtf8()) == text;
}

void checkRoundTrip(const QByteArray &bytes)
{
    QString written;
    try {
        written = jsonText(JsonValue::parse(bytes));
    } catch (const Error &) {
        return;
    }
    if (readableAgain(written))
        check(jsonText(JsonValue::parse(written)) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkRoundTrip(bytes);

    const HttpAnswer answer { 200, bytes, "application/json; charset=UTF-8", {} };
    adapt(cdsCategoriesTable(), answer);
    adapt(cdsProductsAuxTable(), answer);
    adapt(cdsProductImageTable(), answer);
    adapt(cdsOrderTable(), answer);

    const QString text = QString::fromUtf8(bytes);
    toDataset(cdsOrderItensTable(), text);
    toDataset(cdsBillingTable(), text);
    return 0;
}
