/*
 * Decides when the in-memory data folder is copied to the browser's storage. FlushIfDue starts a
 * copy on request or after the interval, and FlushNow starts one without asking the clock. The
 * copy itself is asynchronous; a wish that arrives while one runs is noted on the page and comes
 * back through lexigrid_flush_again as a request for the next FlushIfDue.
 */
#include "platform/web/PageStorage.h"

#include <emscripten.h>

namespace platform {

namespace {

bool requested = false;
double lastFlush = 0;

// At most one copy runs; one asked for meanwhile follows it.
// clang-format off
EM_JS(void, lexigrid_flush_storage, (), {
    if (Module.lexigridFlushing) {
        // The running copy may have passed over files written since it began, so another has to
        // follow.
        Module.lexigridFlushAgain = true;
        return;
    }
    Module.lexigridFlushing = true;
    FS.syncfs(false, function(error) {
        Module.lexigridFlushing = false;
        if (error) console.warn("[PageStorage] The data folder could not be stored: " + error);
        Module.lexigridFlushes = (Module.lexigridFlushes || 0) + 1;
        if (Module.lexigridFlushAgain) {
            Module.lexigridFlushAgain = false;
            _lexigrid_flush_again();
        }
    });
});
// clang-format on

}  // namespace

void PageStorage::RequestFlush() { requested = true; }

void PageStorage::FlushIfDue(double now, double seconds) {
    if (!requested && now - lastFlush < seconds) return;
    lastFlush = now;
    FlushNow();
}

void PageStorage::FlushNow() {
    requested = false;
    lexigrid_flush_storage();
}

}  // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void lexigrid_flush_again() { platform::PageStorage::RequestFlush(); }
