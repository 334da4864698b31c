#pragma once

#include <QString>

// The picture step of one product: uploads the product's picture from the ERP
// when it differs from the last one the store accepted for that product, and
// answers the image list for the product's body, `{ "src": "<url>"}` per
// accepted upload; empty when nothing was uploaded.
//
// What the store accepted is remembered in "imgs/produto_imagem-produto-<id>.jpg",
// written only after an answer of 201; "imgs/_lastProductImagem.jpg" holds the
// picture being looked at. A product without a picture uploads nothing.
QString productPictures(const QString &sku);
