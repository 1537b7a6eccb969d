/*
 * Keeps four replaceable callbacks through which the word code reaches remote settings, data
 * packages and the start-up wait list. Each call copies its callback under the mutex and runs the
 * copy after unlocking, so a callback may itself use these hooks without deadlocking on the
 * non-recursive mutex. With no callback set, each call has a plain fallback.
 */
#include "words/WordContentHooks.h"

#include <mutex>

namespace lexigrid {
namespace {

std::mutex hooksMutex;
WordContentHooks::RemoteIntReader remoteIntReader;
WordContentHooks::DataPackageLookup dataPackageLookup;
WordContentHooks::JobWaiter jobWaiter;
WordContentHooks::PackagesLoadedSubscriber packagesLoadedSubscriber;

}  // namespace

void WordContentHooks::SetRemoteIntReader(RemoteIntReader reader) {
    std::lock_guard lock(hooksMutex);
    remoteIntReader = std::move(reader);
}

int32_t WordContentHooks::RemoteInt(const std::string& key, int32_t defaultValue) {
    RemoteIntReader reader;
    {
        std::lock_guard lock(hooksMutex);
        reader = remoteIntReader;
    }
    // The copy stays callable even if another thread replaces the reader meanwhile.
    return reader ? reader(key, defaultValue) : defaultValue;
}

void WordContentHooks::SetDataPackageLookup(DataPackageLookup lookup) {
    std::lock_guard lock(hooksMutex);
    dataPackageLookup = std::move(lookup);
}

std::optional<std::string> WordContentHooks::LookUpDataPackageText(const std::string& assetName) {
    DataPackageLookup lookup;
    {
        std::lock_guard lock(hooksMutex);
        lookup = dataPackageLookup;
    }
    if (!lookup) return std::nullopt;
    return lookup(assetName);
}

void WordContentHooks::SetPackagesLoadedSubscriber(PackagesLoadedSubscriber subscriber) {
    std::lock_guard lock(hooksMutex);
    packagesLoadedSubscriber = std::move(subscriber);
}

bool WordContentHooks::SubscribePackagesLoaded(std::function<void()> listener) {
    PackagesLoadedSubscriber subscriber;
    {
        std::lock_guard lock(hooksMutex);
        subscriber = packagesLoadedSubscriber;
    }
    // False means the listener was dropped without being run, so the caller must act itself, as
    // StartUp does by loading the big groups at once.
    if (!subscriber) return false;
    subscriber(std::move(listener));
    return true;
}

void WordContentHooks::SetJobWaiter(JobWaiter waiter) {
    std::lock_guard lock(hooksMutex);
    jobWaiter = std::move(waiter);
}

void WordContentHooks::WaitFor(const engine::JobHandle& job) {
    JobWaiter waiter;
    {
        std::lock_guard lock(hooksMutex);
        waiter = jobWaiter;
    }
    // Without a waiter this returns at once and the job simply keeps running.
    if (waiter) waiter(job);
}

}  // namespace lexigrid
