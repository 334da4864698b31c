/*
 * Checks storeIdJson and storeIdPath over a table of ids. An id of at most eighteen digits with no
 * sign and no leading zero is written into JSON bare. Anything else is quoted and escaped. The
 * path form percent-encodes reserved characters, so an id can add neither JSON fields nor path
 * segments.
 */
#include "catalog/StoreId.h"

#include <gtest/gtest.h>

namespace {

// An id that is not a plain integer must not change the body or the address.
TEST(StoreId, PlainIntegersGoBareAnythingElseQuotedAndEncoded)
{
    // Each case gives an id, the JSON text expected for it and the path segment expected for it.
    // The 18-digit id stays bare, while the 19-digit one is quoted.
    const struct {
        const char *id;
        const char *json;
        const char *path;
    } cases[] = {
        { "77", "77", "77" },
        { "0", "0", "0" },
        { "123456789012345678", "123456789012345678", "123456789012345678" },
        { "1234567890123456789", "\"1234567890123456789\"", "1234567890123456789" },
        { "007", "\"007\"", "007" },
        { "-1", "\"-1\"", "-1" },
        { "", "\"\"", "" },
        { "15}, {\"id\": 1", "\"15}, {\\\"id\\\": 1\"", "15%7D%2C%20%7B%22id%22%3A%201" },
        { "15/../../users?x=1", "\"15\\/..\\/..\\/users?x=1\"", "15%2F..%2F..%2Fusers%3Fx%3D1" },
    };
    for (const auto &c : cases) {
        const QString id = QString::fromUtf8(c.id);
        EXPECT_EQ(storeIdJson(id).toStdString(), c.json) << c.id;
        EXPECT_EQ(storeIdPath(id).toStdString(), c.path) << c.id;
    }
}

} // namespace
