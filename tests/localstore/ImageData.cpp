/*
 * Recognizes an uploaded image by its leading signature bytes, returning its MIME type and file
 * extension, plus its size when the format is read for it (JPEG, PNG). Also decodes base64 text
 * through OpenSSL's EVP decoder. Both return nothing when the input is not recognized or cannot be
 * decoded.
 */
#include "localstore/ImageData.h"

#include <openssl/evp.h>

#include <memory>

namespace localstore {

namespace {

// Reads length bytes as an unsigned big-endian number. Example: the bytes 0x01 0x2C give 1*256+44
// = 300.
int bigEndian(std::string_view bytes, std::size_t at, int length)
{
    int value = 0;
    for (int i = 0; i < length; ++i)
        value = value * 256 + static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Walks the JPEG segments up to the frame header, which holds the size.
void readJpegSize(std::string_view bytes, ImageInfo &info)
{
    // Segments start after the two-byte start marker. The loop needs at+9 inside the data, so the
    // reads at at+5 to at+8 stay in bounds.
    std::size_t at = 2;
    while (at + 9 < bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8
            && marker != 0xCC;
        if (frame) {
            info.height = bigEndian(bytes, at + 5, 2);
            info.width = bigEndian(bytes, at + 7, 2);
            return;
        }
        // A segment's length counts its own two length bytes but not the marker, so a segment at 2
        // with length 16 puts the next marker at 20.
        at += 2 + static_cast<std::size_t>(bigEndian(bytes, at + 2, 2));
    }
}

bool startsWith(std::string_view bytes, std::string_view signature)
{
    return bytes.substr(0, signature.size()) == signature;
}

} // namespace

// GIF and WebP are recognized but their size is not read, so width and height stay 0; a JPEG keeps
// 0 when no frame header is found.
std::optional<ImageInfo> inspectImage(std::string_view bytes)
{
    ImageInfo info;
    if (startsWith(bytes, "\xFF\xD8\xFF")) {
        info = { "image/jpeg", ".jpg", 0, 0 };
        readJpegSize(bytes, info);
    } else if (startsWith(bytes, "\x89PNG\r\n\x1A\n") && bytes.size() >= 24) {
        // PNG width and height are fixed four-byte fields at offsets 16 and 20, hence the length
        // check against 24.
        info = { "image/png", ".png", bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4) };
    } else if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) {
        info = { "image/gif", ".gif", 0, 0 };
    } else if (startsWith(bytes, "RIFF") && bytes.size() >= 12 && bytes.substr(8, 4) == "WEBP") {
        info = { "image/webp", ".webp", 0, 0 };
    } else {
        return std::nullopt;
    }
    return info;
}

std::optional<std::string> decodeBase64(std::string_view text)
{
    const std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> context(
        EVP_ENCODE_CTX_new(), EVP_ENCODE_CTX_free);
    // Three bytes per four characters, with room to spare for padding and for the final call.
    std::string out(text.size() * 3 / 4 + 4, '\0');
    int written = 0;
    int tail = 0;
    EVP_DecodeInit(context.get());
    const int update
        = EVP_DecodeUpdate(context.get(), reinterpret_cast<unsigned char *>(out.data()), &written,
            reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    if (update < 0)
        return std::nullopt;
    // The final call writes its bytes after the ones already written, and the string is then cut
    // to the total.
    if (EVP_DecodeFinal(
            context.get(), reinterpret_cast<unsigned char *>(out.data()) + written, &tail)
        != 1)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

} // namespace localstore
