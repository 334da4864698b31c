/*
 * Checks storeSiteAddress against a table of typed addresses. A wp-json path segment, matched in
 * any letter case, is cut off together with everything after it. Addresses without that exact
 * segment come back unchanged, including a host named wp-json, a longer segment such as wp-jsonx,
 * and a bare trailing slash.
 */
#include "config/StoreAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(StoreAddress, ApiAddressIsCutBackToTheSiteAndAnythingElseKept)
{
    const struct {
        const char *typed;
        const char *site;
    } cases[] = {
        { "https://loja.exemplo.com.br/wp-json/wc/v3/", "https://loja.exemplo.com.br" },
        { "https://loja.exemplo.com.br/wp-json", "https://loja.exemplo.com.br" },
        { "https://loja.exemplo.com.br/WP-JSON/wc/v3", "https://loja.exemplo.com.br" },
        { "https://exemplo.com.br/loja/wp-json/wc/v2/media", "https://exemplo.com.br/loja" },
        { "https://loja.exemplo.com.br", "https://loja.exemplo.com.br" },
        { "https://loja.exemplo.com.br/", "https://loja.exemplo.com.br/" },
        { "https://wp-json.com.br/", "https://wp-json.com.br/" },
        { "https://loja.exemplo.com.br/wp-jsonx/", "https://loja.exemplo.com.br/wp-jsonx/" },
        { "", "" },
    };
    // The typed text is streamed after each failure so the failing case can be told apart.
    for (const auto &c : cases)
        EXPECT_EQ(storeSiteAddress(QString::fromLatin1(c.typed)).toStdString(), c.site) << c.typed;
}

} // namespace
