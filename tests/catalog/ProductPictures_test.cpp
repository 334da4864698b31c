/*
 * Drives catalog runs against a local store and checks how product pictures reach it. Each test
 * sets up ERP products and pictures through the CatalogRun fixture and calls run() to integrate.
 * It then reads back the recorded media uploads, the product batch bodies and the kept copy under
 * imgs/. The kept copy decides whether a later run uploads a picture again, so the tests require
 * it to be written only after both the upload and the product were accepted. Faults queued on the
 * store fail single calls, and the following run must offer the picture again.
 */
#include "CatalogRun.h"
#include "catalog/Integrate.h"

#include <QFile>

namespace {

using localstore::Fault;
using nlohmann::ordered_json;

// Endpoint the pictures are POSTed to; uploads() counts requests to it since the last
// clearCalls().
const std::string mediaPath = "/wp-json/wc/v2/media";

class ProductPicturesTest : public CatalogRun {
protected:
    // The products of the last batch call by SKU.
    std::map<std::string, ordered_json> lastBatch()
    {
        // Merges the create and update lists of the newest batch into one map, so a test finds a
        // product whether the store already had it or not; a repeated SKU keeps the later entry.
        std::map<std::string, ordered_json> products;
        // Requires at least one recorded batch call.
        const ordered_json body = batches().back();
        for (const char *list : { "create", "update" }) {
            for (const ordered_json &item : body[list])
                products[item["sku"]] = item;
        }
        return products;
    }

    std::size_t uploads() { return requests("POST", mediaPath).size(); }

    static QByteArray fileBytes(const QString &name)
    {
        QFile file(name);
        // A missing file reads as a marker that never equals real bytes, so the empty expectation
        // on _lastProductImagem.jpg below demands that file exist and be empty, not merely be
        // absent.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(ausente)");
    }

    void run()
    {
        // Clearing first makes calls(), requests() and uploads() see only this run.
        clearCalls();
        integrate();
    }
};

TEST_F(ProductPicturesTest, PictureGoesUpWhenItChangedAndIsKeptOnlyOnceTheStoreTookIt)
{
    // The kept copy's name carries the slug sent in the upload, so each product's picture has its
    // own file.
    const QString kept42 = QStringLiteral("imgs/produto_imagem-produto-42.jpg");
    addProduct(42, QStringLiteral("Guaraná"));
    addProduct(43, QStringLiteral("Cola"));
    const QByteArray first = jpeg('a', 3000);
    setPicture(42, first);
    setPicture(43, jpeg('b'));

    // First run: both go up, each product names only its own picture.
    run();
    const auto sent = requests("POST", mediaPath);
    ASSERT_EQ(sent.size(), 2u);
    // The two go up side by side: either may reach the store first.
    const auto &upload42
        = sent[0].body.find("imagem-produto-42") != std::string::npos ? sent[0] : sent[1];
    // The upload body is compared as text: slug, the picture as a base64 data URL, the media
    // folder and the file name as title.
    EXPECT_EQ(upload42.body,
        R"({"slug":"imagem-produto-42","media_attachment":"data:image/jpeg;base64,)"
            + first.toBase64().toStdString()
            + R"(","media_path":"produtos","title":{"rendered": "produto_imagem-produto-42.jpg"}})");
    auto products = lastBatch();
    // The address the store returned for the upload is what the product body names as its picture.
    const std::string src42 = products["42"]["images"][0]["src"];
    EXPECT_EQ(products["42"]["images"].size(), 1u);
    EXPECT_NE(src42.find("imagem-produto-42"), std::string::npos) << src42;
    EXPECT_NE(products["43"]["images"][0]["src"], src42);
    EXPECT_EQ(fileBytes(kept42), first);
    // Checked in the raw PUT text, not the parsed body, so the spacing of the images entry is
    // pinned too.
    EXPECT_NE(requests("PUT", "/wp-json/wc/v3/products/batch")[0].body.find(
                  R"(, "images": [{ "src": ")" + src42 + R"("}]})"),
        std::string::npos);

    // Unchanged, and sent all the same: no upload, no "images".
    requestFullPush();
    // Every product is sent, so the missing images field shows the picture is judged by the kept
    // copy, not by whether the product goes out.
    run();
    EXPECT_EQ(uploads(), 0u);
    products = lastBatch();
    EXPECT_FALSE(products["42"].contains("images"));
    EXPECT_FALSE(products["43"].contains("images"));

    // Changed, but refused: nothing kept, nothing named, offered again next run.
    const QByteArray second = jpeg('c', 2000);
    setPicture(42, second);
    // One 400 answer for the next media POST only; the count 1 lets later uploads succeed.
    store.faults().add("POST", mediaPath,
        Fault::respond(
            400, R"({"code":"rest_upload_unknown_error","message":"x","data":{"status":400}})"),
        1);
    run();
    EXPECT_EQ(uploads(), 1u);
    EXPECT_FALSE(lastBatch()["42"].contains("images"));
    // The kept copy still holds the first picture, which is why the next run sees the picture as
    // changed and uploads it again.
    EXPECT_EQ(fileBytes(kept42), first);

    run();
    // The fault is used up, so this upload succeeds and the kept copy becomes the second picture.
    EXPECT_EQ(uploads(), 1u);
    EXPECT_TRUE(lastBatch()["42"].contains("images"));
    EXPECT_EQ(fileBytes(kept42), second);
}

