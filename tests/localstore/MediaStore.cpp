/*
 * Stores media. upload() decodes a Base64 data URL, accepts only bytes that inspectImage
 * recognises and files them under a unique path and slug. adopt() takes a picture by URL through
 * the context's fetch hook, reusing the id of one of the store's own uploads or of a URL adopted
 * before. store() indexes each Media by id, slug and, when present, file and remote URL, and
 * publishes uploaded files to UploadFiles so the server can serve them. render() builds the
 * WordPress media JSON, with ids taken from the shared post sequence.
 */
#include "localstore/MediaStore.h"

#include "localstore/Params.h"
#include "localstore/Slug.h"
#include "localstore/WpDate.h"

namespace localstore {

namespace {

const std::string uploadsPath = "/wp-content/uploads/";

std::string titleOf(const Json &params)
{
    if (!isSet(params, "title"))
        return {};
    const Json &title = params["title"];
    // For an object title, "raw" is preferred, then "rendered", then empty.
    if (title.is_object())
        return textOf(title.value("raw", title.value("rendered", Json(""))));
    return textOf(title);
}

// media_path as folders below uploads, each one a clean slug.
std::string folderOf(const Json &params)
{
    const std::string path = isSet(params, "media_path") ? textOf(params["media_path"]) : "";
    std::string folder;
    std::size_t begin = 0;
    // The <= also handles the text after the last '/'; empty or unsanitisable segments add
    // nothing, and an empty path gives an empty folder.
    while (begin <= path.size()) {
        const std::size_t end = std::min(path.find('/', begin), path.size());
        const std::string part = sanitizeTitle(path.substr(begin, end - begin));
        if (!part.empty())
            folder += part + "/";
        begin = end + 1;
    }
    return folder;
}

std::string decodedAttachment(const Json &params)
{
    const std::string attachment
        = isSet(params, "media_attachment") ? textOf(params["media_attachment"]) : "";
    if (attachment.empty())
        throw ApiError(400, "rest_upload_no_data", "No data supplied.");
    const std::string marker = ";base64,";
    const std::size_t at = attachment.find(marker);
    std::optional<std::string> bytes;
    // Both the "data:" prefix and the ";base64," marker are required. The media type in between is
    // not checked, since the kind comes from the bytes.
    if (attachment.rfind("data:", 0) == 0 && at != std::string::npos)
        bytes = decodeBase64(std::string_view(attachment).substr(at + marker.size()));
    // Bytes that decode to nothing count as invalid as well.
    if (!bytes || bytes->empty())
        throw ApiError(400, "rest_upload_invalid_data",
            "The media attachment is not a valid Base64 data URL.");
    return *bytes;
}

} // namespace

MediaStore::MediaStore(const StoreContext &context, IdSequence &posts, UploadFiles &uploads)
    : m_context(context)
    , m_posts(posts)
    , m_uploads(uploads)
{
}

ApiResult MediaStore::upload(const Json &params)
{
    Media media;
    media.bytes = decodedAttachment(params);
    const std::optional<ImageInfo> image = inspectImage(media.bytes);
    // Only a recognised signature passes, so Base64-encoded text is refused here.
    if (!image)
        throw ApiError(400, "rest_upload_sideload_error",
            "Sorry, you are not allowed to upload this file type.");
    media.image = *image;
    const std::string title = titleOf(params);
    // The slug takes priority over the title as the stem, and "imagem" is used when both sanitise
    // to nothing.
    std::string stem = sanitizeTitle(isSet(params, "slug") ? textOf(params["slug"]) : title);
    if (stem.empty())
        stem = "imagem";
    // The folder goes into the file name but not the slug, so slugs stay unique across folders.
    media.file = uniqueFile(folderOf(params) + stem, image->extension);
    media.slug = uniqueSlug(stem);
    media.title = title.empty() ? stem : title;
    // The id is taken only after every check, so a refused upload uses none.
    media.id = m_posts.next();
    media.created = m_context.now();
    const Media &stored = store(std::move(media));
    return {
        201, render(stored),
        { { "Location", m_context.baseUrl + "/wp-json/wp/v2/media/" + std::to_string(stored.id) } }
    };
}

int MediaStore::adopt(const std::string &url)
{
    // The fetch happens before the lookups below, so a URL already known is still fetched and
    // fails when the fetch fails.
    const std::optional<std::string> bytes = m_context.fetch(url);
    if (!bytes)
        throw ApiError(400, "woocommerce_product_image_upload_error",
            "Error getting remote image " + url + ".");
    const std::string ownPrefix = m_context.baseUrl + uploadsPath;
    // One of the store's own upload URLs returns that upload's id instead of storing a copy.
    if (url.rfind(ownPrefix, 0) == 0) {
        if (const Media *own = findFile(url.substr(ownPrefix.size())))
            return own->id;
    }
    const auto known = m_byRemoteUrl.find(url);
    if (known != m_byRemoteUrl.end())
        return known->second;
    Media media;
    media.remoteUrl = url;
    // ".../fotos/camisa.azul.png" gives the title "camisa.azul"; a name without a dot is kept
    // whole.
    const std::string name = url.substr(url.find_last_of('/') + 1);
    media.title = name.substr(0, name.find_last_of('.'));
    media.slug
        = uniqueSlug(sanitizeTitle(media.title).empty() ? "imagem" : sanitizeTitle(media.title));
    // Unrecognised bytes are still adopted, labelled as JPEG at 0×0.
    media.image = inspectImage(*bytes).value_or(ImageInfo { "image/jpeg", ".jpg", 0, 0 });
    media.bytes = *bytes;
    media.id = m_posts.next();
    media.created = m_context.now();
    return store(std::move(media)).id;
}

const Media *MediaStore::find(int id) const
{
    const auto found = m_media.find(id);
    return found == m_media.end() ? nullptr : &found->second;
}

const Media *MediaStore::findFile(const std::string &file) const
{
    const auto found = m_byFile.find(file);
    return found == m_byFile.end() ? nullptr : find(found->second);
}

std::string MediaStore::sourceUrl(const Media &media) const
{
    // Adopted media keep their remote URL as their source; uploads point to this store's uploads
    // path.
    return media.remoteUrl.empty() ? m_context.baseUrl + uploadsPath + media.file : media.remoteUrl;
}

// wp_unique_post_slug: "-2", "-3"...
std::string MediaStore::uniqueSlug(const std::string &slug) const
{
    std::string candidate = slug;
    // The suffix always goes on the original slug: a taken "foto" becomes "foto-2", then "foto-3".
    for (int number = 2; m_bySlug.count(candidate) != 0; ++number)
        candidate = slug + "-" + std::to_string(number);
    return candidate;
}

// wp_unique_filename: "-1", "-2"...
std::string MediaStore::uniqueFile(const std::string &stem, const std::string &extension) const
{
    std::string candidate = stem + extension;
    // A taken "produtos/foto.jpg" becomes "produtos/foto-1.jpg".
    for (int number = 1; m_byFile.count(candidate) != 0; ++number)
        candidate = stem + "-" + std::to_string(number) + extension;
    return candidate;
}

Media &MediaStore::store(Media media)
{
    // Only uploads have a file, so adopted media are never published to UploadFiles.
    if (!media.file.empty()) {
        m_byFile[media.file] = media.id;
        m_uploads.publish(media.file, { media.bytes, media.image.mimeType });
    }
    if (!media.remoteUrl.empty())
        m_byRemoteUrl[media.remoteUrl] = media.id;
    m_bySlug[media.slug] = media.id;
    const int id = media.id;
    return m_media[id] = std::move(media);
}

Json MediaStore::render(const Media &media) const
{
    const std::string source = sourceUrl(media);
    const std::string self = m_context.baseUrl + "/wp-json/wp/v2/media/" + std::to_string(media.id);
    // The local date applies the context's UTC offset and the GMT date applies none; the modified
    // dates repeat the creation time.
    const std::string local = wpDate(media.created, m_context.utcOffsetSeconds);
    const std::string gmt = wpDate(media.created, 0);
    const std::string size = "width=\"" + std::to_string(media.image.width) + "\" height=\""
        + std::to_string(media.image.height) + "\"";
    const Json imageMeta = { { "aperture", "0" }, { "credit", "" }, { "camera", "" },
        { "caption", "" }, { "created_timestamp", "0" }, { "copyright", "" },
        { "focal_length", "0" }, { "iso", "0" }, { "shutter_speed", "0" }, { "title", "" },
        { "orientation", "0" }, { "keywords", Json::array() } };
    return { { "id", media.id }, { "date", local }, { "date_gmt", gmt },
        { "guid", { { "rendered", source } } }, { "modified", local }, { "modified_gmt", gmt },
        { "slug", media.slug }, { "status", "inherit" }, { "type", "attachment" },
        { "link", m_context.baseUrl + "/" + media.slug + "/" },
        { "title", { { "rendered", media.title } } }, { "author", 1 }, { "comment_status", "open" },
        { "ping_status", "closed" }, { "template", "" }, { "meta", Json::array() },
        { "description",
            { { "rendered",
                "<p class=\"attachment\"><a href='" + source + "'><img " + size + " src=\"" + source
                    + "\" class=\"attachment-medium size-medium\" alt=\"\" decoding=\"async\" "
                      "loading=\"lazy\" /></a></p>\n" } } },
        { "caption", { { "rendered", "" } } }, { "alt_text", "" }, { "media_type", "image" },
        { "mime_type", media.image.mimeType },
        { "media_details",
            { { "width", media.image.width }, { "height", media.image.height },
                { "file", media.file }, { "filesize", media.bytes.size() },
                { "sizes", Json::object() }, { "image_meta", imageMeta } } },
        { "post", nullptr }, { "source_url", source },
        { "_links",
            { { "self", Json::array({ { { "href", self } } }) },
                { "collection",
                    Json::array(
                        { { { "href", m_context.baseUrl + "/wp-json/wp/v2/media" } } }) } } } };
}

} // namespace localstore
