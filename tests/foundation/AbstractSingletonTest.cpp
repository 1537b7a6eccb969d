/*
 * Tests lazy creation of singletons: many threads asking at once, an init that throws, and an init
 * that asks for its own instance. Each case has its own class, since an instance once created
 * stays for the rest of the process. Counters outside the classes record how often construction or
 * init ran. A last test checks the short type names.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "foundation/AbstractSingleton.h"
#include "foundation/TypeName.h"

namespace {

using StandardModule::AbstractSingleton;

std::atomic<int> constructed{0};

class Counter : public AbstractSingleton<Counter> {
public:
    Counter() { ++constructed; }
    // Set at the end of init, so a caller who reads false was given the pointer too early.
    std::atomic<bool> initialised{false};
    void init() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a slow init widens the race window
        initialised = true;
    }
};

TEST(AbstractSingleton, ConcurrentFirstUseCreatesOneFullyInitialisedInstance) {
    std::vector<std::thread> threads;
    std::atomic<int> sawUninitialised{0};
    std::vector<Counter*> got(16);
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] {
            // Each thread writes its own slot of a vector sized beforehand, so no lock is needed;
            // the slots are read after the joins.
            got[i] = Counter::Instance();
            if (!got[i]->initialised) ++sawUninitialised;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(constructed, 1);
    EXPECT_EQ(sawUninitialised, 0);
    for (Counter* c : got) EXPECT_EQ(c, got[0]);
}

int flakyAttempts = 0;
class Flaky : public AbstractSingleton<Flaky> {
    // The constructor is private, so the base needs friendship to create the object.
    friend class AbstractSingleton<Flaky>;
    Flaky() = default;
    void init() override {
        if (++flakyAttempts == 1) throw std::runtime_error("first init fails");
    }
};

TEST(AbstractSingleton, AFailedCreationPropagatesAndIsRetried) {
    EXPECT_THROW(Flaky::Instance(), std::runtime_error);
    Flaky* second = Flaky::Instance();  // the lock was released, nothing half-made was kept
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(Flaky::Instance(), second);
    // One failed and one successful attempt; the later Instance call must not run init again.
    EXPECT_EQ(flakyAttempts, 2);
}

class Reentrant : public AbstractSingleton<Reentrant> {
public:
    Reentrant* seenInInit = nullptr;
    // Needs a lock that the same thread can take again, and a pointer published before init
    // returns; otherwise this would deadlock or create a second object.
    void init() override { seenInInit = Instance(); }
};

TEST(AbstractSingleton, InitMayAskForItsOwnInstance) {
    Reentrant* r = Reentrant::Instance();
    EXPECT_EQ(r->seenInInit, r);
}

namespace inner {
template <class T>
struct Box {};
struct Thing {};
}  // namespace inner

TEST(TypeName, ShortNamesWithoutNamespaces) {
    EXPECT_EQ(StandardModule::TypeName<Counter>(), "Counter");
    EXPECT_EQ(StandardModule::TypeName<inner::Thing>(), "Thing");
    // Namespaces are dropped from the outer name, but the template argument keeps its own.
    EXPECT_EQ(StandardModule::TypeName<inner::Box<inner::Thing>>(), "Box<(anonymous namespace)::inner::Thing>");
    EXPECT_EQ(StandardModule::TypeName<int>(), "int");
}

}  // namespace
