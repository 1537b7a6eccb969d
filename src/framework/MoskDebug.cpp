/*
 * Listens to the engine's log and splits lines by thread: main-thread lines go straight to
 * LogReceived, others pass through a bounded queue on the dispatcher and reach LogReceived later.
 * One shared Relay holds the listener id, the main thread's id, the last relayed line and the
 * counters. A thread-local flag breaks the loop that would arise if relaying a line logged
 * another.
 */
#include "framework/MoskDebug.h"

#include <mutex>
#include <thread>

#include "framework/MainThreadDispatcher.h"
#include "services/CrashReportLog.h"

namespace StandardModule {
namespace {

struct Relay {
    std::mutex mutex;
    int listener = 0;
    std::thread::id mainThread;
    std::string lastRelayed;
    std::atomic<int> queued{0};
    std::atomic<int> dropped{0};
};

// Allocated once and not freed, so a line logged while statics are being destroyed still finds a
// live mutex.
Relay& R() {
    static Relay* relay = new Relay;
    return *relay;
}

// Set while this thread is inside the relay: what it logs there is not relayed again.
thread_local bool insideRelay = false;

// Clears the flag on scope exit, also when a relay call throws; a flag left set would silence this
// thread's lines for good.
struct Inside {
    Inside() { insideRelay = true; }
    ~Inside() { insideRelay = false; }
};

}  // namespace

void MoskDebug::Register() {
    Relay& r = R();
    std::lock_guard lock(r.mutex);
    if (r.listener) return;
    r.mainThread = std::this_thread::get_id();
    r.listener = engine::Debug::AddListener([](engine::LogType type, const std::string& line) {
        if (insideRelay) return;
        // The answer is copied out and the lock released before relaying, because LogReceived
        // locks the same non-recursive mutex.
        bool onMain;
        {
            std::lock_guard lock(R().mutex);
            onMain = std::this_thread::get_id() == R().mainThread;
        }
        if (onMain) LogReceived(line, "", type);
        else LogReceivedThreaded(line, "", type);
    });
}

void MoskDebug::Unregister() {
    Relay& r = R();
    std::lock_guard lock(r.mutex);
    if (r.listener) engine::Debug::RemoveListener(r.listener);
    r.listener = 0;
}

void MoskDebug::LogReceived(const std::string& msg, const std::string& stackTrace, engine::LogType type) {
    if (insideRelay) return;
    Inside inside;
    {
        std::lock_guard lock(R().mutex);
        R().lastRelayed = msg;
    }
    switch (type) {
        case engine::LogType::Error:
            LogError(msg, stackTrace);
            break;
        case engine::LogType::Warning:
            LogWarning(msg, stackTrace);
            break;
        case engine::LogType::Log:
            Log(msg, stackTrace);
            break;
    }
}

void MoskDebug::LogReceivedThreaded(const std::string& msg, const std::string& stackTrace, engine::LogType type) {
    {
        std::lock_guard lock(R().mutex);
        if (msg == R().lastRelayed) return;  // the main-thread listener had it already
    }
    // Reserves a slot first and tests the count from before. With 255 waiting the line becomes the
    // 256th; with 256 waiting the reservation is undone and the line counted as dropped.
    if (R().queued.fetch_add(1) >= kMaxQueued) {
        R().queued.fetch_sub(1);
        R().dropped.fetch_add(1);
        return;
    }
    Utils::MainThreadDispatcher::Enqueue([msg, stackTrace, type] {
        // The slot is given back before relaying, so a throwing relay cannot leak it.
        R().queued.fetch_sub(1);
        LogReceived(msg, stackTrace, type);
    });
}

void MoskDebug::Log(const std::string& msg, const std::string& stackTrace) {
    CrashReportLog::LogLine(msg + "\n" + stackTrace);
}

void MoskDebug::LogWarning(const std::string& msg, const std::string& stackTrace) {
    CrashReportLog::LogLine("[W] " + msg + "\n" + stackTrace);
}

void MoskDebug::LogError(const std::string& msg, const std::string& stackTrace) {
    CrashReportLog::LogLine("[E] " + msg + "\n" + stackTrace);
}

int MoskDebug::droppedCount() { return R().dropped.load(); }

}  // namespace StandardModule
