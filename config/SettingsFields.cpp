/*
 * Defines the settings record's layout and per-field rules shared by the packet reader, the packet
 * writer and the table: a name's position, whether the field holds an integer, and the null and
 * default records. Records are vectors indexed by position in settingsFieldNames, so reordering
 * that list changes the meaning of every index.
 */
#include "config/SettingsFields.h"

#include "config/TimerInterval.h"

const QStringList &settingsFieldNames()
{
    static const QStringList names {
        QStringLiteral("sgdb"),
        QStringLiteral("db_host"),
        QStringLiteral("db_user"),
        QStringLiteral("db_password"),
        QStringLiteral("db_database"),
        QStringLiteral("db_port"),
        QStringLiteral("woo_consumer_key"),
        QStringLiteral("woo_consumer_secret"),
        QStringLiteral("woo_api_base"),
        QStringLiteral("empresa_id"),
        QStringLiteral("local_estoque_id"),
        QStringLiteral("type_stock"),
        QStringLiteral("tempo_pedido"),
        QStringLiteral("tempo_produto"),
    };
    return names;
}

int settingsFieldIndex(const QString &name)
{
    // indexOf gives -1 for a name not in the list; the result is narrowed to int.
    return int(settingsFieldNames().indexOf(name));
}

bool isIntegerSettingsField(int index)
{
    static const QStringList integers {
        QStringLiteral("empresa_id"),
        QStringLiteral("local_estoque_id"),
        QStringLiteral("tempo_pedido"),
        QStringLiteral("tempo_produto"),
    };
    // value() returns an empty string for an index outside the list, such as -1, so an unknown
    // field counts as text.
    return integers.contains(settingsFieldNames().value(index));
}

SettingsRecord nullSettingsRecord()
{
    // A default QVariant is null, so every field starts null.
    return SettingsRecord(settingsFieldNames().size());
}

SettingsRecord defaultSettingsRecord()
{
    // Fields not set here stay null; integers are stored as qint32, the type the reader and
    // setValue produce.
    SettingsRecord record = nullSettingsRecord();
    record[settingsFieldIndex(QStringLiteral("empresa_id"))] = qint32(1);
    record[settingsFieldIndex(QStringLiteral("local_estoque_id"))] = qint32(1);
    record[settingsFieldIndex(QStringLiteral("type_stock"))] = QStringLiteral("invetariado");
    record[settingsFieldIndex(QStringLiteral("tempo_pedido"))] = defaultTimerMinutes;
    record[settingsFieldIndex(QStringLiteral("tempo_produto"))] = defaultTimerMinutes;
    return record;
}
