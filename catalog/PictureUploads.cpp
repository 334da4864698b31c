/*
 * Connects UploadLanes to the job thread. send hands a body to the lanes. Events drained from
 * next() are either outcomes, held by ticket in m_arrived until settled, or wait lines logged at
 * once. settle blocks until its ticket is in, then replays the outcome through rqsProductImage so
 * that its answer handling runs on this thread.
 */
#include "catalog/PictureUploads.h"

#include "data/Reporting.h"
#include "data/Tdm.h"
#include "exchange/Error.h"

int &pictureLanes()
{
    static int lanes = UploadLanes::defaultWidth;
    return lanes;
}

PictureUploads::PictureUploads()
    : m_lanes(dm->rqsProductImage, dm->restClient, pictureLanes())
{
}

quint64 PictureUploads::send(const QString &body)
{
    return m_lanes.send(body);
}

bool PictureUploads::arrived(quint64 ticket)
{
    while (std::optional<UploadLanes::Event> event = m_lanes.next(false))
        take(std::move(*event));
    return m_arrived.contains(ticket);
}

QString PictureUploads::settle(quint64 ticket)
{
    while (!m_arrived.contains(ticket)) {
        std::optional<UploadLanes::Event> event = m_lanes.next(true);
        // next(true) yielding nothing means no event can come, so this ticket would never arrive.
        if (!event)
            throw Error(QStringLiteral("O envio da imagem não terminou."));
        take(std::move(*event));
    }
    // extract removes the outcome, so a ticket settles only once.
    const UploadLanes::Outcome outcome = m_arrived.extract(ticket).mapped();
    if (!outcome.failure.isEmpty())
        throw Error(outcome.failure);
    RestRequest &upload = dm->rqsProductImage;
    upload.setParam(QStringLiteral("body"), outcome.body);
    upload.settle(outcome.answer);
    // Any status other than 201, or no table built from the answer, yields an empty address.
    if (dm->rspProductImage.statusCode() != 201 || !dm->cdsProductImage.isOpen())
        return {};
    return dm->cdsProductImage.text(QStringLiteral("source_url"));
}

void PictureUploads::take(UploadLanes::Event event)
{
    if (event.outcome)
        m_arrived.emplace(event.outcome->ticket, std::move(*event.outcome));
    else
        logLine(event.line);
}
