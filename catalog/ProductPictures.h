#pragma once

#include "catalog/KeptPicture.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class PictureUploads;

// One picture on its way to the store, with the copy to keep once it is there.
struct SentPicture {
    quint64 ticket = 0;
    KeptPicture kept;
};

// What the picture step hands to the product's body and batch.
struct ProductPictureStep {
    // `{ "src": "<url>"}` per accepted upload, joined by ", "; empty when
    // nothing went up.
    QString images;
    // To write once the store accepted the product.
    QList<KeptPicture> kept;
};

// The first half of the picture step of one product, on the job thread: sends
// the product's picture from the ERP when it differs from the last one the
// store took for that product, or whenever the store does not have the
// product (`inStore` false): a product that is new there, or was deleted or
// lost, has no picture yet.
//
// What the store took is remembered in "imgs/produto_imagem-produto-<id>.jpg",
// which the batch writes once it accepted the product.
// "imgs/_lastProductImagem.jpg" holds the picture being looked at. A product
// without a picture sends nothing. Each picture sent is added to `sent` at
// once, so that those sent before a failure are still taken in.
void sendPictures(
    const QString &sku, bool inStore, PictureUploads &uploads, QList<SentPicture> &sent);

// The second half: waits for the pictures sent and takes them in, in the order
// sent. An upload counts only when answered 201 with the picture's address.
// Throws the first upload that failed with an error, after taking in all.
ProductPictureStep takePictures(const QList<SentPicture> &sent, PictureUploads &uploads);

// Whether the product's picture in the ERP differs from the kept copy of the
// last one the store took, so that the picture step would upload it for a
// product the store has. Uploads nothing.
bool pictureChanged(const QString &sku);
