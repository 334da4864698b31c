/*
 * Checks latestVersions. It takes a settings packet's rows with their row states plus a change
 * log, and returns one record per live record. Each record holds its newest version, placed where
 * the record first appears. row() builds a row with only db_host set, and hostsShown() reads
 * db_host back from each returned record, so every case compares host letters. Cases cover merged
 * rows, modification chains with and without log entries, inserts, deletions, log entries naming
 * absent rows, and integers at the ends of the range.
 */
#include "SettingsTestSupport.h"
#include "config/SettingsChangeLog.h"

#include <climits>

namespace {

// rowState 0 is the state the "merged rows" case uses for rows that stand as they are.
PacketRow row(const char *host, int rowState = 0)
{
    PacketRow row { nullSettingsRecord(), rowState };
    row.values[settingsFieldIndex(QStringLiteral("db_host"))] = QString::fromLatin1(host);
    return row;
}

QStringList hostsShown(const QVector<PacketRow> &rows, const QVector<int> &changeLog)
{
    QStringList hosts;
    for (const SettingsRecord &record : latestVersions(rows, changeLog))
        hosts << record[settingsFieldIndex(QStringLiteral("db_host"))].toString();
    return hosts;
}

} // namespace

TEST(SettingsChangeLog, EachRecordShowsItsLatestVersionInItsFirstPlace)
{
    // Change logs read in threes: a row, the row it replaces (0 for none) and a flag, with rows
    // counted from 1. In "modified twice", 2 replaces 1 and 3 replaces 2, so only c is shown.
    const struct {
        const char *what;
        QVector<PacketRow> rows;
        QVector<int> changeLog;
        const char *shown;
    } cases[] = {
        { "merged rows", { row("a"), row("b") }, {}, "a,b" },
        { "modified twice", { row("a", 1), row("b", 8), row("c", 8) }, { 2, 1, 8, 3, 2, 8 }, "c" },
        { "pair listed oldest first", { row("a", 1), row("b", 8) }, { 1, 2, 8 }, "b" },
        { "inserted then modified", { row("a", 4), row("b", 8) }, { 1, 0, 4, 2, 1, 8 }, "b" },
        { "modifications without log", { row("a", 1), row("b", 8), row("c", 8) }, {}, "c" },
        { "inserted beside a merged row", { row("a"), row("b", 4) }, { 2, 0, 4 }, "a,b" },
        { "first record modified after an insert", { row("a", 1), row("b", 4), row("c", 8) },
            { 2, 0, 4, 3, 1, 8 }, "c,b" },
        { "deleted record", { row("a", 2), row("b") }, { 1, 1, 2 }, "b" },
        { "log naming rows that do not exist", { row("a") }, { 5, 1, 8, 2, 0, 4 }, "a" },
        { "log numbers at the ends of the integer range", { row("a", 1), row("b", 8) },
            { INT_MIN, INT_MIN, 8, INT_MAX, 1, 2, 2, INT_MIN, INT_MIN }, "b" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            hostsShown(c.rows, c.changeLog).join(QLatin1Char(',')), QString::fromLatin1(c.shown));
    }
}
