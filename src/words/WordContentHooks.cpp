/*
 * Lets the word code reach remote values, package text, package events and the start-up wait list
 * through functions installed at run time. One mutex guards the four slots, so they can be set and
 * used from different threads. While a slot is empty, its caller gets nothing or false, and
 * WaitFor does nothing.
 */
#include "words/WordContentHooks.h"

#include <mutex>

namespace lexigrid {
namespace {

std::mutex hooksMutex;
WordContentHooks::RemoteValuesSource remoteValuesSource;
WordContentHooks::DataPackageLookup dataPackageLookup;
WordContentHooks::JobWaiter jobWaiter;
WordContentHooks::PackagesLoadedSubscriber packagesLoadedSubscriber;

}  // namespace

void WordContentHooks::SetRemoteValuesSource(RemoteValuesSource source) {
    std::lock_guard lock(hooksMutex);
    remoteValuesSource = std::move(source);
}

std::optional<WordContentHooks::RemoteLevelValues> WordContentHooks::RemoteValues() {
    RemoteValuesSource source;
    {
        // The function is copied out and called without the lock, so it may use these hooks itself
        // without deadlocking, and a slow call doesn't block the others. The other callers follow
        // the same pattern.
        std::lock_guard lock(hooksMutex);
        source = remoteValuesSource;
    }
    if (!source) return std::nullopt;
    return source();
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
    // False tells the caller that the listener was not registered and will not be called.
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
    if (waiter) waiter(job);
}

}  // namespace lexigrid
