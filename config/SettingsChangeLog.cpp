#include "config/SettingsChangeLog.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int deletedBit = 2;
constexpr int modifiedBit = 8;

// Links every version to the one it replaces. A record's versions form a chain
// whose newest link is the version in force.
class VersionChains {
public:
    VersionChains(const QVector<PacketRow> &rows, const QVector<int> &changeLog)
        : m_rows(rows)
        , m_previous(rows.size(), -1)
        , m_replaced(rows.size(), false)
        , m_deleted(rows.size(), false)
        , m_logged(rows.size(), false)
    {
        for (qsizetype i = 0; i + 2 < changeLog.size(); i += 3)
            linkLogged(rowIndex(changeLog[i]), rowIndex(changeLog[i + 1]), changeLog[i + 2]);
        // The rows walked so far, newest last, less those found out of force.
        QVector<int> live;
        for (int row = 0; row < rows.size(); ++row) {
            linkUnlogged(row, live);
            live.append(row);
        }
    }

    QVector<SettingsRecord> latest() const
    {
        // A record keeps the place of its first version.
        const QVector<int> first = firstVersions();
        QVector<std::pair<int, int>> shown; // first version, newest version
        for (int row = 0; row < m_rows.size(); ++row) {
            if (isLive(row))
                shown.append({ first[row], row });
        }
        std::stable_sort(shown.begin(), shown.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
        QVector<SettingsRecord> records;
        for (const auto &[first, row] : shown)
            records.append(m_rows[row].values);
        return records;
    }

private:
    bool valid(int row) const { return row >= 0 && row < m_rows.size(); }
    bool isLive(int row) const { return !m_replaced[row] && !m_deleted[row]; }

    // The log numbers rows from 1; -1 for a number that names no row, so that
    // no arithmetic is done on a number out of range.
    int rowIndex(int number) const
    {
        return number >= 1 && number <= m_rows.size() ? number - 1 : -1;
    }

    void linkLogged(int row, int previous, int kind)
    {
        for (int r : { row, previous }) {
            if (valid(r)) {
                m_logged[r] = true;
                if (kind & deletedBit)
                    m_deleted[r] = true;
            }
        }
        // Versions are appended as they are posted, so of the two rows an entry
        // links the later one is the newer; reading it so also accepts writers
        // that list the pair the other way round.
        if (!(kind & deletedBit) && valid(row) && valid(previous) && row != previous)
            link(std::max(row, previous), std::min(row, previous));
    }

    // A modification the log does not account for replaces the newest version
    // before it that is still in force. Rows only ever die, so those found dead
    // on top of `live` are dropped for good: the walk stays linear.
    void linkUnlogged(int row, QVector<int> &live)
    {
        const int state = m_rows[row].rowState;
        if (state & deletedBit)
            m_deleted[row] = true;
        if (m_logged[row] || !(state & modifiedBit))
            return;
        while (!live.isEmpty() && !isLive(live.last()))
            live.removeLast();
        if (!live.isEmpty())
            link(row, live.last());
    }

    void link(int newer, int older)
    {
        m_previous[newer] = older;
        m_replaced[older] = true;
    }

    // Links always point to an earlier row, whose first version is then known.
    QVector<int> firstVersions() const
    {
        QVector<int> first(m_rows.size());
        for (int row = 0; row < m_rows.size(); ++row)
            first[row] = m_previous[row] >= 0 ? first[m_previous[row]] : row;
        return first;
    }

    const QVector<PacketRow> &m_rows;
    QVector<int> m_previous;
    QVector<bool> m_replaced;
    QVector<bool> m_deleted;
    QVector<bool> m_logged;
};

} // namespace

QVector<SettingsRecord> latestVersions(
    const QVector<PacketRow> &rows, const QVector<int> &changeLog)
{
    return VersionChains(rows, changeLog).latest();
}
