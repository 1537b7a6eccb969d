/*
 * Passes whole-file operations to the engine's file helpers, asking for private access on each
 * write. A copy reads the whole source into memory before the target is touched, so a failed read
 * leaves the target as it was.
 */
#include "persistence/FileIO.h"

#include "engine/base/SafeFile.h"

namespace StandardModule {

std::string FileIO::ReadAll(const std::string& path) { return engine::SafeFile::ReadAll(path); }

void FileIO::WriteAll(const std::string& path, std::string_view data, bool sync) {
    engine::SafeFile::WriteFresh(path, data, engine::FileAccess::Private, sync);
}

void FileIO::ReplaceAtomically(const std::string& target, std::string_view data) {
    engine::OutputFile::WriteAll(target, data, engine::FileAccess::Private);
}

void FileIO::CopyAtomically(const std::string& source, const std::string& target) {
    ReplaceAtomically(target, ReadAll(source));
}

bool FileIO::DeleteIfExists(const std::string& path) { return engine::SafeFile::DeleteIfExists(path); }

}  // namespace StandardModule
