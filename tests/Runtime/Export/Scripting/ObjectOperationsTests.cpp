// Creating, destroying and messaging engine objects from scripts: Destroy and DestroyImmediate,
// UnloadAsset, scriptable objects, new game objects, AddComponent and the by-name messages.
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/ReentrancyCases.h"
#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/Scripting/ScriptingObjectOperations.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/ScriptApi/TextAsset.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Zamo/ZamoScript.h"

#include <gtest/gtest.h>

namespace ObjectApiTests
{
namespace
{
using ReravUveruv::Object;
using ReravUveruv::ScriptableObject;
using Strings = std::vector<std::string>;

class ObjectOperationsTest : public ObjectApiTest
{
protected:
    // A text asset as read from a file, and its script wrapper.
    Ref<ReravUveruv::TextAsset> MakeAsset()
    {
        ::TextAsset* asset = ProduceObject<::TextAsset>();
        asset->SetIsPersistent(true);
        assetIDs.push_back(asset->GetInstanceID());
        return Ref<ReravUveruv::TextAsset>(static_cast<ReravUveruv::TextAsset*>(Scripting::ScriptingWrapperFor(asset)));
    }
    void TearDown() override
    {
        for (int id : assetIDs)
            if (::Object* asset = ::Object::IDToPointer(id))
                DestroySingleObject(asset);
        ObjectApiTest::TearDown();
    }
    std::vector<int> assetIDs;
};

bool EnabledOf(const Ref<VZ>& behaviour)
{
    return behaviour->get_enabled();
}
} // namespace

// [SECTION] Destroy
TEST_F(ObjectOperationsTest, DestroyWithoutDelayDisablesTheObjectAndItsDirectChildrenAtOnce)
{
    Ref<GameObject> top = Make("Top");
    Ref<GameObject> child = Make("Child", top);
    Ref<GameObject> grandchild = Make("Grandchild", child);
    Ref<VZ> a = Add<Enemy>(top), b = Add<Enemy>(child), c = Add<Enemy>(grandchild);
    Object::Destroy(top);
    EXPECT_FALSE(EnabledOf(a));
    EXPECT_FALSE(EnabledOf(b));
    EXPECT_TRUE(EnabledOf(c));
    EXPECT_FALSE(top == nullptr); // destroyed later
    Calls().clear();
    loop->Frame();
    EXPECT_TRUE(top == nullptr);
    EXPECT_TRUE(c == nullptr);
    // The grandchild ran until the destruction, the disabled ones did not.
    for (const std::string& call : Calls())
        EXPECT_EQ("Grandchild.Update", call);
}

// Destroy disables at once; game code in the OnDisable it causes may end what is being destroyed.
TEST_F(ObjectOperationsTest, DestroyWhoseOnDisableDestroysAtOnceEndsQuietly)
{
    using ScriptComponentTests::Reactor;
    using reentrancy::Action;
    for (Action action : {Action::DestroyComponent, Action::DestroyGameObject, Action::DestroyParent})
        for (bool wholeObject : {false, true})
        {
            SCOPED_TRACE(std::string(wholeObject ? "Destroy(gameObject): " : "Destroy(this): ") +
                         reentrancy::ActionName(action));
            Ref<GameObject> top = Make("Top");
            Ref<GameObject> go = Make("Hero", top);
            Ref<GameObject> child = Make("Child", go);
            Ref<Reactor> reactor = Add<Reactor>(go);
            Ref<Reactor> second = Add<Reactor>(go);
            Ref<Reactor> inChild = Add<Reactor>(child);
            bool done = false;
            Reactor::s_React = [&](const std::string& call, ::ViroZizuvadez& self) {
                if (call == "OnDisable" && !std::exchange(done, true))
                    reentrancy::Perform(action, self, nullptr);
            };
            ConsoleCapture console;
            if (wholeObject)
                Object::Destroy(go);
            else
                Object::Destroy(reactor);
            loop->Frame();
            EXPECT_TRUE(reactor == nullptr);
            EXPECT_EQ(wholeObject || action != Action::DestroyComponent, go == nullptr);
            EXPECT_EQ(action == Action::DestroyParent, top == nullptr);
            EXPECT_EQ("", console.Text());
            Reactor::s_React = nullptr;
        }
}

TEST_F(ObjectOperationsTest, DestroyWithDelayLeavesTheComponentEnabledUntilThen)
{
    Ref<GameObject> go = Make("Hero");
    Ref<VZ> enemy = Add<Enemy>(go);
    Object::Destroy(enemy, 2.5f);
    EXPECT_TRUE(EnabledOf(enemy));
    loop->Frames(10);
    EXPECT_FALSE(enemy == nullptr);
    loop->Frames(130);
    EXPECT_TRUE(enemy == nullptr);
    EXPECT_FALSE(go == nullptr);
}

TEST_F(ObjectOperationsTest, NullsAndEditModeDestroyNothing)
{
    ConsoleCapture console;
    Object::Destroy(nullptr);
    Object::DestroyImmediate(nullptr);
    Object::DestroyObject(nullptr, 1.0f);
    EXPECT_EQ("", console.Text());

    Ref<GameObject> go = Make("Hero");
    SetIsWorldPlaying(false);
    Object::Destroy(go);
    SetIsWorldPlaying(true);
    EXPECT_TRUE(console.Contains(kDestroyInEditModeMessage));
    loop->Frame();
    EXPECT_FALSE(go == nullptr);
}

TEST_F(ObjectOperationsTest, DestroyImmediateOfAnAssetNeedsItsFlag)
{
    Ref<ReravUveruv::TextAsset> asset = MakeAsset();
    ConsoleCapture console;
    Object::DestroyImmediate(asset);
    EXPECT_TRUE(console.Contains(kDestroyAssetRefusedMessage));
    EXPECT_FALSE(asset == nullptr);
    Object::DestroyImmediate(asset, true);
    EXPECT_TRUE(asset == nullptr);

    // A run-time object needs no flag.
    Ref<GameObject> go = Make("Hero");
    Object::DestroyImmediate(go);
    EXPECT_TRUE(go == nullptr);
}

// [SECTION] UnloadAsset
TEST_F(ObjectOperationsTest, UnloadAssetUnloadsOnlySingleAssetsReadFromFiles)
{
    const char* const kNotAnAsset = "UnloadAsset can only be used on assets;";
    const char* const kNotSingle =
        "UnloadAsset may only be used on individual assets and can not be used on GameObject's / Components or AssetBundles";
    Ref<ReravUveruv::TextAsset> asset = MakeAsset();
    Ref<GameObject> go = Make("Hero");
    Ref<VZ> behaviour = Add<Enemy>(go);
    static_cast<::Object*>(go->GetCachedPtr())->SetIsPersistent(true);
    static_cast<::Object*>(behaviour->GetCachedPtr())->SetIsPersistent(true);
    Ref<GameObject> runtime = Make("Runtime");

    ConsoleCapture console;
    ReravUveruv::Resources::UnloadAsset(go);
    ReravUveruv::Resources::UnloadAsset(behaviour);
    EXPECT_EQ(2u, console.Lines().size());
    EXPECT_TRUE(console.Contains(kNotSingle));
    console.Clear();
    ReravUveruv::Resources::UnloadAsset(runtime);
    EXPECT_TRUE(console.Contains(kNotAnAsset));
    EXPECT_FALSE(runtime == nullptr);
    console.Clear();
    ReravUveruv::Resources::UnloadAsset(nullptr);
    ReravUveruv::Resources::UnloadAsset(asset);
    EXPECT_EQ("", console.Text());
    EXPECT_TRUE(asset == nullptr);
    static_cast<::Object*>(go->GetCachedPtr())->SetIsPersistent(false);
    static_cast<::Object*>(behaviour->GetCachedPtr())->SetIsPersistent(false);
}

// [SECTION] Scriptable objects
TEST_F(ObjectOperationsTest, CreateInstanceByNameRefusesWhatIsNoCompiledScriptableObject)
{
    CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<Enemy>());
    CreateZamoScriptFromScriptingType(ScriptRuntime::ClassOf<Tuning>());
    ZamoScript* ghost = ProduceObject<ZamoScript>();
    ghost->InitializeAndRegisterScript("", "Ghost", "Game", "ObjectApiGame.dll", false);
    ghost->AwakeFromLoad(AwakeFromLoadMode(4));

