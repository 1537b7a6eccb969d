#include "engine/base/Debug.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/SafeFile.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Debug::Listener>> listeners;
    int nextId = 1;
    int file = -1;  // appended to, one write per line
    std::filesystem::path filePath;
    bool fileFailed = false;
    bool echo = true;
    bool quiet = false;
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

void Debug::Write(LogType type, std::string_view message) { Write(type, message, false); }
void Debug::Tell(LogType type, std::string_view message) { Write(type, message, true); }

void Debug::Write(LogType type, std::string_view message, bool told) {
    std::string line(message);
    std::vector<Listener> listeners;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        const bool quieted = s.quiet && s.file >= 0 && !s.fileFailed && !told;
        if (s.echo && !quieted && static_cast<int>(type) >= static_cast<int>(s.echoLevel)) {
            std::fprintf(stderr, "%s: %s\n", ToString(type), line.c_str());
        }
        if (s.file >= 0) {
            try {
                SafeFile::WriteFully(s.file, std::string(ToString(type)) + ": " + line + '\n', s.filePath);
            } catch (const std::exception& e) {
                // A full disk must not end the program; the line still reaches the listeners.
                if (!s.fileFailed) std::fprintf(stderr, "warning: [Debug] log file: %s\n", e.what());
                s.fileFailed = true;
            }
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

bool Debug::SetLogFile(const std::filesystem::path& path, std::string* error) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file >= 0) ::close(s.file);
    s.file = -1;
    s.filePath.clear();
    s.fileFailed = false;
    if (path.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    try {
        // Private like the rest of the data folder; a link planted at the name is refused.
        s.file = SafeFile::OpenAppend(path, FileAccess::Private);
        s.filePath = path;
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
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

void Debug::SetQuietTerminal(bool quiet) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

void Debug::SetEchoLevel(LogType lowest) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echoLevel = lowest;
}

}  // namespace engine
