#include "exchange/store/ResponseAdapter.h"

#include "exchange/Error.h"
#include "exchange/convert/JsonRows.h"
#include "exchange/convert/JsonValue.h"
#include "exchange/convert/MemTable.h"
#include "exchange/store/RestResponse.h"

ResponseAdapter::ResponseAdapter(RestResponse &response, MemTable &table)
    : m_response(response)
    , m_table(table)
{
    m_response.setAdapter(this);
}

void ResponseAdapter::rebuild()
{
    const QString &content = m_response.content();
    if (content.isEmpty()) {
        m_table.close();
        return;
    }
    JsonValue value;
    try {
        value = JsonValue::parse(content);
    } catch (const Error &) {
        // Where the parser stopped means nothing to the shop owner; an HTML
        // page in place of JSON is what this usually is.
        throw Error(QStringLiteral("Response content is not valid JSON"));
    }
    jsonToRows(m_table, value);
}
