/*
 * Builds the demo ERP database file. It removes any file at the path, creates an empty WIN1252
 * database, runs the schema script and then the demo data script. It then draws a JPEG for each
 * product flagged for the web and stores it in that product's row. readText loads a script and
 * turns a read failure into an Error, picture renders a product name, and addPictures walks the
 * flagged products with one reused update statement.
 */
#include "DemoErp.h"

#include "exchange/Error.h"
#include "exchange/erp/FbConnection.h"
#include "exchange/erp/FbQuery.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace {

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// A plain picture with the product's name, as a shop's own photo would stand.
QByteArray picture(const QString &name, const QColor &color)
{
    // The image is 320x320. The 20-pixel inset keeps wrapped text off the edges, and JPEG quality
    // 85 is passed to save.
    QImage image(320, 320, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(28);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(
        image.rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, name);
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return jpeg;
}

void addPictures(FbConnection &connection)
{
    FbQuery products(connection);
    products.setSql(
        QStringLiteral("select prd_id, prd_descricao from tb_produto where prd_wordpress = 'S'"));
    products.open();
    FbQuery update(connection);
    update.setSql(QStringLiteral("update tb_produto set prd_imagem = :imagem where prd_id = :id"));
    const QColor colors[] = { QColor(0x7f, 0x54, 0xb3), QColor(0x2e, 0x7d, 0x32),
        QColor(0xc6, 0x28, 0x28), QColor(0x15, 0x65, 0xc0), QColor(0xef, 0x6c, 0x00) };
    // i advances with the cursor, so the five colours repeat: the sixth flagged product gets the
    // first colour again.
    for (int i = 0; !products.eof(); products.next(), ++i) {
        update.setParam(QStringLiteral("imagem"),
            picture(products.value(QStringLiteral("PRD_DESCRICAO")).toText(), colors[i % 5]));
        update.setParam(QStringLiteral("id"), products.value(QStringLiteral("PRD_ID")).toInt());
        update.exec();
    }
}

} // namespace

void createDemoErp(const QString &path)
{
    // Removing first lets createDatabase start from nothing; the result of remove is ignored, so a
    // path with no file is fine.
    QFile::remove(path);
    FbConnection::createDatabase(path, QStringLiteral("WIN1252"));
    FbConnection connection;
    // These parameter lines match the ones DemoRun uses to read the database back.
    connection.params = { QStringLiteral("DriverID=FB"), QStringLiteral("Server="),
        QStringLiteral("User_name=SYSDBA"), QStringLiteral("Password=masterkey"),
        QStringLiteral("Database=") + path };
    connection.open();
    // The schema must run before the data script, and the pictures come last because they update
    // rows the data script inserted.
    connection.executeScript(readText(QStringLiteral(INTEGRADOR_ERP_SCHEMA)));
    connection.executeScript(readText(QStringLiteral(INTEGRADOR_DEMO_DATA)));
    addPictures(connection);
    connection.close();
}
