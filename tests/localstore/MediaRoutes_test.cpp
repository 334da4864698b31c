/*
 * Tests the media upload route against a recorded WooCommerce exchange. A fixture starts a store
 * beside a client and loads the recording. One test posts the recorded body and checks the
 * answer's members, the served file's type and bytes, and how a second identical upload is named.
 * The other runs a table of bad attachments through the route and checks each refusal code.
 */
#include "StoreClient.h"
#include "localstore/ImageData.h"

#include <gtest/gtest.h>

using localstore::LocalStore;
using Json = nlohmann::ordered_json;

namespace {

const std::string media = "/wp-json/wc/v2/media";

class MediaRoutes : public ::testing::Test {
protected:
    MediaRoutes() { store.start(); }

    LocalStore store;
    StoreClient client { store };
    const Json recorded = recordedExchange("13_post_media.json");
};

} // namespace

TEST_F(MediaRoutes, uploadKeepsThePictureAndServesIt)
{
    const auto result = client.post(media, recorded["request"]["body"].dump());
    ASSERT_EQ(result->status, 201) << result->body;
    const Json body = StoreClient::json(result);
    // The URL is built on this store's own baseUrl, which the answer must use.
    const std::string url = store.baseUrl() + "/wp-content/uploads/produtos/produto-096497.jpg";
    EXPECT_TRUE(body["id"].is_number_integer());
    EXPECT_EQ(body["source_url"], url);
    EXPECT_EQ(body["title"], recorded["body"]["title"]);
    // The width and height are read from the picture's bytes, not from the request.
    EXPECT_EQ(body["media_details"]["width"], 64);
    EXPECT_EQ(body["media_details"]["height"], 48);
    EXPECT_EQ(body["media_details"]["filesize"], recorded["body"]["media_details"]["filesize"]);
    // Every member of the recorded answer must be present; only their names are compared.
    for (const auto &member : recorded["body"].items())
        EXPECT_TRUE(body.contains(member.key())) << member.key();

    const std::string dataUrl = recorded["request"]["body"]["media_attachment"];
    httplib::Client http(store.config().host, store.port());
    // Fetched with a plain httplib client, since uploads need no signature; the path keeps only
    // what follows the base URL.
    const auto served = http.Get(url.substr(store.baseUrl().size()));
    ASSERT_EQ(served->status, 200);
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
    // The served bytes must equal the payload that follows the data URL's comma, once decoded.
    EXPECT_EQ(served->body, *localstore::decodeBase64(dataUrl.substr(dataUrl.find(',') + 1)));

    // In the repeat upload the file gets "-1", because uniqueFile counts from 1, and the slug gets
    // "-2", because uniqueSlug counts from 2.
    const Json again = StoreClient::json(client.post(media, recorded["request"]["body"].dump()));
    EXPECT_EQ(
        again["source_url"], store.baseUrl() + "/wp-content/uploads/produtos/produto-096497-1.jpg");
    EXPECT_EQ(again["slug"], "produto-096497-2");
}

TEST_F(MediaRoutes, refusesWhatIsNoPicture)
{
    const struct {
        const char *name;
        Json attachment;
        const char *code;
    } cases[] = {
        { "missing", nullptr, "rest_upload_no_data" },
        { "empty", "", "rest_upload_no_data" },
        { "not a data URL", "/9j/4AAQSkZJRgABAQEAYABgAAD", "rest_upload_invalid_data" },
        { "Base64 failed on the client", "data:image/jpeg;base64,Error",
            "rest_upload_invalid_data" },
        { "text, not a picture",
            "data:image/jpeg;base64,T2zDoSBtdW5kbw==", "rest_upload_sideload_error" },
    };
    // Each case must give 400 with its own code: a missing or empty attachment, text without the
    // data: prefix, text that decodeBase64 rejects, and decoded bytes that inspectImage does not
    // recognise.
    for (const auto &c : cases) {
        Json body = { { "slug", "imagem-produto-42" }, { "media_path", "produtos" },
            { "title", { { "rendered", "x.jpg" } } } };
        // A null attachment leaves the member out of the body altogether.
        if (!c.attachment.is_null())
            body["media_attachment"] = c.attachment;
        const auto result = client.post(media, body.dump());
        EXPECT_EQ(result->status, 400) << c.name;
        EXPECT_EQ(StoreClient::json(result)["code"], c.code) << c.name;
    }
}
