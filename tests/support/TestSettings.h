#pragma once

#include <QString>

// Points dm's settings at a test database and store (stock mode and intervals
// as the empty record has them) and saves them as "settings.xml" in the
// working folder, where the record of what the store accepted goes too.
void pointSettingsAt(
    const QString &database, const QString &storeUrl, const QString &key, const QString &secret);