    struct Case
    {
        const char* name;
        const char* message;
    } cases[] = {
        {"Nobody", "Instance of Nobody couldn't be created because there is no script with that name."},
        {"%s%n", "Instance of %s%n couldn't be created because there is no script with that name."},
        {"Enemy", "Instance of Enemy couldn't be created. The the script class needs to derive from ScriptableObject."},
        {"Ghost", "Instance of Ghost couldn't be created. All script needs to successfully compile first!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        EXPECT_TRUE(ScriptableObject::CreateInstance(String(c.name)) == nullptr);
        EXPECT_TRUE(console.Contains(c.message)) << console.Text();
    }

    ConsoleCapture console;
    Ref<ScriptableObject> tuning = ScriptableObject::CreateInstance(String("Tuning"));
    ASSERT_FALSE(tuning == nullptr);
    EXPECT_EQ(ScriptRuntime::ClassOf<Tuning>(), scripting_object_get_class(tuning.Get()));
    EXPECT_EQ("", console.Text());
}

TEST_F(ObjectOperationsTest, AScriptableObjectMadeWithItsConstructorWarnsOnceAndWorks)
{
    ConsoleCapture console;
    Ref<Tuning> made = ScriptRuntime::New<Tuning>();
    const std::string warning =
        "Game.Tuning must be instantiated using the ScriptableObject.CreateInstance method instead of new Tuning.";
    EXPECT_EQ(1u, console.Lines().size());
    EXPECT_TRUE(console.Contains(warning));
    EXPECT_FALSE(made == nullptr);
    EXPECT_NE(0, made->GetInstanceID());
    auto* native = static_cast<::ViroZizuvadez*>(made->GetCachedPtr());
    EXPECT_EQ(made.Get(), native->GetInstance());
    EXPECT_EQ((Strings{"Tuning.Awake"}), Calls());

    console.Clear();
    Ref<Tuning> created = ScriptableObject::CreateInstance<Tuning>();
    EXPECT_EQ("", console.Text());
    EXPECT_FALSE(created == nullptr);
    EXPECT_FALSE(made == created);
    EXPECT_TRUE(ScriptableObject::CreateInstance(TypeOf<Tuning>()) != nullptr);
}

// [SECTION] Game objects and components
TEST_F(ObjectOperationsTest, NewGameObjectsAndAddComponentOfUnknownTypes)
{
    Ref<GameObject> unnamed = GameObject::New();
    EXPECT_EQ("New Game Object", unnamed->get_name().ToUTF8());
    EXPECT_FALSE(unnamed->get_transform() == nullptr);
    EXPECT_EQ("Named", GameObject::New(String("Named"))->get_name().ToUTF8());

    ConsoleCapture console;
    EXPECT_TRUE(unnamed->AddComponent(TypeOf<Loot>()) == nullptr);
    EXPECT_TRUE(console.Contains("AddComponent asking for \"Loot\" which is not a Korvo engine type.")) << console.Text();
    console.Clear();
    EXPECT_TRUE(unnamed->AddComponent(nullptr) == nullptr);
    EXPECT_TRUE(console.Contains("AddComponent asking for invalid type"));
    // A refusal of the engine comes back as null with its text.
    console.Clear();
    EXPECT_TRUE(unnamed->AddComponent<Transform>() == nullptr);
    EXPECT_NE("", console.Text());
    EXPECT_EQ(1, int(unnamed->GetComponents(TypeOf<Component>())->GetLength()));
}

// A second singleton ends itself, or its game object, in its Awake: AddComponent and Instantiate
// give the script null, without a log line.
TEST_F(ObjectOperationsTest, AddComponentAndInstantiateOfAScriptThatEndsItselfInAwakeGiveNull)
{
    using ScriptComponentTests::Reactor;
    Ref<GameObject> original = Make("Original");
    Ref<Reactor> kept = Add<Reactor>(original);
    ASSERT_FALSE(kept == nullptr);
    for (bool wholeObject : {false, true})
    {
        SCOPED_TRACE(wholeObject ? "its game object" : "itself");
        Reactor::s_React = [&](const std::string& call, ::ViroZizuvadez& self) {
            if (call == "Awake")
                DestroyObjectHighLevel(wholeObject ? static_cast<::Object*>(self.GetGameObjectPtr()) : &self);
        };
        ConsoleCapture console;
        Ref<GameObject> duplicate = Make("Duplicate");
        EXPECT_TRUE(Add<Reactor>(duplicate) == nullptr);
        EXPECT_EQ(wholeObject, duplicate == nullptr);
        EXPECT_TRUE(Object::Instantiate(kept) == nullptr);
        EXPECT_EQ("", console.Text());
    }
}

// [SECTION] Messages
TEST_F(ObjectOperationsTest, SendMessageReachesDisabledBehavioursOfActiveObjectsOnly)
{
    Ref<GameObject> go = Make("Hero");
    Add<Receiver>(go);
    Add<Receiver>(go)->set_enabled(false);
    Add<Enemy>(go); // has no Ping
    ConsoleCapture console;
    go->SendMessage(String("Ping"));
    go->get_transform()->SendMessage(String("Ping"), ReravUveruv::SendMessageOptions::RequireReceiver);
    EXPECT_EQ((Strings{"Hero.Ping", "Hero.Ping", "Hero.Ping", "Hero.Ping"}), Calls());
    // No receiver, a name that is a format, any options: nothing and no log line.
    go->SendMessage(String("Missing"), ReravUveruv::SendMessageOptions::RequireReceiver);
    go->SendMessage(String("%s%n"));
    EXPECT_EQ("", console.Text());

    Calls().clear();
    go->SetActive(false);
    go->SendMessage(String("Ping"));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ObjectOperationsTest, AReceiverThatDestroysTheObjectEndsTheSending)
{
    Ref<GameObject> go = Make("Hero");
    Add<SelfDestroyer>(go);
    Add<Receiver>(go);
    go->SendMessage(String("Ping"));
    EXPECT_EQ((Strings{"Hero.Ping"}), Calls());
    EXPECT_TRUE(go == nullptr);
}

TEST_F(ObjectOperationsTest, UpwardsAndBroadcastMessages)
{
    Ref<GameObject> root = Make("Root");
    Ref<GameObject> first = Make("First", root);
    Ref<GameObject> second = Make("Second", root);
    Ref<GameObject> leaf = Make("Leaf", first);
    for (const Ref<GameObject>& go : {root, second, leaf})
        Add<Receiver>(go);
    Add<VictimKiller>(first);
    VictimKiller::s_Victim = second;

    leaf->get_transform()->SendMessageUpwards(String("Ping"));
    EXPECT_EQ((Strings{"Leaf.Ping", "First.Ping", "Root.Ping"}), Calls());
    EXPECT_TRUE(second == nullptr);

    // An earlier receiver destroys a later sibling: the broadcast does not reach it.
    Ref<GameObject> third = Make("Third", root);
    Add<Receiver>(third);
    VictimKiller::s_Victim = third;
    Calls().clear();
    root->get_transform()->BroadcastMessage(String("Ping"));
    EXPECT_EQ((Strings{"Root.Ping", "First.Ping", "Leaf.Ping"}), Calls());
    EXPECT_TRUE(third == nullptr);
}
}
