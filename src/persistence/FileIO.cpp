/*
 * Maps whole-file reads, writes and deletes onto the engine's SafeFile helpers, and adds the error
 * for a file that yields no text.
 */
#include "persistence/FileIO.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include "engine/base/SafeFile.h"

namespace StandardModule {

std::string FileIO::ReadAll(const std::string& path) {
    auto text = engine::SafeFile::ReadOwn(path);
    if (!text) throw std::system_error(ENOENT, std::generic_category(), "Cannot open " + path);
    return std::move(*text);
}

void FileIO::WriteAll(const std::string& path, std::string_view data, bool sync) {
    engine::SafeFile::WriteFresh(path, data, engine::FileAccess::Private, sync);
}

void FileIO::ReplaceAtomically(const std::string& target, std::string_view data) {
    engine::SafeFile::ReplaceOwn(target, data);
}

void FileIO::CopyAtomically(const std::string& source, const std::string& target) {
    // The source is in memory whole before the target is touched, so a failed read leaves the
    // target as it was.
    ReplaceAtomically(target, ReadAll(source));
}

bool FileIO::DeleteIfExists(const std::string& path) { return engine::SafeFile::DeleteIfExists(path); }

}  // namespace StandardModule
