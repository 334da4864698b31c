/*
 * Keeps published upload files by path behind a mutex. publish replaces any file at the same path,
 * and find returns a copy of the entry, or nullopt.
 */
#include "localstore/UploadFiles.h"

namespace localstore {

void UploadFiles::publish(const std::string &path, File file)
{
    const std::lock_guard lock(m_mutex);
    m_files[path] = std::move(file);
}

std::optional<UploadFiles::File> UploadFiles::find(const std::string &path) const
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_files.find(path);
    return found == m_files.end() ? std::nullopt : std::optional(found->second);
}

} // namespace localstore
