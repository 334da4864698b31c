#pragma once

#include <string>
#include <string_view>

namespace localstore {

// What WordPress does to text on its way into the database.

// PHP's stripslashes: "\x" becomes "x", "\\" becomes "\". WordPress unslashes
// REST input that was never slashed, so a lone backslash is lost.
std::string stripSlashes(std::string_view text);
// Tags removed; a "<" that opens none becomes "&lt;".
std::string stripTags(std::string_view text);
// sanitize_text_field: no tags, no line breaks or runs of blanks, no %XX octets, trimmed.
std::string sanitizeTextField(std::string_view text);
// A category name as stored: sanitized, unslashed, and "&", "<", ">" as entities
// (entities already present are kept).
std::string termName(std::string_view raw);
std::string trim(std::string_view text);
// ASCII letters lowered, as PHP's strtolower.
std::string lowerAscii(std::string_view text);

} // namespace localstore
