// The change-log walk on made-up packets, checked against the plain walk: each
// unlogged modification searched for backwards, each chain followed to its
// start. Rows are numbered by their db_host, so any difference shows.
//
// Input: a row count, then each row's RowState, then the log's numbers, one
// byte each; the top four byte values stand for the ends of the int range.

#include "config/SettingsChangeLog.h"

#include <QList>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace {

// RowState bits as the reference walk reads them: 2 marks a row deleted, 8 modified.
constexpr int deletedBit = 2;
constexpr int modifiedBit = 8;

// Bytes 0xFC to 0xFF give the int extremes and -1; any other byte gives byte % 40 - 2, from -2 to
// 37, e.g. 5 → 3. So both in-range and out-of-range row numbers occur.
int logNumber(std::uint8_t byte)
{
    static const int extremes[] = { INT_MIN, INT_MIN + 1, INT_MAX, -1 };
    return byte >= 0xFC ? extremes[byte - 0xFC] : int(byte % 40) - 2;
}

// Reference walk: the log is read as (row, before, kind) triples of 1-based numbers. A
// non-deleting triple links the higher row to the lower one. Each modified row the log never named
// links back to the nearest live earlier row. Live rows are then listed in the order of their
// chain's first row.
QVector<SettingsRecord> plainLatestVersions(
    const QVector<PacketRow> &rows, const QVector<int> &changeLog)
{
    const qsizetype n = rows.size();
    QVector<int> previous(n, -1);
    QVector<bool> replaced(n, false), deleted(n, false), logged(n, false);
    // Maps a 1-based number to an index, or -1 for 0, negatives and numbers past n.
    const auto index = [n](int number) {
        return number >= 1 && number <= n ? number - 1 : -1;
    };
    const auto live = [&](int r) {
        return !replaced[r] && !deleted[r];
    };
    const auto link = [&](int newer, int older) {
        previous[newer] = older;
        replaced[older] = true;
    };
    // A trailing incomplete triple is ignored.
    for (qsizetype i = 0; i + 2 < changeLog.size(); i += 3) {
        const int row = index(changeLog[i]), before = index(changeLog[i + 1]);
        const int kind = changeLog[i + 2];
        for (int r : { row, before }) {
            if (r >= 0) {
                logged[r] = true;
                deleted[r] = deleted[r] || (kind & deletedBit);
            }
        }
        // Example: triple (5, 3, 0) links index 4 to index 2 and marks index 2 replaced.
        if (!(kind & deletedBit) && row >= 0 && before >= 0 && row != before)
            link(std::max(row, before), std::min(row, before));
    }
    // Rows are visited in order, so each earlier row's own deleted state is applied before a later
    // row searches back for a live row.
    for (int row = 0; row < n; ++row) {
        deleted[row] = deleted[row] || (rows[row].rowState & deletedBit);
        if (logged[row] || !(rows[row].rowState & modifiedBit))
            continue;
        for (int before = row - 1; before >= 0; --before) {
            if (live(before)) {
                link(row, before);
                break;
            }
        }
    }
    QVector<std::pair<int, int>> shown;
    for (int row = 0; row < n; ++row) {
        // Every link points to a smaller index, so this walk always ends at the chain's first row.
        int first = row;
        while (previous[first] >= 0)
            first = previous[first];
        if (live(row))
            shown.append({ first, row });
    }
    // Stable, so rows whose chains start at the same row keep their row order.
    std::stable_sort(
        shown.begin(), shown.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QVector<SettingsRecord> records;
    for (const auto &[first, row] : shown)
        records.append(rows[row].values);
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // At most 47 rows, and never more than there are bytes after the count.
    const std::size_t count = std::min<std::size_t>(data[0] % 48, size - 1);
    const int host = settingsFieldIndex(QStringLiteral("db_host"));
    QVector<PacketRow> rows;
    for (std::size_t i = 0; i < count; ++i) {
        // The low four bits of the state byte cover both the deleted and modified bits.
        PacketRow row { nullSettingsRecord(), data[1 + i] & 15 };
        // The 1-based row number as db_host makes every record distinct, so a wrong pick shows as
        // a difference.
        row.values[host] = QString::number(i + 1);
        rows.append(row);
    }
    QVector<int> changeLog;
    for (std::size_t i = 1 + count; i < size; ++i)
        changeLog.append(logNumber(data[i]));

    // Aborting makes the fuzzer report the input.
    if (latestVersions(rows, changeLog) != plainLatestVersions(rows, changeLog))
        std::abort();
    return 0;
}
