/*
 * Reads a paged store list by setting "page", executing, checking status and list shape, comparing
 * the ids with the previous page, handing the page to `take`, then testing whether it was the
 * last. The table `page` is read after each execute, so it holds that answer's rows. Any refusal,
 * non-list answer, repeated page or run past the page cap throws Error ending with the stop
 * notice.
 */
#include "catalog/StoreListWalk.h"

#include "exchange/Error.h"
#include "exchange/convert/MemTable.h"
#include "exchange/store/RestRequest.h"
#include "exchange/store/RestResponse.h"
#include "exchange/store/StoreMessage.h"

#include <QStringList>

namespace {

constexpr int perPage = 100;
constexpr int maxPages = 10000;

const QString stopped = QStringLiteral(" A integração foi interrompida.");

// The adapter has checked that the content is JSON; empty content is not.
bool isList(const QString &content)
{
    const QString text = content.trimmed();
    // Only the first non-blank character is looked at, so an empty answer or a JSON object counts
    // as no list.
    return text.startsWith(QLatin1Char('['));
}

QString messageSuffix(const QString &content)
{
    const std::optional<QString> message = errorObjectMessage(content);
    return message ? QStringLiteral(": ") + *message : QString();
}

void checkAnswer(const RestResponse &response, const QString &what, int number)
{
    if (response.statusCode() >= 300)
        throw Error(QStringLiteral("A loja recusou a página %1 da lista de %2 (código %3%4).")
                        .arg(number)
                        .arg(what)
                        .arg(response.statusCode())
                        .arg(messageSuffix(response.content()))
            + stopped);
    if (!isList(response.content()))
        throw Error(QStringLiteral("A loja não respondeu com uma lista à página %1 da lista de %2.")
                        .arg(number)
                        .arg(what)
            + stopped);
}

QStringList idsOf(MemTable &page)
{
    QStringList ids;
    for (page.first(); !page.eof(); page.next())
        ids << page.text(QStringLiteral("id"));
    // Rewinds the table so that `take` starts from its first row.
    page.first();
    return ids;
}

bool lastPage(const RestResponse &response, int number, int rows)
{
    bool announced = false;
    // A missing or non-numeric header leaves announced false, so only a short page ends the walk.
    // For example, 100 rows on page 3 of an announced 3 stops, while 100 rows with no header go on
    // to page 4.
    const int total = response.header("X-WP-TotalPages").trimmed().toInt(&announced);
    return rows < perPage || (announced && number >= total);
}

} // namespace

void walkStoreList(RestRequest &request, MemTable &page, const QString &what,
    const std::function<void(MemTable &)> &take)
{
    QStringList previousIds;
    for (int number = 1; number <= maxPages; ++number) {
        request.setParam(QStringLiteral("page"), QString::number(number));
        request.execute();
        checkAnswer(request.response(), what, number);
        const QStringList ids = idsOf(page);
        // An empty page is never taken for a repeat; it is short, so the walk ends after taking
        // it.
        if (!ids.isEmpty() && ids == previousIds)
            throw Error(QStringLiteral("A loja respondeu à página %1 da lista de %2 com a mesma "
                                       "página de antes: ela parece ignorar o parâmetro \"page\" "
                                       "(um cache na frente da loja?).")
                            .arg(number)
                            .arg(what)
                + stopped);
        take(page);
        if (lastPage(request.response(), number, int(ids.size())))
            return;
        previousIds = ids;
    }
    throw Error(
        QStringLiteral("A lista de %1 da loja passou de %2 páginas.").arg(what).arg(maxPages)
        + stopped);
}
