#pragma once

class MemTable;
class RestResponse;

// Follows every answer of its response and rebuilds its table from it: one
// row per element of a JSON array, one row for an object, the table's own
// declared fields only. Empty content closes the table.
class ResponseAdapter {
public:
    ResponseAdapter(RestResponse &response, MemTable &table);
    ResponseAdapter(const ResponseAdapter &) = delete;
    ResponseAdapter &operator=(const ResponseAdapter &) = delete;

    RestResponse &response() const { return m_response; }
    MemTable &table() const { return m_table; }

    // Content that is not JSON raises Error("Response content is not valid
    // JSON") and leaves the table as it was.
    void rebuild();

private:
    RestResponse &m_response;
    MemTable &m_table;
};
