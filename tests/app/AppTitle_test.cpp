/*
 * Checks appTitleFromPath against a table of paths, printing the path of any case whose title
 * differs.
 */
#include "widgets/AppTitle.h"

#include <gtest/gtest.h>

TEST(AppTitle, ComesFromTheExecutableName)
{
    const struct {
        const char *path;
        const char *title;
    } cases[] = {
        { "/opt/x/Integrador.exe", "Integrador" },
        { "INTEGRADOR.EXE.bak", "Integrador" },
        { "quentara", "quentara" },
        { "iNTEGRADOR", "integrador" },
        { "/opt/v1.2/IntegradorWoo.exe", "Integradorwoo" },
        { "/opt/x/.hidden", "" },
    };
    // A name that starts with a dot gives an empty title.
    for (const auto &c : cases)
        EXPECT_EQ(appTitleFromPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.title))
            << c.path;
}
