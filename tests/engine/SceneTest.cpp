/*
 * Checks how scenes replace one another: the order of building, teardown and waking, which objects
 * survive, and what happens when a builder or listener throws. Builder functions fill the scenes,
 * and recorders in them journal their hooks. Loads made outside a frame take effect at once, while
 * those made during a frame or in the background need Step to finish.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/HeadlessHost.h"

using engine::GameObject;
using engine::Scene;
using engine::SceneManager;
using enginetest::Recorder;
using ::testing::ElementsAre;

namespace {

class Marker : public engine::Component {};

class Scenes : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // before the host: teardown hooks still write to it
    engine::HeadlessHost host;
    // The builder may run after this call has returned, so it holds its own copy of the name. It
    // reaches the journal through the fixture.
    SceneManager::Builder One(const std::string& objectName) {
        return [this, objectName](Scene&) { GameObject::Create(objectName)->AddComponent<Recorder>(&journal); };
    }
};

TEST_F(Scenes, SingleLoadReplacesSceneButKeepsDontDestroyOnLoad) {
    Scene* first = host.Boot("first", One("a"));
    GameObject* kept = GameObject::Create("kept");
    kept->AddComponent<Marker>();
    engine::DontDestroyOnLoad(kept);
    // A raw pointer would stay non-null even if the object had been destroyed, so survival is
    // checked through the reference.
    engine::ObjectRef<GameObject> keptRef = kept;
    EXPECT_EQ(SceneManager::GetActiveScene(), first);

    Scene* second = SceneManager::LoadScene("second", One("b"));
    EXPECT_EQ(SceneManager::GetActiveScene(), second);
    // The scene that holds kept objects is not counted.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(kept->scene(), SceneManager::dontDestroyOnLoadScene());
    // The new scene is built first, the old one torn down, then the new one wakes.
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy", "b.Awake", "b.OnEnable"));
    EXPECT_NE(engine::FindObjectOfType<Marker>(), nullptr);
    // Only b's recorder is left; a's went with the first scene.
    EXPECT_EQ(engine::FindObjectsOfType<Recorder>().size(), 1u);
}

TEST_F(Scenes, NonRootDontDestroyOnLoadIsRefused) {
    host.Boot("s", nullptr);
    GameObject* child = GameObject::Create("child", GameObject::Create("root"));
    engine::DontDestroyOnLoad(child);
    EXPECT_TRUE(host.HasLog("DontDestroyOnLoad only works for root objects"));
    EXPECT_NE(child->scene(), SceneManager::dontDestroyOnLoadScene());
}

TEST_F(Scenes, LoadDuringFrameActivatesAtEndOfFrame) {
    host.Boot("first", One("a"));
    host.Step();
    journal.clear();
    auto* a = engine::FindObjectOfType<Recorder>();
    a->onUpdate = [&] {
        // Cleared first so that the load is requested once.
        a->onUpdate = nullptr;
        SceneManager::LoadScene("second", One("b"));
    };
    // The request waits for the end of the frame, so a still gets its LateUpdate before it is torn
    // down. After this step a points to a destroyed component and must not be used.
    host.Step();
    EXPECT_THAT(journal,
                ElementsAre("a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy", "b.Awake", "b.OnEnable"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "second");
}

TEST_F(Scenes, BackgroundLoadWaitsForActivationGate) {
    host.Boot("preload", nullptr);
    auto op = SceneManager::LoadSceneAsync("main", One("m"));
    // Closed before the first step, so that the scene cannot activate as soon as it is built.
    // Progress then goes from 0 to 0.9 once built, and reaches 1 only on activation.
    op->SetAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(op->progress(), 0.0f);
    host.Step();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_TRUE(journal.empty());  // built, not awake
    // Objects of a scene that is built but not activated stay out of searches.
    EXPECT_EQ(engine::FindObjectOfType<Recorder>(true), nullptr);
    // More frames alone must not open the gate.
    host.Step(5);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "preload");

    int completed = 0;
    // Added before the gate opens, so it is there when the load completes; the counter also shows
    // a second call.
    op->completed.AddListener([&](engine::SceneLoadOperation*) { ++completed; });
    op->SetAllowSceneActivation(true);
    host.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "main");
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_THAT(journal, ElementsAre("m.Awake", "m.OnEnable"));
}

class Loader : public engine::Component {
public:
    // Set by the builder once AddComponent has returned, and read in Start, which comes later.
    std::vector<std::string>* journal = nullptr;

protected:
    void Start() override { StartRoutine(Load(journal)); }

private:
    // Static, so the coroutine does not depend on the component's this and works only with the
    // pointer it is given.
    static engine::Routine Load(std::vector<std::string>* out) {
        auto op = SceneManager::LoadSceneAsync("main", [](Scene&) { GameObject::Create("built"); });
        co_await op;
        out->push_back("loaded " + SceneManager::GetActiveScene()->name());
    }
};

TEST_F(Scenes, RoutineOnAKeptObjectAwaitsABackgroundLoad) {
    host.Boot("preload", [this](Scene&) {
        GameObject* manager = GameObject::Create("manager");
        manager->AddComponent<Loader>()->journal = &journal;
    });
    // The routine belongs to manager. Left in the preload scene, manager would be torn down by the
    // very load it awaits, and "loaded main" would never be written.
    engine::DontDestroyOnLoad(GameObject::Find("manager"));
    // Leaves enough frames for Start, the build, the activation and the routine's resume.
    host.Step(4);
    EXPECT_THAT(journal, ElementsAre("loaded main"));
    EXPECT_NE(GameObject::Find("built"), nullptr);
    EXPECT_NE(GameObject::Find("manager"), nullptr);
}

TEST_F(Scenes, FailingBuilderOrListenerStillLeavesALoadedScene) {
    // Added before Boot so that it hears of this load.
    SceneManager::sceneLoaded().AddListener([](Scene*) { throw std::runtime_error("listener"); });
    Scene* s = host.Boot("broken", [this](Scene&) {
        GameObject::Create("half")->AddComponent<Recorder>(&journal);
        // Thrown after "half" exists: what was built so far stays in the scene and is woken as
        // usual.
        throw std::runtime_error("builder");
    });
    EXPECT_TRUE(host.HasLog("[SceneManager] Building scene 'broken' failed: builder"));
    EXPECT_TRUE(host.HasLog("[SceneManager] A scene loaded listener failed: listener"));
    EXPECT_EQ(SceneManager::GetActiveScene(), s);
    EXPECT_THAT(journal, ElementsAre("half.Awake", "half.OnEnable"));
}

TEST_F(Scenes, NamedScenesAndUnknownName) {
    SceneManager::AddScene("menu", One("menu"));
    // No builder is passed, so the one registered under the name is used. An unknown name gives
    // null from both kinds of load.
    EXPECT_NE(host.Boot("menu"), nullptr);
    EXPECT_EQ(SceneManager::LoadScene("nowhere"), nullptr);
    EXPECT_TRUE(host.HasLog("Scene 'nowhere' couldn't be loaded"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("nowhere"), nullptr);
}

TEST_F(Scenes, AdditiveSceneAndUnload) {
    Scene* base = host.Boot("base", One("a"));
    // Additive loading leaves the first scene loaded and active, so both recorders are found until
    // extra is unloaded.
    Scene* extra = SceneManager::LoadScene("extra", One("b"), engine::LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), base);
    EXPECT_EQ(engine::FindObjectsOfType<Recorder>().size(), 2u);
    SceneManager::UnloadScene(extra);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(engine::FindObjectsOfType<Recorder>().size(), 1u);
}

}  // namespace
