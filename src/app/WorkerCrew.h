#pragma once
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace lexigrid {

// Threads started before the work is known. A command starts its crew first and prepares its work
// (reads word lists, builds tables) while the threads come up, so that no part of a short run is
// spent starting threads one after another. The first helper starts the others, so the caller goes
// on with its preparation at once; helpers spin (yielding) while the work is not there yet, as
// waking a sleeping core costs more than the preparation takes.
class WorkerCrew {
public:
    // `threads` counts the caller; one (or fewer) starts no helper.
    explicit WorkerCrew(int threads);
    // Without a Run, the helpers are sent home unused.
    ~WorkerCrew();
    WorkerCrew(const WorkerCrew&) = delete;
    WorkerCrew& operator=(const WorkerCrew&) = delete;

    // The threads asked for, the caller included (fewer may run if the system gives no more).
    int size() const { return planned; }
    // Runs work() on every helper and on the caller, once; returns when all have returned. The
    // work's exceptions are its own business: it must not throw.
    void Run(const std::function<void()>& work);

private:
    void StartHelpers();
    void Help();
    void SendHome();

    const int planned;
    std::atomic<int> state{0};  // kWaiting, kWorking, kHome
    const std::function<void()>* job = nullptr;
    std::thread starter;              // starts `others`, then helps
    std::vector<std::thread> others;  // owned by the starter until it joins them
};

}  // namespace lexigrid
