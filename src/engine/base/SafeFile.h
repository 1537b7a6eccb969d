#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Who may read a file the program creates: Shared follows the umask (0666 minus the umask, as any Unix
// tool makes its output), Private is the owner alone (0600: everything in the data folder).
enum class FileAccess { Shared, Private };

// A file being written, chosen by what its name is:
// - "-" is standard output;
// - a name that is (or whose symlinks lead to) a device, a FIFO or a terminal is written straight into;
// - anything else is a regular file: the bytes go to a temporary sibling with a unique name, created
//   exclusively, and Commit renames it over the target (which keeps its mode), so that a crash or a
//   second writer leaves the old or the new content, never a mix. A symlink is resolved first: the file
//   it leads to is replaced, the link stays.
// Every failure (open, write, flush, close, rename) throws std::system_error naming the path. A file
// dropped without Commit leaves its target as it was and removes its temporary file, and so does a run
// interrupted by a signal (TemporaryFiles).
class OutputFile {
public:
    static constexpr const char* kStandardOutput = "-";

    explicit OutputFile(const std::filesystem::path& path, FileAccess access = FileAccess::Shared);
    ~OutputFile();
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view bytes);
    // Writes out what is buffered and makes it durable, then puts the file in place. Once only.
    void Commit();

    // The file the bytes end up in (symlinks resolved; "-" for standard output).
    const std::string& target() const { return target_; }
    // True when Commit replaces a regular file in one rename.
    bool replacesAtomically() const { return !temp_.empty(); }

    // The whole of bytes to path, as above.
    static void WriteAll(const std::filesystem::path& path, std::string_view bytes,
                         FileAccess access = FileAccess::Shared);

private:
    void Flush();
    void Abandon() noexcept;

    int fd_ = -1;
    bool ownsFd_ = false;
    bool committed_ = false;
    std::string target_;
    std::string temp_;     // empty when written straight
    int tempTicket_ = -1;  // TemporaryFiles' ticket of temp_
    std::string buffer_;
};

// Opens for names that are not ours to vary: the fixed temporary names of stored formats and appended
// logs. None of them follows a symlink at the name, so a link planted there cannot send our bytes out
// of the folder. Failures throw std::system_error naming the path.
class SafeFile {
public:
    // Removes whatever stands at path (file or link, never a folder), creates it exclusively without
    // following links and writes data; sync makes it durable before returning.
    static void WriteFresh(const std::string& path, std::string_view data, FileAccess access, bool sync);
    // A descriptor appending to path, created with access if missing; a symlink at path is refused.
    static int OpenAppend(const std::string& path, FileAccess access);
    // Writes all of data to fd (retrying short writes); what names the file in the error.
    static void WriteFully(int fd, std::string_view data, const std::string& what);
    static std::string ReadAll(const std::string& path);
    // Removes path; false when there was nothing to remove.
    static bool DeleteIfExists(const std::string& path);
    // Creates folder if missing, the folder itself private (0700) and the ones above it as usual.
    // Throws when it cannot be made or stands there as something else.
    static void CreatePrivateFolder(const std::filesystem::path& folder);
    // The mode bits a new Shared file gets (0666 minus the process umask).
    static unsigned SharedMode();
};

}  // namespace engine
