#include "catalog/KeptPicture.h"

#include "exchange/Error.h"

#include <QFile>

// Written over, not truncated first: the file system would wait for the old
// contents to reach the disk before letting a truncated file be written again,
// once per product.
void writePictureFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size() || !file.flush()
        || !file.resize(bytes.size()))
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                        .arg(name, file.errorString()));
}
