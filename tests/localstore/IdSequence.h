#pragma once

#include <algorithm>

namespace localstore {

// Ids handed out in increasing order. WordPress numbers products, orders and
// media from one sequence (they are all posts) and categories from another.
// Guarded by the store's lock.
class IdSequence {
public:
    explicit IdSequence(int first)
        : m_next(first)
    {
    }

    int next() { return m_next++; }
    // An id chosen by a seed: later ids come after it.
    void reserve(int id) { m_next = std::max(m_next, id + 1); }

private:
    int m_next;
};

} // namespace localstore
