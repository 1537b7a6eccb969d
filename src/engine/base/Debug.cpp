#include "engine/base/Debug.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Debug::Listener>> listeners;
    int nextId = 1;
    std::ofstream file;
    std::filesystem::path filePath;
    bool echo = true;
    LogType echoLevel = LogType::Log;
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogType type) {
    switch (type) {
        case LogType::Log:
            return "info";
        case LogType::Warning:
            return "warning";
        case LogType::Error:
            return "error";
    }
    return "info";
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

void Debug::Write(LogType type, std::string_view message) {
    std::string line(message);
    std::vector<Listener> listeners;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        if (s.echo && static_cast<int>(type) >= static_cast<int>(s.echoLevel)) {
            std::fprintf(stderr, "%s: %s\n", ToString(type), line.c_str());
        }
        if (s.file.is_open()) {
            s.file << ToString(type) << ": " << line << '\n';
            s.file.flush();
        }
        listeners.reserve(s.listeners.size());
        for (auto& entry : s.listeners) listeners.push_back(entry.second);
    }
    for (auto& listener : listeners) listener(type, line);
}

int Debug::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Debug::RemoveListener(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

void Debug::SetLogFile(const std::filesystem::path& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file.is_open()) s.file.close();
    s.filePath.clear();
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    s.file.open(path, std::ios::app);
    if (s.file.is_open()) s.filePath = path;
}

std::filesystem::path Debug::logFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.filePath;
}

void Debug::SetEcho(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

bool Debug::echo() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return s.echo;
}

void Debug::SetEchoLevel(LogType lowest) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echoLevel = lowest;
}

}  // namespace engine
