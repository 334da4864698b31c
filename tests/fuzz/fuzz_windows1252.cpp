// The Windows-1252 codec: every byte decodes to one character that encodes
// back to it, and any text encodes to one byte per code point, either its own
// or '?'.

#include "exchange/erp/Windows1252.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const QString decoded = decodeWindows1252(bytes);
    check(decoded.size() == bytes.size());
    check(encodeWindows1252(decoded) == bytes);

    // The same bytes read as UTF-16, lone surrogates and all.
    const QString text(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    const QList<uint> codePoints = text.toUcs4();
    const QByteArray encoded = encodeWindows1252(text);
    check(encoded.size() == codePoints.size());
    const QString back = decodeWindows1252(encoded);
    for (qsizetype i = 0; i < encoded.size(); ++i)
        check(back[i].unicode() == codePoints[i] || encoded[i] == '?');
    return 0;
}
