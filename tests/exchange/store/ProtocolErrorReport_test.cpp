#include "LogCapture.h"
#include "data/ProtocolErrorReport.h"
#include "exchange/store/HttpTransport.h"
#include "exchange/store/RestClient.h"
#include "exchange/store/RestRequest.h"
#include "exchange/store/RestResponse.h"

#include <gtest/gtest.h>

TEST(ProtocolErrorReport, WritesFiveLinesWithTheFirstParameterAndTheAnswer)
{
    struct Case {
        QList<RestParam> params;
        const char *fourthLine;
    };
    const RestParam body { QStringLiteral("body"), QStringLiteral("{\"name\":\"Pães\"}"),
        ParamKind::Body };
    const RestParam perPage { QStringLiteral("per_page"), QStringLiteral("100"), ParamKind::Query };
    const RestParam page { QStringLiteral("page"), QStringLiteral("1"), ParamKind::Query };
    const Case cases[] = {
        { { body }, "   body: {\"name\":\"Pães\"}" }, { { perPage, page }, "   per_page: 100" },
        { {}, "   : " }, // nothing to show, but the report keeps its shape
    };
    const QString answer = QStringLiteral("{\"code\":\"term_exists\",\n\"message\":\"A term with "
                                          "the name provided already exists.\"}");
    for (const Case &c : cases) {
        LogCapture log;
        RestClient client;
        RestResponse response;
        response.store({ 400, answer.toUtf8(), "application/json; charset=UTF-8", {} });
        RestRequest request(client, RestMethod::Post,
            QStringLiteral("wp-json/wc/v3/products/categories"), response);
        for (const RestParam &p : c.params)
            request.addParam(p.name, p.value, p.kind);

        requestHTTPProtocolError(request);

        EXPECT_EQ(log.lines(),
            QStringList({ QStringLiteral("Bug Integração: "),
                QStringLiteral("Recurso: wp-json/wc/v3/products/categories"),
                QStringLiteral("Request: "), QString::fromUtf8(c.fourthLine),
                QStringLiteral("Response: ") + answer }));
    }
}
