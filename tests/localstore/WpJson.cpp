#include "localstore/WpJson.h"

namespace localstore {

std::string wpJsonEncode(const Json &value)
{
    const std::string text = value.dump(-1, ' ', true);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // A "/" can only stand inside a string in JSON text, so every one is escaped.
    for (char c : text) {
        if (c == '/')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace localstore
