// Random creation, destruction, re-parenting, activation and routines over many frames, with a fixed
// seed: the object model must keep its promises (no dangling handles, hooks balanced) under churn.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "engine/testing/HeadlessHost.h"

using namespace engine;

namespace {

// Shared by all Churners of a run. At the end awake must equal destroyed and enabled must equal
// disabled.
struct Counters {
    int awake = 0, destroyed = 0, enabled = 0, disabled = 0;
};

class Churner : public Component {
public:
    // The pointers are borrowed from the test's locals, which must outlive every component.
    Churner(Counters* c, std::mt19937* r, std::vector<ObjectRef<GameObject>>* p) : counters(c), rng(r), pool(p) {}
    Counters* counters;
    std::mt19937* rng;
    std::vector<ObjectRef<GameObject>>* pool;

protected:
    void Awake() override { ++counters->awake; }
    void OnEnable() override { ++counters->enabled; }
    void OnDisable() override { ++counters->disabled; }
    void OnDestroy() override { ++counters->destroyed; }
    void Start() override {
        // The routine's seed is drawn from the shared generator, so a run repeats exactly.
        if ((*rng)() % 3 == 0) StartRoutine(Wander(pool, static_cast<unsigned>((*rng)())));
    }
    void Update() override {
        // About one frame in fifty, with a delay of 0, 0.02, 0.04 or 0.06 seconds, so some objects
        // die several frames after the call.
        if ((*rng)() % 50 == 0) Destroy(gameObject(), ((*rng)() % 4) * 0.02);
    }

private:
    // Static, with its arguments copied into the coroutine, so it never reads the component that
    // started it.
    static Routine Wander(std::vector<ObjectRef<GameObject>>* pool, unsigned seed) {
        std::mt19937 local(seed);
        for (;;) {
            co_await WaitForSeconds{(local() % 5) * 0.01};
            if (pool->empty()) continue;
            // The handle may be empty by now, as the pool is pruned only after a frame.
            if (GameObject* o = (*pool)[local() % pool->size()].get()) o->SetActive(local() % 2 == 0);
        }
    }
};

TEST(ObjectChurn, HandlesAndHooksStayConsistent) {
    Counters counters;
    std::mt19937 rng(12345);
    std::vector<ObjectRef<GameObject>> pool;
    // Declared last, so it is destroyed first, while the counters, generator and pool still exist
    // for the hooks.
    HeadlessHost host;
    host.SetFrameSeconds(0.01);
    auto spawn = [&] {
        GameObject* parent = nullptr;
        // A handle whose object is gone gives null, which makes the new object a root.
        if (!pool.empty() && rng() % 2 == 0) parent = pool[rng() % pool.size()].get();
        GameObject* o = GameObject::Create("o", parent);
        o->AddComponent<Churner>(&counters, &rng, &pool);
        pool.emplace_back(o);
    };
    for (int frame = 0; frame < 400; ++frame) {
        for (int i = 0; i < 5; ++i) spawn();
        for (int i = 0; i < 3 && !pool.empty(); ++i) {
            // Both picks may be the same object, or b may sit below a, so impossible parents are
            // tried too.
            GameObject* a = pool[rng() % pool.size()].get();
            GameObject* b = pool[rng() % pool.size()].get();
            if (a) a->SetParent(rng() % 4 == 0 ? nullptr : b);
        }
        host.Step();
        std::erase_if(pool, [](const ObjectRef<GameObject>& r) { return !r; });
    }
    host.Quit();
    EXPECT_TRUE(std::none_of(pool.begin(), pool.end(), [](auto& r) { return static_cast<bool>(r); }));
    EXPECT_EQ(counters.awake, counters.destroyed);
    EXPECT_EQ(counters.enabled, counters.disabled);
    // 2000 objects are spawned (400 frames of 5). This floor keeps the equalities above from
    // passing because hardly anything woke.
    EXPECT_GT(counters.awake, 1000);
}

}  // namespace
