/*
 * Checks the order of component hooks and the lifetime of objects by driving a headless host one
 * frame at a time. Recorders append lines such as "a.Update" to the fixture's journal, which tests
 * compare whole and clear between phases, so a missing, extra or misplaced hook fails. Handles
 * show when a destroyed object is really gone, and the host's log shows refused calls and caught
 * exceptions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Application.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/HeadlessHost.h"

using engine::GameObject;
using engine::ObjectRef;
using enginetest::Recorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class ObjectModel : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // before the host: teardown hooks still write to it
    engine::HeadlessHost host;
    // Returns the component, not its object. On an active object the wake-up hooks have already
    // written to the journal when this returns.
    Recorder* Make(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent)->AddComponent<Recorder>(&journal);
    }
};

TEST_F(ObjectModel, LifecycleOrderAcrossFrames) {
    Make("a");
    // Awake and OnEnable run while the component is being added, before any frame. Start waits for
    // the first Step.
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));
    journal.clear();
    host.Step();
    EXPECT_THAT(journal, ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
    journal.clear();
    host.Step();
    EXPECT_THAT(journal, ElementsAre("a.Update", "a.LateUpdate"));
}

TEST_F(ObjectModel, ObjectCreatedDuringUpdateFirstUpdatesNextFrame) {
    Recorder* a = Make("a");
    a->onUpdate = [&] {
        a->onUpdate = nullptr;
        Make("b");
    };
    host.Step();
    // b wakes at once, in the middle of a's frame, but gets no Start, Update or LateUpdate until
    // the next one.
    EXPECT_THAT(journal,
                ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"));
    journal.clear();
    host.Step();
    // The pending Start comes before all updates of the frame, even that of the older object.
    EXPECT_THAT(journal, ElementsAre("b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(ObjectModel, InactiveObjectWakesOnActivationAndChildrenFollowParent) {
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    Make("c", parent);
    // An inactive parent holds back even Awake, and a whole frame does not change that.
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_FALSE(parent->children()[0]->activeInHierarchy());
    host.Step();
    EXPECT_THAT(journal, IsEmpty());
    parent->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("c.Awake", "c.OnEnable"));
    journal.clear();
    parent->SetActive(false);
    // Switching the parent off disables the child without destroying it, so OnDestroy must not
    // appear.
    EXPECT_THAT(journal, ElementsAre("c.OnDisable"));
}

TEST_F(ObjectModel, DisabledComponentGetsNoUpdateButStaysAwake) {
    Recorder* a = Make("a");
    a->SetEnabled(false);
    // Drops the lines from waking and disabling, so that only what the two frames add is judged.
    journal.clear();
    host.Step(2);
    EXPECT_THAT(journal, IsEmpty());
    a->SetEnabled(true);
    host.Step();
    // Awake is not repeated, while Start comes only now because the component was disabled before
    // its first frame.
    EXPECT_THAT(journal, ElementsAre("a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"));
}

TEST_F(ObjectModel, DestroyIsDeferredToEndOfFrameAndTakesChildren) {
    Recorder* parent = Make("p");
    Recorder* child = Make("c", parent->gameObject());
    Recorder* other = Make("o");
    // The handles are taken while the objects live. After the destroying frame the raw pointers to
    // p and c dangle, and only the handles may be asked.
    ObjectRef<GameObject> parentRef = parent->gameObject();
    ObjectRef<Recorder> childRef = child;
    ObjectRef<Recorder> otherRef = other;
    host.Step();
    journal.clear();

    // Destroyed during the frame, the objects still update to its end.
    other->onUpdate = [&] { engine::Destroy(parent->gameObject()); };
    host.Step();
    // Teardown goes from the child up to its parent, and each component is disabled before it is
    // destroyed.
    EXPECT_THAT(journal, ElementsAre("p.Update", "c.Update", "o.Update", "p.LateUpdate", "c.LateUpdate", "o.LateUpdate",
                                     "c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"));
    EXPECT_FALSE(parentRef);
    EXPECT_EQ(childRef.get(), nullptr);
    EXPECT_TRUE(otherRef);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->objectCount(), 1u);
}

TEST_F(ObjectModel, HandlesConvertAndCompare) {
    Recorder* a = Make("a");
    ObjectRef<Recorder> derived = a;
    // A handle to a derived type converts to one of its base and still follows the same object.
    ObjectRef<engine::Component> base = derived;
    EXPECT_TRUE(base == a);
    EXPECT_FALSE(base == nullptr);
    EXPECT_EQ(ObjectRef<Recorder>(), nullptr);
    engine::Destroy(a);
    EXPECT_EQ(base.get(), a);  // still alive until the end of the frame
    host.Step();
    EXPECT_TRUE(base == nullptr);
    // Two emptied handles are equal even though their types differ.
    EXPECT_TRUE(derived == base);
}

TEST_F(ObjectModel, DelayedDestroyUsesGameTime) {
    ObjectRef<Recorder> a = Make("a");
    engine::Destroy(a->gameObject(), 0.5);
    host.SetFrameSeconds(0.1);
    // Four frames of 0.1 make 0.4 seconds, short of the 0.5 asked for. The fifth frame reaches it,
    // however little real time has passed.
    host.Step(4);
    EXPECT_TRUE(a);
    host.Step();
    EXPECT_FALSE(a);
}

TEST_F(ObjectModel, DestroyingOneComponentKeepsTheObject) {
    Recorder* a = Make("a");
    auto* second = a->gameObject()->AddComponent<Recorder>(&journal);
    ObjectRef<Recorder> secondRef = second;
    engine::Destroy(second);
    // The component still counts until the end of the frame, so 2 is right here and 1 only after
    // the Step.
    EXPECT_EQ(a->gameObject()->componentCount(), 2u);
    host.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(a->gameObject()->componentCount(), 1u);
    EXPECT_EQ(a->gameObject()->GetComponent<Recorder>(), a);
}

TEST_F(ObjectModel, HierarchyQueriesAndCycleRefused) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", root);
    GameObject* leaf = GameObject::Create("leaf", mid);
    auto* r = leaf->AddComponent<Recorder>(&journal);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
    EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), r);
    // The upward search from mid must not find the component on leaf, which lies below it.
    EXPECT_EQ(mid->GetComponentInParent<Recorder>(), nullptr);
    // leaf is a grandchild of root, so this would close a loop. The call is refused, logged, and
    // leaves root without a parent.
    root->SetParent(leaf);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_TRUE(host.HasLog("child of itself or of its own descendant"));
    leaf->SetParent(root);
    // A re-parented object goes to the end of its new parent's children.
    EXPECT_THAT(root->children(), ElementsAre(mid, leaf));
    leaf->SetSiblingIndex(0);
    EXPECT_THAT(root->children(), ElementsAre(leaf, mid));
    EXPECT_EQ(GameObject::Find("leaf"), leaf);
}

TEST_F(ObjectModel, HookExceptionIsLoggedAndFrameGoesOn) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    // The exception may end only a's Update. b, which comes later in the same frame, must still be
    // updated exactly once.
    a->onUpdate = [] { throw std::runtime_error("boom"); };
    host.Step();
    EXPECT_TRUE(host.HasLog("[a] Update failed: boom"));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.Update"), 1);
    (void)b;
}

TEST_F(ObjectModel, PauseAndQuitReachEveryAwakeComponent) {
    Make("a");
    GameObject::Create("asleep")->SetActive(false);
    host.Step();
    journal.clear();
    host.Pause(true);
    host.Pause(true);  // no change, no second notification
    std::vector<bool> heard;
    // Added after both pauses, so the listener hears the resume alone.
    engine::Application::pauseChanged().AddListener([&](bool p) { heard.push_back(p); });
    host.Pause(false);
    EXPECT_EQ(heard, std::vector<bool>{false});
    host.Quit();
    // The single Pause line proves that the repeated call sent nothing. Quit reaches the component
    // while it is still enabled, before teardown.
    EXPECT_THAT(journal, ElementsAre("a.Pause", "a.Resume", "a.Quit", "a.OnDisable", "a.OnDestroy"));
}

}  // namespace
