#pragma once
#include <atomic>
#include <string>

#include "engine/base/Debug.h"

namespace StandardModule {

// Relays the engine's log to the crash reporter's log lines. Lines logged on the main thread are relayed
// at once; lines from other threads are queued to the main thread (at most kMaxQueued waiting; a burst
// beyond that is dropped and counted). A line logged while the relay itself runs on that thread (the
// crash reporter logging a failure) is not relayed again.
class MoskDebug {
public:
    static constexpr int kMaxQueued = 256;

    // The calling thread is taken as the main thread. A second call changes nothing.
    static void Register();
    static void Unregister();

    static void LogReceived(const std::string& msg, const std::string& stackTrace, engine::LogType type);
    static void LogReceivedThreaded(const std::string& msg, const std::string& stackTrace, engine::LogType type);
    static void Log(const std::string& msg, const std::string& stackTrace);
    static void LogWarning(const std::string& msg, const std::string& stackTrace);
    static void LogError(const std::string& msg, const std::string& stackTrace);

    static int droppedCount();
};

}  // namespace StandardModule
