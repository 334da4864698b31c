// Settings file bytes: the packet reader with its change log. Errors are the
// expected answer to bad bytes; anything else (a sanitizer report, a hang) is
// a finding.

#include "config/SettingsPacketReader.h"
#include "exchange/Error.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        readSettingsPacket(bytes, QStringLiteral("fuzz.xml"));
    } catch (const Error &) {
    }
    return 0;
}
