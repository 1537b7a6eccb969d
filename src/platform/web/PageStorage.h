#pragma once

namespace platform {

// The data folder kept in the page's IndexedDB (IDBFS, mounted and loaded by the page before start-up).
// Writes land in memory first; Flush copies them to IndexedDB, one copy at a time.
struct PageStorage {
    // Asks for a copy at the next FlushIfDue (after a save point, when the page goes to the background).
    static void RequestFlush();
    // Copies when asked for or when `seconds` passed since the last copy; call once per frame.
    static void FlushIfDue(double now, double seconds = 1.0);
    // Copies now (the page is being hidden, and may not come back).
    static void FlushNow();
};

}  // namespace platform
