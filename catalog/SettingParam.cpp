/*
 * Turns one settings field into a query parameter, testing for null before reading it as integer
 * or text.
 */
#include "catalog/SettingParam.h"

#include "data/Tdm.h"

QVariant settingParam(const QString &field)
{
    const SettingsTable &settings = dm->cdsSettings;
    if (settings.isNull(field))
        return {};
    if (SettingsTable::isIntegerField(field))
        return settings.integer(field);
    return settings.text(field);
}
