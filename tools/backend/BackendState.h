#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace backend {

// What a test told the backend to do to the next answers of one path.
struct Fault {
    int delayMs = 0;      // wait before answering
    int status = 0;       // non-zero: answer with this status and a short error body
    bool garble = false;  // answer 200 with a body that is not JSON
    int bodyBytes = 0;    // answer 200 with a body of this many spaces
    bool corrupt = false; // answer as usual with one byte of the body changed
    int count = -1;       // how many answers it applies to; -1: until reset
};

// One request as the backend saw it.
struct RecordedRequest {
    std::string method;
    std::string path;
    std::string body;
    double secondsSinceStart = 0;
};

// Everything the backend serves and remembers, shared by its listeners (each answers on its own thread).
class BackendState {
public:
    explicit BackendState(std::filesystem::path configFile, std::filesystem::path contentFolder = {});

    // The folder content packages are served from (GET /content/PATH).
    const std::filesystem::path& contentFolder() const { return contentFolder_; }

    // The remote-configuration document: the file's current content, or what a test set instead.
    std::string ConfigDocument() const;
    void SetConfigDocument(std::string document);

    void Record(RecordedRequest request);
    nlohmann::json Recorded() const;  // array, oldest first
    // Takes the fault for `path` (counting one use), if one is set.
    std::optional<Fault> TakeFault(const std::string& path);
    void SetFault(const std::string& path, Fault fault);
    void Reset();  // no faults, nothing recorded, the config file served again

    // Time since the last request of any listener (idle shut-down).
    std::chrono::steady_clock::duration IdleFor() const;
    double SecondsSinceStart() const;

private:
    mutable std::mutex mutex_;
    std::filesystem::path configFile_;
    std::filesystem::path contentFolder_;
    std::optional<std::string> configOverride_;
    std::vector<RecordedRequest> recorded_;
    std::map<std::string, Fault> faults_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastRequest_ = started_;
};

}  // namespace backend
