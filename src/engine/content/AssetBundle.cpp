/*
 * Unpacks a zip archive into a map from asset name to content. FromFile reads the file and hands
 * its bytes to FromBytes, which checks an entry's path, type, name and size before it reads the
 * content. The first problem sets why and drops the whole package, so a caller gets a complete
 * bundle or none. Lookups afterwards use the map alone, since the archive is closed by then. In
 * the browser build FromBytes refuses every package.
 */
#include "engine/content/AssetBundle.h"

#include <sys/stat.h>
#ifndef __EMSCRIPTEN__
#include <zip.h>
#endif

#include <fstream>
#include <set>
#include <sstream>

namespace engine {

#ifndef __EMSCRIPTEN__
namespace {

// Closes the archive without writing anything back, and frees the source that the archive took
// over when it opened.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

bool IsSymbolicLink(zip_t* archive, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return false;
    // Zip entries made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 gives mode
    // 0xA1FF, whose type bits 0xA000 mean a link. For other systems these bits have no such
    // meaning.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Allocates the declared size at once, so the caller must have held size against the cap first.
// Fewer bytes than declared count as a failure.
std::optional<std::string> ReadEntry(zip_t* archive, zip_uint64_t index, zip_uint64_t size) {
    zip_file_t* file = zip_fopen_index(archive, index, 0);
    if (!file) return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    // An empty entry is not read at all and gives an empty string, which differs from the nullopt
    // of a failure.
    const zip_int64_t read = size ? zip_fread(file, bytes.data(), size) : 0;
    zip_fclose(file);
    if (read < 0 || static_cast<zip_uint64_t>(read) != size) return std::nullopt;
    return bytes;
}

}  // namespace
#endif

std::string AssetBundle::AssetNameOf(std::string_view entryPath) {
    const size_t slash = entryPath.rfind('/');
    std::string_view file = slash == std::string_view::npos ? entryPath : entryPath.substr(slash + 1);
    const size_t dot = file.rfind('.');
    // Just the last extension goes, so "Level/a.b.txt" gives "a.b". A leading dot does not start
    // an extension: ".txt" stays whole.
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

std::string AssetBundle::CheckEntryPath(std::string_view path) {
    if (path.empty()) return "an entry without a name";
    if (path.front() == '/') return "an absolute path";
    if (path.find('\\') != std::string_view::npos) return "a backslash";
    if (path.find('\0') != std::string_view::npos) return "a NUL byte";
    if (path.size() >= 2 && path[1] == ':') return "a drive letter";
    size_t start = 0;
    // Walks the parts between slashes; min turns the npos of the last part into the end of the
    // path. Whole parts are compared, so "a/../b" and "a/.." are refused while "a..b" passes.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return "a \"..\" part";
        start = end + 1;
    }
    return {};
}

#ifdef __EMSCRIPTEN__
// The browser build has no zip reader yet: a package is refused, and the game keeps its built-in content.
std::shared_ptr<AssetBundle> AssetBundle::FromBytes(std::string_view, std::string& why) {
    why = "content packages are not read in the browser";
    return nullptr;
}
#else
std::shared_ptr<AssetBundle> AssetBundle::FromBytes(std::string_view bytes, std::string& why) {
    if (bytes.size() > kMaxArchiveBytes) {
        why = "the archive is larger than " + std::to_string(kMaxArchiveBytes) + " bytes";
        return nullptr;
    }
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It is borrowed, not copied, so bytes must stay
    // valid until the archive is closed, which happens before this function returns.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        // The message is copied into why before zip_error_fini releases the memory it may live in.
        why = zip_error_strerror(&error);
        zip_error_fini(&error);
        return nullptr;
    }
    Archive archive(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) {
        why = std::string("not a zip archive: ") + zip_error_strerror(&error);
        // The archive takes over the source only when opening succeeds, so here it must be freed
        // by hand.
        zip_source_free(source);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0 || static_cast<size_t>(count) > kMaxEntries) {
        why = "too many entries";
        return nullptr;
    }
    auto bundle = std::shared_ptr<AssetBundle>(new AssetBundle());
    std::set<std::string, std::less<>> paths;
    size_t expanded = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The valid flags tell which fields libzip filled in; name must not be read without its
        // flag.
        if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            why = "an unreadable entry";
            return nullptr;
        }
        const std::string path = stat.name;
        if (auto problem = CheckEntryPath(path); !problem.empty()) {
            why = "entry \"" + path + "\" has " + problem;
            return nullptr;
        }
        if (IsSymbolicLink(archive.get(), i)) {
            why = "entry \"" + path + "\" is a symbolic link";
            return nullptr;
        }
        if (!paths.insert(path).second) {
            why = "entry \"" + path + "\" occurs twice";
            return nullptr;
        }
        // Folder entries have passed the path checks by now but hold no asset.
        if (path.back() == '/') continue;  // a folder
        const std::string name = AssetNameOf(path);
        // Different paths can still meet in one asset name: "Level/A.txt" and "Other/A.json" both
        // give "A".
        if (bundle->assets_.count(name)) {
            why = "asset \"" + name + "\" occurs twice";
            return nullptr;
        }
        // Compares with the room left instead of adding, so a huge declared size cannot overflow
        // the sum. The subtraction cannot wrap because expanded never passes the cap. With 40 MiB
        // unpacked, 24 MiB remain and a 25 MiB entry is refused.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > kMaxExpandedBytes - expanded) {
            why = "the assets expand beyond " + std::to_string(kMaxExpandedBytes) + " bytes";
            return nullptr;
        }
        expanded += static_cast<size_t>(stat.size);
        auto content = ReadEntry(archive.get(), i, stat.size);
        if (!content) {
            why = "entry \"" + path + "\" cannot be read";
            return nullptr;
        }
        bundle->assets_.emplace(name, std::move(*content));
    }
    return bundle;
}
#endif

std::shared_ptr<AssetBundle> AssetBundle::FromFile(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot open " + path;
        return nullptr;
    }
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which would turn into a huge size_t without the clamp.
    const auto size = static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0));
    // Tested here as well as in FromBytes, so that no buffer is allocated for an oversized file.
    if (size > kMaxArchiveBytes) {
        why = "the archive is larger than " + std::to_string(kMaxArchiveBytes) + " bytes";
        return nullptr;
    }
    in.seekg(0);
    std::string bytes(size, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    return FromBytes(bytes, why);
}

// The map's std::less<> comparator lets a string_view be looked up without building a std::string.
bool AssetBundle::Contains(std::string_view assetName) const { return assets_.find(assetName) != assets_.end(); }

std::optional<std::string> AssetBundle::LoadText(std::string_view assetName) const {
    auto it = assets_.find(assetName);
    if (it == assets_.end()) return std::nullopt;
    return it->second;
}

// The names come out in the map's sorted order.
std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : assets_) names.push_back(name);
    return names;
}

}  // namespace engine
