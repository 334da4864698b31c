/*
 * Three standalone helpers: one fills a MemTable from JSON text, one hashes a file, and one
 * encodes a file as text. JsonToDataset parses the whole text and hands the array to jsonToRows.
 * MD5 and Base64_Encoding each open the file read-only, but only MD5 reports failures as Error.
 */
#include "exchange/convert/uUtil.h"

#include "exchange/Error.h"
#include "exchange/convert/JsonRows.h"
#include "exchange/convert/MemTable.h"

#include <QCryptographicHash>
#include <QFile>

void JsonToDataset(MemTable &aDataset, const QString &aJSON)
{
    if (aJSON.isEmpty())
        return;
    const JsonValue value = JsonValue::parse(aJSON);
    if (!value.isArray())
        throw Error(
            QStringLiteral("%1: o texto JSON recebido não é uma lista.").arg(aDataset.name()));
    jsonToRows(aDataset, value);
}

QString MD5(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2")
                        .arg(FileName, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Md5);
    // addData reads the open file to its end and returns false when reading fails.
    if (!hash.addData(&file))
        throw Error(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                        .arg(FileName, file.errorString()));
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

QString Base64_Encoding(const QString &FileName)
{
    const QString failed = QStringLiteral("Error");
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return failed;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || file.error() != QFileDevice::NoError)
        return failed;
    return QString::fromLatin1(bytes.toBase64());
}
