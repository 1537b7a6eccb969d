/*
 * Makes package bytes in memory and puts files on disk for the content tests. Manifest hashes the
 * bytes it is given and packs the result with Zip, so a package must be final before its manifest
 * is made.
 */
#pragma once
// Builds content packages for tests: zip archives written with libzip, and the manifest package that
// lists their hashes.
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/Sha256.h"

namespace contenttest {

struct Entry {
    std::string name;
    std::string data;
    bool symlink = false;
};

inline std::string Zip(const std::vector<Entry>& entries) {
    char path[] = "/tmp/lexigrid-zip-XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    int error = 0;
    // mkstemp has already created an empty file here, which ZIP_TRUNCATE tells libzip to
    // disregard.
    zip_t* archive = zip_open(path, ZIP_TRUNCATE, &error);
    for (const auto& entry : entries) {
        // The last argument leaves ownership with the caller. libzip reads the buffer during
        // zip_close, so entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        // The Unix file mode belongs in the upper 16 bits of the external attributes.
        if (entry.symlink)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    zip_close(archive);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::remove(path);
    return bytes.str();
}

// The manifest package naming each package's hash.
inline std::string Manifest(const std::map<std::string, std::string>& packages) {
    nlohmann::json index = {{"bundles", nlohmann::json::object()}};
    for (const auto& [name, bytes] : packages) index["bundles"][name] = engine::Sha256Hex(bytes);
    return Zip({{"AssetBundleManifest.json", index.dump()}});
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace contenttest
