/*
 * Isolates each persistence test in its own random folder and records what the tested code logs
 * and reports. SetUp redirects the data path, installs the two recorders and then resets the file
 * locks, save queue and disk space query, which are static and would carry over from the test
 * before. TearDown detaches the recorders before the folder goes. Captured entries are added and
 * read under a mutex.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "persistence/FileIO.h"
#include "persistence/FileSave.h"
#include "persistence/FileSerializer.h"
#include "services/CrashReporter.h"

// Captures what the layer reports to the crash reporter.
class RecordingReporter : public services::CrashReporter {
public:
    void SetCustomKey(std::string_view, std::string_view) override {}
    void Log(std::string_view) override {}
    void RecordNonFatal(std::string_view message, std::string_view) override {
        std::lock_guard lock(mutex);
        reports.emplace_back(message);
    }
    // Hands out a copy made under the lock, so a test can walk it while other threads still
    // report.
    std::vector<std::string> Reports() {
        std::lock_guard lock(mutex);
        return reports;
    }
    std::mutex mutex;
    std::vector<std::string> reports;
};

// A fresh data folder per test, the real deployment keys, the reporter and the log captured.
class PersistenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        // Two random numbers in the name keep test processes running at the same time out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("lexigrid-persistence-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir);
        engine::Debug::SetEcho(false);
        reporter = std::make_shared<RecordingReporter>();
        services::CrashReporter::SetInstance(reporter);
        // The callback captures this fixture, so it must be removed in TearDown, before the
        // fixture is destroyed.
        listener = engine::Debug::AddListener([this](engine::LogType type, const std::string& line) {
            std::lock_guard lock(logMutex);
            logs.emplace_back(type, line);
        });
        StandardModule::FileSerializer::FileLocks().Reset();
        StandardModule::FileSave::ClearSaveQueue();
        StandardModule::FileSave::SetFreeDiskSpaceQuery(nullptr);
    }

    void TearDown() override {
        engine::Debug::RemoveListener(listener);
        services::CrashReporter::SetInstance(nullptr);
        StandardModule::FileSave::SetFreeDiskSpaceQuery(nullptr);
        // Closed before the folder is removed, so the store is not left open on files that are
        // gone.
        engine::PlayerPrefs::Close();
        std::error_code ec;
        // The error code overload keeps a failed deletion from throwing out of TearDown.
        std::filesystem::remove_all(dir, ec);
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Read(const std::string& path) const { return StandardModule::FileIO::ReadAll(path); }
    void Write(const std::string& path, const std::string& data) const { StandardModule::FileIO::WriteAll(path, data); }

    std::vector<std::pair<engine::LogType, std::string>> Logs() {
        std::lock_guard lock(logMutex);
        return logs;
    }
    // Holds logMutex while taking the reporter's mutex. Code that needs both must lock them in
    // this order, or two threads could block each other.
    void ClearLogs() {
        std::lock_guard lock(logMutex);
        logs.clear();
        std::lock_guard lock2(reporter->mutex);
        reporter->reports.clear();
    }
    // Needs the type and the whole line to match, while LoggedPrefix accepts any type and compares
    // only the start.
    bool Logged(engine::LogType type, const std::string& text) {
        for (const auto& [t, line] : Logs())
            if (t == type && line == text) return true;
        return false;
    }
    bool LoggedPrefix(const std::string& prefix) {
        for (const auto& entry : Logs())
            if (entry.second.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::filesystem::path dir;
    std::shared_ptr<RecordingReporter> reporter;
    int listener = 0;
    std::mutex logMutex;
    std::vector<std::pair<engine::LogType, std::string>> logs;
};
