/*
 * Sends and takes in product pictures. sendPictures writes each picture row of the product to the
 * scratch file and uploads it when the store lacks the product or the picture differs from the
 * kept copy. It records each ticket with the copy to keep. takePictures settles those tickets in
 * order into the image list. pictureChanged makes the same comparison against the kept copies
 * without sending anything.
 */
#include "catalog/ProductPictures.h"

#include "catalog/CatalogTally.h"
#include "catalog/ObjectText.h"
#include "catalog/PictureUploads.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "exchange/convert/uUtil.h"
#include "exchange/erp/RowJson.h"

#include <QFile>

#include <optional>

namespace {

const QString scratchFile = QStringLiteral("imgs/_lastProductImagem.jpg");
// A Base64_Encoding result equal to this text counts as a failed encoding, and that picture is not
// sent.
const QString encodingFailed = QStringLiteral("Error");

QString keptCopy(const QString &slug)
{
    return QStringLiteral("imgs/produto_") + slug + QStringLiteral(".jpg");
}

bool changedSinceLastUpload(const QString &kept)
{
    // The scratch file holds the current picture; a missing kept copy counts as changed.
    return !QFile::exists(kept) || MD5(kept) != MD5(scratchFile);
}

// The picture as a data URL, the title as the object the media route reads;
// both go out as they are, unescaped.
QString uploadBody(const FbQuery &row, const QString &base64, const QString &slug)
{
    const JsonValue json = rowDataSetToJson(row);
    return ObjectText(json)
        .value(QStringLiteral("media_attachment"),
            QStringLiteral("\"data:image/jpeg;base64,") + base64 + QLatin1Char('"'))
        .value(QStringLiteral("title"),
            QStringLiteral("{\"rendered\": \"produto_") + slug + QStringLiteral(".jpg\"}"))
        .text();
}

// Sends the current row's picture if it must go up.
void sendIfNeeded(
    const FbQuery &row, bool inStore, PictureUploads &uploads, QList<SentPicture> &sent)
{
    const QByteArray picture = row.value(QStringLiteral("MEDIA_ATTACHMENT")).toBytes();
    // Written even when the picture is empty, so the scratch file holds this row's bytes before
    // any check reads it.
    writePictureFile(scratchFile, picture);
    if (picture.isEmpty())
        return;
    const QString slug = row.value(QStringLiteral("SLUG")).toText();
    const QString kept = keptCopy(slug);
    // A product the store lacks uploads its picture whatever the kept copy holds.
    if (inStore && !changedSinceLastUpload(kept))
        return;
    const QString base64 = Base64_Encoding(scratchFile);
    if (base64 == encodingFailed)
        return;
    // Appended at once, so an exception on a later row still leaves this ticket to be settled.
    sent << SentPicture { uploads.send(uploadBody(row, base64, slug)),
        KeptPicture { kept, picture } };
}

} // namespace

void sendPictures(
    const QString &sku, bool inStore, PictureUploads &uploads, QList<SentPicture> &sent)
{
    FbQuery &row = dm->fdqProdutoImagem;
    row.close();
    row.setParam(QStringLiteral("ID"), sku.toLongLong());
    row.open();
    for (row.first(); !row.eof(); row.next())
        sendIfNeeded(row, inStore, uploads, sent);
    row.close();
}

// Every upload is taken in, also after one failed, so that each answer is
// reported; the first failure then fails the product.
ProductPictureStep takePictures(const QList<SentPicture> &sent, PictureUploads &uploads)
{
    ProductPictureStep step;
    std::optional<Error> failure;
    for (const SentPicture &picture : sent) {
        QString source;
        try {
            source = uploads.settle(picture.ticket);
        } catch (const Error &e) {
            // Only the first error is kept; later uploads are still taken in, and their errors are
            // dropped.
            if (!failure)
                failure = e;
            continue;
        }
        if (source.isEmpty())
            continue; // offered again next run
        ++catalogTally().pictures;
        if (!step.images.isEmpty())
            step.images += QStringLiteral(", ");
        step.images += QStringLiteral("{ \"src\": \"") + source + QStringLiteral("\"}");
        step.kept << picture.kept;
    }
    if (failure)
        throw *failure;
    return step;
}

bool pictureChanged(const QString &sku)
{
    FbQuery &row = dm->fdqProdutoImagem;
    row.close();
    row.setParam(QStringLiteral("ID"), sku.toLongLong());
    row.open();
    bool changed = false;
    for (row.first(); !row.eof() && !changed; row.next()) {
        const QByteArray picture = row.value(QStringLiteral("MEDIA_ATTACHMENT")).toBytes();
        QFile kept(keptCopy(row.value(QStringLiteral("SLUG")).toText()));
        // The loop stops at the first differing row. An empty picture never counts as changed, but
        // an unreadable or missing kept copy does.
        changed
            = !picture.isEmpty() && (!kept.open(QIODevice::ReadOnly) || kept.readAll() != picture);
    }
    row.close();
    return changed;
}
