#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// Who may read a file the program creates: Shared follows the umask (0666 minus the umask, as any Unix
// tool makes its output), Private is the owner alone (0600: everything in the data folder).
enum class FileAccess { Shared, Private };

// Where a file is: a name the user gave may be a link, a device or a FIFO and is treated as such (Anywhere);
// a name in the program's own data folder is a regular file or nothing (OwnFolder). There a link is never
// followed (what it leads to stays untouched), a FIFO or device is never opened for use (so never waited
// on), a folder never taken for a file: each is refused with a std::system_error of RefusedCategory()
// whose text names the path and what stands there.
enum class FilePlace { Anywhere, OwnFolder };

// A file being written, chosen by what its name is:
// - "-" is standard output;
// - a name that is (or whose symlinks lead to) a device, a FIFO or a terminal is written straight into;
// - anything else is a regular file: the bytes go to a temporary sibling with a unique name, created
//   exclusively, and Commit renames it over the target (which keeps its mode), so that a crash or a
//   second writer leaves the old or the new content, never a mix. A symlink is resolved first: the file
//   it leads to is replaced, the link stays.
// In FilePlace::OwnFolder only the last case is taken: anything but a regular file at the name is refused,
// and a link planted there after the check is replaced by the rename, never written through.
// Every failure (open, write, flush, close, rename) throws std::system_error naming the path. A file
// dropped without Commit leaves its target as it was and removes its temporary file, and so does a run
// interrupted by a signal (TemporaryFiles).
class OutputFile {
public:
    static constexpr const char* kStandardOutput = "-";

    explicit OutputFile(const std::filesystem::path& path, FileAccess access = FileAccess::Shared,
                        FilePlace place = FilePlace::Anywhere);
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
                         FileAccess access = FileAccess::Shared, FilePlace place = FilePlace::Anywhere);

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
    // A descriptor appending to path, created with access if missing; anything but a regular file at path
    // (a link, a FIFO, a folder) is refused, without waiting on it.
    static int OpenAppend(const std::string& path, FileAccess access);
    // Writes all of data to fd (retrying short writes); what names the file in the error.
    static void WriteFully(int fd, std::string_view data, const std::string& what);
    static std::string ReadAll(const std::string& path);

    // The data folder's own files (FilePlace::OwnFolder). The whole of path, or none when nothing is there.
    static std::optional<std::string> ReadOwn(const std::string& path);
    // Replaces path atomically with data, private to the player.
    static void ReplaceOwn(const std::string& path, std::string_view data);
    // Throws the refusal unless path is missing or a regular file (for files another library opens).
    static void CheckOwn(const std::string& path);
    // CheckOwn, then creates path empty and private when missing (so that a library opening it later
    // finds it with the right mode).
    static void PrepareOwn(const std::string& path);
    // Renames what stands at path (a link itself, never what it leads to) to the first free PATH.TAG-N,
    // replacing nothing; the new name, or none (errno says why) when it cannot.
    static std::optional<std::string> MoveAside(const std::string& path, std::string_view tag);
    // "a link", "a FIFO", "a folder"... for the st_mode of what stands at a name.
    static const char* KindOf(unsigned mode);
    // The category of every refusal above.
    static const std::error_category& RefusedCategory();

    // Removes path; false when there was nothing to remove.
    static bool DeleteIfExists(const std::string& path);
    // Creates folder if missing, the folder itself private (0700) and the ones above it as usual.
    // Throws when it cannot be made or stands there as something else.
    static void CreatePrivateFolder(const std::filesystem::path& folder);
    // The mode bits a new Shared file gets (0666 minus the process umask).
    static unsigned SharedMode();
};

}  // namespace engine
