#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes over the file, or throws Error naming it.
void writePictureFile(const QString &name, const QByteArray &bytes);

// The copy of a product's picture that stands for "the store has this one":
// written once the store took both the upload and the product that names it.
struct KeptPicture {
    QString file;
    QByteArray bytes;

    void write() const { writePictureFile(file, bytes); }
};