TEST_F(ProductPicturesTest, ProductWithoutPictureUploadsNothing)
{
    addProduct(42, QStringLiteral("Sem foto"));
    addProduct(43, QStringLiteral("Foto vazia"));
    // An empty picture counts as none, like product 42 which never had one.
    setPicture(43, QByteArray(""));

    run();

    EXPECT_EQ(uploads(), 0u);
    EXPECT_EQ(fileBytes(QStringLiteral("imgs/_lastProductImagem.jpg")), QByteArray());
    EXPECT_FALSE(QFile::exists(QStringLiteral("imgs/produto_imagem-produto-43.jpg")));
    for (const auto &[sku, product] : lastBatch())
        EXPECT_FALSE(product.contains("images")) << sku;
}

// The kept copy says "the store has this picture on this product": written
// only once both the upload and the product were accepted.
TEST_F(ProductPicturesTest, PictureIsKeptOnlyOnceTheStoreAcceptedTheProductThatNamesIt)
{
    const std::string refusedItem
        = R"({"create":[{"id":0,"error":{"code":"product_invalid_sku","message":"Invalid or duplicated SKU.","data":{"status":400}}}],"update":[]})";
    const struct {
        const char *name;
        std::string path;
        Fault fault;
    } cases[] = {
        { "product refused after its upload", "/wp-json/wc/v3/products/batch",
            Fault::respond(200, refusedItem) },
        { "upload answered 201 without an address", mediaPath,
            Fault::respond(201, R"({"id":99,"source_url":null})") },
    };
    // Each case uses a new id, so its kept file, SKU and picture bytes never meet the earlier
    // case's; 42 gives 'q' and 43 gives 'r' as the picture letter.
    int id = 42;
    for (const auto &c : cases) {
        const QString kept = QStringLiteral("imgs/produto_imagem-produto-%1.jpg").arg(id);
        const std::string sku = std::to_string(id);
        addProduct(id, QStringLiteral("Produto %1").arg(id));
        setPicture(id, jpeg(char('a' + id % 26)));
        // "*" matches any method on the path, and the count 1 fails only the first such call.
        store.faults().add("*", c.path, c.fault, 1);

        run();
        EXPECT_EQ(uploads(), 1u) << c.name;
        EXPECT_FALSE(QFile::exists(kept)) << c.name;
        // Depending on which call met the fault, the product is either missing or carries no
        // picture.
        EXPECT_TRUE(store.productBySku(sku).is_null() || store.productBySku(sku)["images"].empty())
            << c.name;

        // With the fault used up and no kept copy, the same picture goes up once more and the
        // product is accepted with it.
        run();
        EXPECT_EQ(uploads(), 1u) << c.name << ": offered again";
        EXPECT_EQ(store.productBySku(sku)["images"].size(), 1u) << c.name;
        EXPECT_EQ(fileBytes(kept), jpeg(char('a' + id % 26))) << c.name;
        ++id;
    }
}

// A store that lost its products (a restored backup, a new store) gets every
// picture again, though the kept copies match.
TEST_F(ProductPicturesTest, ProductTheStoreDoesNotHaveGoesWithItsPicture)
{
    addProduct(42, QStringLiteral("Guaraná"));
    setPicture(42, jpeg('a'));
    run();
    ASSERT_EQ(uploads(), 1u);

    // A second local store on its own address stands for a store holding none of the products.
    localstore::LocalStore fresh;
    fresh.start();
    setting(QStringLiteral("woo_api_base"), QString::fromStdString(fresh.baseUrl()));
    integrate();

    // The kept copy matches, yet the picture goes with the product because the product is new to
    // this store.
    EXPECT_EQ(fresh.productBySku("42")["images"].size(), 1u);
}

} // namespace
