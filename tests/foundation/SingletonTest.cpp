/*
 * Checks the two singleton bases and the DDOL marker by running small scenes in a HeadlessHost. A
 * test boots a scene whose builder creates the objects, advances frames with Step, then looks at
 * the registered instance, the logged lines and the objects that survived. Destruction and scene
 * loads are checked after a Step, so no test relies on their taking effect at once. Objects that
 * may be destroyed are held through ObjectRef, which tests false once its object is gone. The
 * singleton tests use a component type per test, so one type's registration or retirement does not
 * decide another test's result.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/ObjectRef.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/HeadlessHost.h"
#include "foundation/DDOL.h"
#include "foundation/Singleton.h"
#include "foundation/SingletonComponent.h"

namespace {

using engine::GameObject;
using engine::ObjectRef;
using engine::SceneManager;
using StandardModule::DDOL;
using StandardModule::Singleton;
using StandardModule::SingletonComponent;

class GameScreen : public SingletonComponent<GameScreen> {};
class NeverPlaced : public SingletonComponent<NeverPlaced> {};

TEST(SingletonComponent, FirstRegisteredStaysTheSecondIsRefused) {
    engine::HeadlessHost host;
    GameScreen *first = nullptr, *second = nullptr;
    host.Boot("Main", [&](engine::Scene&) {
        // Creation order matters: the component added first is the one expected to hold the
        // registration.
        first = GameObject::Create("first")->AddComponent<GameScreen>();
        second = GameObject::Create("second")->AddComponent<GameScreen>();
    });
    EXPECT_EQ(GameScreen::Instance(), first);
    // Counted before the explicit SetInstance calls below, so the one line comes from booting the
    // scene.
    EXPECT_EQ(host.CountLogs("[SingletonComponent] Instance already set for type GameScreen"), 1);
    // The result tells whether the caller holds the registration, so it is false for the refused
    // component and still true when the holder asks again.
    EXPECT_FALSE(second->SetInstance());
    EXPECT_TRUE(first->SetInstance());
    EXPECT_EQ(GameScreen::Instance(), first);

    // Once the registered one is gone, Instance finds the other in the scene.
    engine::Destroy(first->gameObject());
    host.Step();
    // Being refused did not remove the second component from its scene, which is why it can take
    // over here.
    EXPECT_EQ(GameScreen::Instance(), second);
    EXPECT_TRUE(GameScreen::Exists());
}

TEST(SingletonComponent, NoneInTheScenesIsNullWithAWarning) {
    engine::HeadlessHost host;
    host.Boot("Main", nullptr);
    // Asked before Instance, so the answer cannot be a side effect of that lookup.
    EXPECT_FALSE(NeverPlaced::Exists());
    EXPECT_EQ(NeverPlaced::Instance(), nullptr);
    EXPECT_TRUE(host.HasLog("[SingletonComponent] Returning null instance for component of type NeverPlaced."));
}

class AudioService : public Singleton<AudioService> {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

TEST(Singleton, MadeOnceOnDemandAndKeptAcrossScenes) {
    engine::HeadlessHost host;
    host.Boot("Main", nullptr);
    // The scene was booted without a builder, so this first call has to create the object itself.
    AudioService* made = Singleton<AudioService>::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "AudioService (Singleton)");
    EXPECT_EQ(Singleton<AudioService>::Instance(), made);
    EXPECT_EQ(engine::FindObjectsOfType<AudioService>().size(), 1u);
    // Checked before any scene load: an instance made on demand belongs to the kept scene from the
    // start.
    EXPECT_EQ(made->gameObject()->scene(), SceneManager::dontDestroyOnLoadScene());

    SceneManager::LoadScene("Next", nullptr);
    host.Step();
    EXPECT_EQ(Singleton<AudioService>::Instance(), made);
    // The object was made after Boot, so the single Step accounts for the one Update; a
    // replacement made by the load would also have failed the pointer check above.
    EXPECT_EQ(made->updates, 1);

    // From a worker the existing instance is returned as is.
    AudioService* fromWorker = nullptr;
    // Joining before the check makes the worker's write to fromWorker visible here without a lock.
    std::thread([&] { fromWorker = Singleton<AudioService>::Instance(); }).join();
    EXPECT_EQ(fromWorker, made);
}

class Manager : public Singleton<Manager> {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

TEST(Singleton, ASceneCopyIsFoundAndALaterOneSwitchesItselfOff) {
    engine::HeadlessHost host;
    Manager* placed = nullptr;
    host.Boot("_preload", [&](engine::Scene&) { placed = GameObject::Create("GameManager")->AddComponent<Manager>(); });
    EXPECT_EQ(Singleton<Manager>::Instance(), placed);
    // Registered when it woke, so it stays in its scene: a placed manager is kept by its DDOL marker.
    EXPECT_EQ(placed->gameObject()->scene()->name(), "_preload");

    Manager* late = GameObject::Create("another")->AddComponent<Manager>();
    // Read without a Step in between, so the late copy must switch itself off while it is being
    // added to the running scene.
    EXPECT_FALSE(late->enabled());
    host.Step(2);
    EXPECT_EQ(late->updates, 0);
    // Step(2) gives the placed manager exactly two updates, so Boot contributes none, and the
    // disabled copy stays at zero through the same two frames.
    EXPECT_EQ(placed->updates, 2);
    EXPECT_EQ(Singleton<Manager>::Instance(), placed);
}

class Retired : public Singleton<Retired> {};

TEST(Singleton, AfterRetireInstanceIsNullAndWarnsEveryTime) {
    engine::HeadlessHost host;
    host.Boot("Main", nullptr);
    // Instance creates the object here, and the ObjectRef lets the test ask after Retire whether
    // it is gone without touching a dead pointer.
    ObjectRef<GameObject> object = Singleton<Retired>::Instance()->gameObject();
    Singleton<Retired>::Retire();
    host.Step();
    EXPECT_FALSE(object);
    EXPECT_EQ(Singleton<Retired>::Instance(), nullptr);
    // The repeated call is deliberate: two calls must give two warnings, so the message is not
    // limited to the first.
    EXPECT_EQ(Singleton<Retired>::Instance(), nullptr);
    EXPECT_EQ(host.CountLogs("[Singleton] Instance 'Retired' already destroyed. Returning null."), 2);
    // Shows that neither call above quietly made a new instance.
    EXPECT_EQ(engine::FindObjectOfType<Retired>(), nullptr);
}

class Lonely : public Singleton<Lonely> {};

TEST(Singleton, NotMadeOffTheMainThread) {
    engine::HeadlessHost host;
    host.Boot("Main", nullptr);
    // A non-null start value that is never dereferenced; finding null after the join proves that
    // the worker stored its result.
    Lonely* fromWorker = reinterpret_cast<Lonely*>(1);
    std::thread([&] { fromWorker = Singleton<Lonely>::Instance(); }).join();
    EXPECT_EQ(fromWorker, nullptr);
    EXPECT_TRUE(host.HasLog("[Singleton] Instance 'Lonely' was first asked for off the main thread."));
    // A refused request from a worker must not count as retirement, so the main thread can still
    // create the instance.
    EXPECT_NE(Singleton<Lonely>::Instance(), nullptr);
}

// A scene with one kept object: tag and DDOL tag as given.
engine::SceneManager::Builder WithKept(std::string name, std::string tag, std::string ddolTag,
                                       bool destroyDuplicates = true) {
    // Captures by copy because the builder runs after WithKept has returned, when references to
    // its parameters would dangle.
    return [=](engine::Scene&) {
        GameObject* o = GameObject::Create(name);
        o->SetTag(tag);
        DDOL* marker = o->AddComponent<DDOL>();
        // The marker gets its settings after AddComponent has returned, so a check made inside
        // AddComponent would see the defaults instead of these values.
        marker->uniqueTagForThisDDOL = ddolTag;
        marker->destroyDuplicates = destroyDuplicates;
    };
}

TEST(DDOL, TagProblemsAreLoggedAndTheObjectIsNotKept) {
    struct Case {
        const char* tag;
        const char* ddolTag;
        bool destroyDuplicates;
        const char* error;  // null: kept
    };
    // In the second row the object is tagged Untagged while the marker expects Manager, so the
    // error names both the object and the wanted tag. The first row fails earlier, for having no
    // DDOL tag while duplicates are to be destroyed.
    const Case cases[] = {
        {"Untagged", "", true, "Forgot to define DDOL tag for Keeper!"},
        {"Untagged", "Manager", true, "Forgot to tag Keeper with Manager!"},
        {"Manager", "Manager", true, nullptr},
        {"Untagged", "", false, nullptr},  // no duplicate check, no tag needed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + "/" + c.ddolTag);
        // A host per row keeps the rows apart: the third expects no problems at all, although the
        // two before it logged errors.
        engine::HeadlessHost host;
        host.Boot("First", WithKept("Keeper", c.tag, c.ddolTag, c.destroyDuplicates));
        ObjectRef<GameObject> keeper = GameObject::Find("Keeper");
        // Replacing the first scene is what separates kept objects from the rest, since an object
        // still belonging to it goes with it.
        SceneManager::LoadScene("Second", nullptr);
        host.Step();
        if (c.error) {
            EXPECT_TRUE(host.HasLog(c.error));
            EXPECT_FALSE(keeper) << "left in its scene, unloaded with it";
        } else {
            EXPECT_TRUE(host.problems().empty());
            EXPECT_TRUE(keeper);
        }
    }
}

TEST(DDOL, ACopyWhoseTagASurvivorCarriesRemovesItself) {
    engine::HeadlessHost host;
    host.Boot("Menu", WithKept("Music", "Music", "Music"));
    // Taken before the reload, while there is one object of that name, so it cannot refer to the
    // copy.
    ObjectRef<GameObject> original = GameObject::Find("Music");
    SceneManager::LoadScene("Menu", WithKept("Music", "Music", "Music"));  // the scene comes back
    host.Step();
    EXPECT_TRUE(original);
    EXPECT_EQ(original->scene(), SceneManager::dontDestroyOnLoadScene());
    int copies = 0;
    // CompareTag gives a bool, which adds 0 or 1, so this counts the markers whose object carries
    // the tag.
    for (DDOL* d : engine::FindObjectsOfType<DDOL>()) copies += d->gameObject()->CompareTag("Music");
    EXPECT_EQ(copies, 1);
}

TEST(DDOL, TwoCopiesWokenTogetherLeaveOne) {
    engine::HeadlessHost host;
    // One builder makes both objects, so neither is a survivor from an earlier scene. The test
    // leaves open which of the two remains.
    host.Boot("Main", [](engine::Scene& s) {
        WithKept("A", "Music", "Music")(s);
        WithKept("B", "Music", "Music")(s);
    });
    host.Step();
    EXPECT_EQ(engine::FindObjectsOfType<DDOL>().size(), 1u);
}

}  // namespace
