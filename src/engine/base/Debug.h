#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log, Warning, Error };

// The program's log. Every line names its source in square brackets, e.g. "[Lexigrid] ...".
// Safe to call from any thread; listeners run on the logging thread, outside the log's lock.
class Debug {
public:
    using Listener = std::function<void(LogType, const std::string&)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogType type, std::string_view message);
    // The message as the log file and the console show it: one line of text whatever it holds. A line
    // break, another control byte or a byte that is not UTF-8 is written as an escape (\n, \r, \xNN), so a
    // value from outside can neither forge a line nor make the log binary. Listeners get the message as is.
    static std::string Escaped(std::string_view message);
    // A line the person at the terminal needs (no display, say): echoed even on a quiet terminal.
    static void Tell(LogType type, std::string_view message);

    // Returns an id for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Appends log lines to path (empty: no file). False, with why in error, when it cannot be opened.
    static bool SetLogFile(const std::filesystem::path& path, std::string* error = nullptr);
    static std::filesystem::path logFile();  // empty when none
    // Echo to stderr (on by default; tests and the CLI may turn it off).
    static void SetEcho(bool echo);
    static bool echo();
    // Lowest level echoed to stderr (file and listeners always get everything).
    static void SetEchoLevel(LogType lowest);
    // Quiet: while a log file keeps the lines, only those told with Tell reach stderr.
    static void SetQuietTerminal(bool quiet);

private:
    static void Write(LogType type, std::string_view message, bool told);
};

const char* ToString(LogType type);

}  // namespace engine
