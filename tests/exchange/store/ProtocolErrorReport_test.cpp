/*
 * Checks the five-line report that requestHTTPProtocolError writes through the data holder's
 * reporter. Each case builds a RestResponse by hand with store(), so no network is involved, and a
 * fresh LogCapture per iteration keeps the lines of one case apart from the next. The report names
 * the resource, shows only the first parameter as "   name: value", and appends the answer. Values
 * longer than 2000 characters are cut and tagged with their full length.
 */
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
    // With per_page and page, only per_page is shown; with no parameters the fourth line still
    // appears, as an empty name and value.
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
        // The fields are status, body bytes, content type and headers; the answer keeps its
        // newline in the fifth line.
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

TEST(ProtocolErrorReport, CutsEachValueAt2000Characters)
{
    const QString a2000(2000, u'A');
    // Lengths count UTF-16 code units, and a value is cut after 2000 of them with "… (N
    // caracteres)" naming the full count. Example: 1999 'y', then an emoji of two units, then 'z',
    // make 2002 units. Cutting at 2000 would split the emoji, so only the 1999 'y' are kept.
    const struct {
        const char *name;
        QString value, shown;
    } cases[] = {
        { "at the limit", a2000, a2000 },
        { "beyond it", a2000 + QStringLiteral("BCD"),
            a2000 + QString::fromUtf8("… (2003 caracteres)") },
        { "a character of two code units is not split",
            QString(1999, u'y') + QString::fromUtf8("😀z"),
            QString(1999, u'y') + QString::fromUtf8("… (2002 caracteres)") },
    };
    const QString answer = QString(5000, u'x');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        RestClient client;
        RestResponse response;
        response.store({ 413, answer.toUtf8(), "text/html", {} });
        RestRequest request(
            client, RestMethod::Post, QStringLiteral("wp-json/wc/v3/products/7"), response);
        request.addParam(QStringLiteral("body"), c.value, ParamKind::Body);

        requestHTTPProtocolError(request);

        const QStringList lines = log.lines();
        ASSERT_EQ(lines.size(), 5);
        EXPECT_EQ(lines[3], QStringLiteral("   body: ") + c.shown);
        // The answer is cut by the same rule: 5000 'x' become 2000 of them plus the count.
        EXPECT_EQ(lines[4],
            QStringLiteral("Response: ") + QString(2000, u'x')
                + QString::fromUtf8("… (5000 caracteres)"));
    }
}
