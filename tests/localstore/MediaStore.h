#pragma once

#include "localstore/ApiResult.h"
#include "localstore/IdSequence.h"
#include "localstore/ImageData.h"
#include "localstore/StoreContext.h"
#include "localstore/UploadFiles.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

namespace localstore {

struct Media {
    int id = 0;
    std::string slug;
    std::string title;
    std::string file; // below wp-content/uploads ("produtos/imagem-produto-42.jpg")
    std::string remoteUrl; // a picture a product named by an address the store does not serve
    ImageInfo image;
    std::string bytes;
    std::int64_t created = 0;
};

// wp-json/wc/v2/media: a JSON body with the picture as a Base64 data URL
// ("data:image/jpeg;base64,..."), kept in memory and published to `uploads`,
// served below /wp-content/uploads/ as WordPress would.
class MediaStore {
public:
    MediaStore(const StoreContext &context, IdSequence &posts, UploadFiles &uploads);

    ApiResult upload(const Json &params);

    const Media *find(int id) const;
    // The upload behind a path below wp-content/uploads.
    const Media *findFile(const std::string &file) const;
    // The media entry of a picture a product names by address, fetched as
    // WordPress fetches it: the upload of this store, or a new entry for any
    // other address. ApiError, as WooCommerce fails the product, when the
    // address cannot be fetched.
    int adopt(const std::string &url);
    std::string sourceUrl(const Media &media) const;
    Json render(const Media &media) const;

private:
    std::string uniqueSlug(const std::string &slug) const;
    std::string uniqueFile(const std::string &stem, const std::string &extension) const;
    Media &store(Media media);

    const StoreContext &m_context;
    IdSequence &m_posts;
    UploadFiles &m_uploads;
    std::map<int, Media> m_media;
    std::unordered_map<std::string, int> m_byFile;
    std::unordered_map<std::string, int> m_byRemoteUrl;
    std::unordered_map<std::string, int> m_bySlug;
};

} // namespace localstore
