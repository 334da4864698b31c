#include "catalog/ProductPictures.h"

#include "catalog/CatalogTally.h"
#include "catalog/ObjectText.h"
#include "data/Tdm.h"
#include "exchange/convert/uUtil.h"
#include "exchange/erp/RowJson.h"

#include <QFile>

namespace {

const QString scratchFile = QStringLiteral("imgs/_lastProductImagem.jpg");
const QString encodingFailed = QStringLiteral("Error");

QString keptCopy(const QString &slug)
{
    return QStringLiteral("imgs/produto_") + slug + QStringLiteral(".jpg");
}

bool changedSinceLastUpload(const QString &kept)
{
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

// The address of the uploaded picture; empty when the upload failed.
QString upload(const FbQuery &row, const QString &base64, const QString &slug)
{
    dm->rqsProductImage.setParam(QStringLiteral("body"), uploadBody(row, base64, slug));
    dm->rqsProductImage.execute();
    if (dm->rspProductImage.statusCode() != 201 || !dm->cdsProductImage.isOpen())
        return {};
    return dm->cdsProductImage.text(QStringLiteral("source_url"));
}

// Uploads the current row's picture if it must go up; the image object for the
// product's body after an accepted upload, with the copy to keep.
void uploadIfNeeded(const FbQuery &row, bool inStore, ProductPictureStep &step)
{
    const QByteArray picture = row.value(QStringLiteral("MEDIA_ATTACHMENT")).toBytes();
    writePictureFile(scratchFile, picture);
    if (picture.isEmpty())
        return;
    const QString slug = row.value(QStringLiteral("SLUG")).toText();
    const QString kept = keptCopy(slug);
    if (inStore && !changedSinceLastUpload(kept))
        return;
    const QString base64 = Base64_Encoding(scratchFile);
    if (base64 == encodingFailed)
        return;

    const QString source = upload(row, base64, slug);
    if (source.isEmpty())
        return; // offered again next run
    ++catalogTally().pictures;
    if (!step.images.isEmpty())
        step.images += QStringLiteral(", ");
    step.images += QStringLiteral("{ \"src\": \"") + source + QStringLiteral("\"}");
    step.kept << KeptPicture { kept, picture };
}

} // namespace

ProductPictureStep productPictures(const QString &sku, bool inStore)
{
    FbQuery &row = dm->fdqProdutoImagem;
    row.close();
    row.setParam(QStringLiteral("ID"), sku.toLongLong());
    row.open();
    ProductPictureStep step;
    for (row.first(); !row.eof(); row.next())
        uploadIfNeeded(row, inStore, step);
    row.close();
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
        changed
            = !picture.isEmpty() && (!kept.open(QIODevice::ReadOnly) || kept.readAll() != picture);
    }
    row.close();
    return changed;
}
