#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/core/SceneManager.h"

namespace engine {

class IPlatform;

// Runs the engine without a window: a fresh engine state, a manual clock, a private data folder and a
// record of every log line. Tests make one per test (one at a time); its destructor waits for running
// jobs, unloads every scene (OnDestroy runs) and restores the engine to a fresh state, so declare it
// after any test state its objects still touch.
//
//     HeadlessHost host;
//     host.Boot("Main", [](Scene&) { GameObject::Create("Board")->AddComponent<Board>(); });
//     host.Step(10);                       // ten frames of 1/60 s
//     host.RunFor(2.0);                    // two seconds of frames
//     EXPECT_TRUE(host.HasLog("[Board] ready"));
class HeadlessHost {
public:
    struct Options {
        bool manualClock = true;
        bool temporaryDataFolder = true;  // removed again by the destructor
        bool echoLog = false;             // also print log lines to stderr
        double frameSeconds = 1.0 / 60;   // clock advance per Step
    };
    struct LogLine {
        LogType type;
        std::string text;
    };

    HeadlessHost();
    explicit HeadlessHost(Options options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Loads a scene as the only one (between frames: active at once).
    Scene* Boot(const std::string& name, SceneManager::Builder builder);
    Scene* Boot(const std::string& name);  // a scene added with SceneManager::AddScene

    // Each frame: the manual clock advances by frameSeconds, then one frame runs.
    void Step(int frames = 1);
    // Frames until `seconds` of clock time have passed.
    void RunFor(double seconds);
    // Steps until `condition` holds (checked before each frame); false if maxFrames ran out first.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 600);
    // Moves the manual clock without running a frame.
    void Advance(double seconds);
    void SetFrameSeconds(double seconds) { options_.frameSeconds = seconds; }
    double frameSeconds() const { return options_.frameSeconds; }

    void SetPlatform(IPlatform* platform);
    void Pause(bool paused);  // as the platform would on going to the background
    void Quit();              // OnApplicationQuit, then every scene unloads

    std::vector<LogLine> logs() const;
    bool HasLog(std::string_view substring) const;
    int CountLogs(std::string_view substring) const;
    // Warnings and errors only, as text.
    std::vector<std::string> problems() const;
    void ClearLogs();

    const std::filesystem::path& dataPath() const { return dataPath_; }

private:
    Options options_;
    std::filesystem::path dataPath_;
    std::filesystem::path previousDataPath_;
    bool previousEcho_ = true;
    int listenerId_ = 0;
    // Shared with the log listener: another thread may still be inside it while the host goes away.
    struct LogStore {
        std::mutex mutex;
        std::vector<LogLine> lines;
    };
    std::shared_ptr<LogStore> logs_ = std::make_shared<LogStore>();
};

}  // namespace engine
