#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace localstore {

// The files below wp-content/uploads as the web server serves them: read
// without the store's lock, so that the store can fetch its own pictures over
// HTTP while it handles a request. Thread-safe.
class UploadFiles {
public:
    struct File {
        std::string bytes;
        std::string mimeType;
    };

    void publish(const std::string &path, File file);
    std::optional<File> find(const std::string &path) const;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, File> m_files;
};

} // namespace localstore
