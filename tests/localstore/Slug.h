#pragma once

#include <string>
#include <string_view>

namespace localstore {

// WordPress's sanitize_title as it saves slugs: accents removed, lower case,
// blanks and dots as "-", other punctuation dropped, any other non-ASCII
// character kept as lower-case %xx octets ("Água & Sucos" gives "agua-sucos").
std::string sanitizeTitle(std::string_view title);

} // namespace localstore
