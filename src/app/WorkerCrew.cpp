#include "app/WorkerCrew.h"

#include <chrono>
#include <system_error>

namespace lexigrid {

namespace {

constexpr int kWaiting = 0, kWorking = 1, kHome = 2;
// Past this, a helper sleeps until the work comes: the preparation is taking long anyway.
constexpr auto kMostSpin = std::chrono::milliseconds(20);

}  // namespace

WorkerCrew::WorkerCrew(int threads) : planned(threads < 1 ? 1 : threads) {
    if (planned <= 1) return;
    try {
        starter = std::thread([this] {
            StartHelpers();
            Help();
            for (auto& t : others) t.join();
        });
    } catch (const std::system_error&) {
        // No thread to spare: the caller does the work alone.
    }
}

WorkerCrew::~WorkerCrew() {
    if (state.load() == kWaiting) SendHome();
    if (starter.joinable()) starter.join();
}

void WorkerCrew::StartHelpers() {
    others.reserve(static_cast<size_t>(planned - 2));
    for (int t = 2; t < planned && state.load() != kHome; ++t) {
        try {
            others.emplace_back([this] { Help(); });
        } catch (const std::system_error&) {
            break;  // those there are do the work
        }
    }
}

void WorkerCrew::Help() {
    const auto until = std::chrono::steady_clock::now() + kMostSpin;
    int seen = state.load();
    while (seen == kWaiting && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
        seen = state.load();
    }
    if (seen == kWaiting) {
        state.wait(kWaiting);
        seen = state.load();
    }
    if (seen == kWorking) (*job)();
}

void WorkerCrew::SendHome() {
    state.store(kHome);
    state.notify_all();
}

void WorkerCrew::Run(const std::function<void()>& work) {
    job = &work;
    state.store(kWorking);
    state.notify_all();
    work();
    if (starter.joinable()) starter.join();
}

}  // namespace lexigrid
