/*
 * Sends each log line to stderr, to an optional file and to the registered listeners, all driven
 * by one mutex-guarded state. A message is escaped once for stderr and the file, while listeners
 * receive the original text. Both outputs are written under the lock, so they hold lines in the
 * same order; listeners run after it is released. The setters take the same lock, so a change
 * applies from the next line on.
 */
#include "engine/base/Debug.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/base/SafeFile.h"

namespace engine {
namespace {

// The mutex guards every other field. A negative file means no log file, and filePath is then
// empty.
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

// Built on first use, so code that logs during static initialisation finds it ready.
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

namespace {

// The length of the well-formed UTF-8 sequence at text[at] of two or more bytes, or 0.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
    // The cast keeps bytes from 0x80 up from turning negative where char is signed, which would
    // break the range tests.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would pass U+10FFFF, so
    // neither is accepted.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // The same two limits for four bytes: F0 90 starts at U+10000, and F4 8F ends at U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else return 0;
    // The length is tested first, so a sequence cut off by the end of the text is never read past
    // it.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = at + 2; i < at + length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    return length;
}

}  // namespace

std::string Debug::Escaped(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (std::size_t i = 0; i < message.size();) {
        const unsigned char c = static_cast<unsigned char>(message[i]);
        if (c >= 0x80) {
            // A valid sequence is copied whole. Otherwise only this one byte is escaped and the
            // scan resumes at the next, so a cut-off E2 82 becomes \xe2\x82.
            if (const std::size_t n = Utf8SequenceAt(message, i)) {
                out.append(message.substr(i, n));
                i += n;
                continue;
            }
        }
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c >= 0x80 || (c < 0x20 && c != '\t') || c == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // High half first: 0xE2 gives 14 and 2, written "e2".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else out += static_cast<char>(c);
        ++i;
    }
    return out;
}

void Debug::Write(LogType type, std::string_view message) { Write(type, message, false); }
void Debug::Tell(LogType type, std::string_view message) { Write(type, message, true); }

void Debug::Write(LogType type, std::string_view message, bool told) {
    std::string line(message);
    const std::string shown = Escaped(message);
    // Filled under the lock and called after it. The mutex is not recursive, so a listener that
    // logs or removes itself would deadlock if called while it is held.
    std::vector<Listener> listeners;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        // Quiet applies only while the file takes the lines; after a failed write, later lines are
        // echoed again. Being told overrides quiet alone, not the echo switch or the level.
        const bool quieted = s.quiet && s.file >= 0 && !s.fileFailed && !told;
        if (s.echo && !quieted && static_cast<int>(type) >= static_cast<int>(s.echoLevel)) {
            std::fprintf(stderr, "%s: %s\n", ToString(type), shown.c_str());
        }
        if (s.file >= 0) {
            try {
                SafeFile::WriteFully(s.file, std::string(ToString(type)) + ": " + shown + '\n', s.filePath);
            } catch (const std::exception& e) {
                // A full disk must not end the program; the line still reaches the listeners.
                if (!s.fileFailed) std::fprintf(stderr, "warning: [Debug] log file: %s\n", e.what());
                // Limits the warning to one per log file. Later lines still try the file, and
                // SetLogFile clears the flag.
                s.fileFailed = true;
            }
        }
        listeners.reserve(s.listeners.size());
        for (auto& entry : s.listeners) listeners.push_back(entry.second);
    }
    // Works on a copy, so a listener removed by another thread meanwhile may still get this line.
    for (auto& listener : listeners) listener(type, line);
}

int Debug::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids count up and are not reused, so an old id cannot remove a newer listener.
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
    // The old file is closed before the new one is tried, so a failed open leaves no log file at
    // all.
    if (s.file >= 0) ::close(s.file);
    s.file = -1;
    s.filePath.clear();
    s.fileFailed = false;
    if (path.empty()) return true;
    // The result is not examined: if the folder is still missing, the open below fails and reports
    // it.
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
