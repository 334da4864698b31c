#include "catalog/ProductPictures.h"

#include "catalog/ObjectText.h"
#include "data/Tdm.h"
#include "exchange/Error.h"
#include "exchange/convert/uUtil.h"
#include "exchange/erp/RowJson.h"

#include <QFile>

namespace {

const QString scratchFile = QStringLiteral("imgs/_lastProductImagem.jpg");
const QString encodingFailed = QStringLiteral("Error");

// Written over, not truncated first: the file system would wait for the old
// contents to reach the disk before letting a truncated file be written again,
// once per product.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size() || !file.flush()
        || !file.resize(bytes.size()))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                        .arg(name, file.errorString()));
}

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

// Uploads the current row's picture if it changed; the image object for the
// product's body after an accepted upload, else empty.
QString uploadIfChanged(const FbQuery &row)
{
    const QByteArray picture = row.value(QStringLiteral("MEDIA_ATTACHMENT")).toBytes();
    writeFile(scratchFile, picture);
    if (picture.isEmpty())
        return {};
    const QString slug = row.value(QStringLiteral("SLUG")).toText();
    const QString kept = keptCopy(slug);
    if (!changedSinceLastUpload(kept))
        return {};
    const QString base64 = Base64_Encoding(scratchFile);
    if (base64 == encodingFailed)
        return {};

    dm->rqsProductImage.setParam(QStringLiteral("body"), uploadBody(row, base64, slug));
    dm->rqsProductImage.execute();
    if (dm->rspProductImage.statusCode() != 201)
        return {}; // offered again next run
    writeFile(kept, picture);
    return QStringLiteral("{ \"src\": \"") + dm->cdsProductImage.text(QStringLiteral("source_url"))
        + QStringLiteral("\"}");
}

} // namespace

QString productPictures(const QString &sku)
{
    FbQuery &row = dm->fdqProdutoImagem;
    row.close();
    row.setParam(QStringLiteral("ID"), sku.toLongLong());
    row.open();
    QString images;
    for (row.first(); !row.eof(); row.next()) {
        const QString image = uploadIfChanged(row);
        if (image.isEmpty())
            continue;
        if (!images.isEmpty())
            images += QStringLiteral(", ");
        images += image;
    }
    row.close();
    return images;
}
