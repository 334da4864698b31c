#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace localstore {

// What the store learns from a picture's bytes before it accepts the upload.
struct ImageInfo {
    std::string mimeType; // "image/jpeg"
    std::string extension; // ".jpg"
    int width = 0;
    int height = 0;
};

// The picture's kind by its signature (JPEG, PNG, GIF or WebP) and, for JPEG
// and PNG, its size; nothing for bytes that are no picture.
std::optional<ImageInfo> inspectImage(std::string_view bytes);

// Standard Base64 (line breaks allowed); nothing when the text is not Base64.
std::optional<std::string> decodeBase64(std::string_view text);

} // namespace localstore
