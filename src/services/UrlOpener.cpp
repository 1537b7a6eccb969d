/*
 * Hands web and mail addresses to a handler outside the game, or only logs them, depending on
 * which opener is installed in the shared slot. Both openers first put the address through the
 * same check and return false with a warning if it fails. After that, the desktop build starts a
 * separate program with the address as its argument, while the browser build calls into the page's
 * script.
 */
#include "services/UrlOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "engine/base/AsciiCase.h"
#include "engine/base/Debug.h"

extern char** environ;

namespace services {

using Slot = ServiceInstance<UrlOpener, XdgUrlOpener>;
std::shared_ptr<UrlOpener> UrlOpener::Instance() { return Slot::Get(); }
void UrlOpener::SetInstance(std::shared_ptr<UrlOpener> opener) { Slot::Set(std::move(opener)); }

bool UrlOpener::IsAllowed(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (engine::AsciiLower(url[i]) != prefix[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://") && !startsWith("mailto:")) return false;
    // Read as unsigned so that UTF-8 bytes from 0x80 up pass; as negative signed chars they would
    // compare below the space and be refused.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

#ifdef __EMSCRIPTEN__
// In the browser the page opens the address in a new tab, cut off from the game's page.
// clang-format off
EM_JS(void, lexigrid_open_url, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
// clang-format on
#endif

bool XdgUrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        engine::Debug::LogWarning("[UrlOpener] Not opening \"" + url + "\": only http, https and mailto addresses.");
        return false;
    }
#ifdef __EMSCRIPTEN__
    lexigrid_open_url(url.c_str());
#else
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The address is one argument of the program itself: no shell ever reads it.
    char* const argv[] = {const_cast<char*>(program_.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = -1;
    // Searches PATH for the program and returns the error number directly rather than through
    // errno.
    const int rc = posix_spawnp(&pid, program_.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        engine::Debug::LogWarning("[UrlOpener] Could not start " + program_ + " for " + url);
        return false;
    }
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // reaped without holding up the game
#endif
    // True means only that the address was handed over: the handler's exit status is discarded.
    engine::Debug::Log("[UrlOpener] Opening " + url);
    return true;
}

bool LoggedUrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        engine::Debug::LogWarning("[UrlOpener] Not opening \"" + url + "\": only http, https and mailto addresses.");
        return false;
    }
    engine::Debug::Log("[UrlOpener] Would open " + url + " (no outside program is started here)");
    return true;
}

}  // namespace services
