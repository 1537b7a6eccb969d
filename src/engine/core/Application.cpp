#include "engine/core/Application.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <mutex>

#include "BuildInfo.h"
#include "engine/base/Debug.h"
#include "engine/core/ObjectRegistry.h"

namespace engine {
namespace {

std::mutex pathMutex;
std::filesystem::path dataPath;
std::filesystem::path assetRoot;
std::atomic<bool> quitRequested{false};
bool paused = false;
bool focused = true;

std::filesystem::path DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "lexigrid";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "lexigrid";
    return std::filesystem::temp_directory_path() / "lexigrid";
}

std::filesystem::path DefaultAssetsPath() {
    if (const char* env = std::getenv("LEXIGRID_ASSETS"); env && *env) return env;
    return std::filesystem::path(LEXIGRID_SOURCE_ROOT) / "assets";
}

}  // namespace

const std::filesystem::path& Application::persistentDataPath() {
    std::lock_guard lock(pathMutex);
    if (dataPath.empty()) {
        dataPath = DefaultDataPath();
        std::error_code ec;
        std::filesystem::create_directories(dataPath, ec);
    }
    return dataPath;
}

void Application::SetPersistentDataPath(const std::filesystem::path& path) {
    std::lock_guard lock(pathMutex);
    dataPath = path;
    if (dataPath.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dataPath, ec);
}

std::filesystem::path Application::chosenPersistentDataPath() {
    std::lock_guard lock(pathMutex);
    return dataPath;
}

const std::filesystem::path& Application::assetsPath() {
    std::lock_guard lock(pathMutex);
    if (assetRoot.empty()) assetRoot = DefaultAssetsPath();
    return assetRoot;
}

void Application::SetAssetsPath(const std::filesystem::path& path) {
    std::lock_guard lock(pathMutex);
    assetRoot = path;
}

std::string Application::version() { return LEXIGRID_VERSION; }
std::string Application::productName() { return "Lexigrid"; }
std::string Application::identifier() { return "org.lexigrid.game"; }
std::string Application::platform() { return "Linux"; }

std::string Application::systemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string v(value);
        if (v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0) return "en";
        return v.substr(0, v.find_first_of("_.@"));
    }
    return "en";
}

std::string Application::deviceModel() {
    utsname u{};
    if (uname(&u) != 0) return "Linux PC";
    return std::string(u.sysname) + " " + u.machine;
}

void Application::OpenLogFile() {
    const std::filesystem::path folder = persistentDataPath();
    const std::filesystem::path log = folder / "lexigrid.log";
    std::error_code ec;
    if (std::filesystem::exists(log, ec)) std::filesystem::rename(log, folder / "lexigrid-prev.log", ec);
    Debug::SetLogFile(log);
}

void Application::Quit() { quitRequested = true; }
bool Application::IsQuitRequested() { return quitRequested; }
void Application::ResetQuitRequest() { quitRequested = false; }

void Application::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    ObjectRegistry::Instance().BroadcastPause(value);
    pauseChanged().Invoke(value);
}

Event<bool>& Application::pauseChanged() {
    static Event<bool>* event = new Event<bool>;
    return *event;
}

bool Application::isPaused() { return paused; }
void Application::ResetPauseState() {
    paused = false;
    focused = true;
}

void Application::SetFocused(bool value) {
    if (focused == value) return;
    focused = value;
    focusChanged().Invoke(value);
}

bool Application::isFocused() { return focused; }

Event<bool>& Application::focusChanged() {
    static Event<bool>* event = new Event<bool>;
    return *event;
}

}  // namespace engine
