// One wrapper per engine object, linked both ways and cleared by the engine's destruction; class IDs
// of script classes; FindObjectsOfType; tracked references; method lookups; property names.

#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "tests/Runtime/Scripting/ScriptingWrapperTestSupport.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/BaseClasses/FakePersistentManager.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace WrapperTests;
using ScriptRuntime::ClassOf;
using ScriptRuntime::Ref;

namespace
{
class ObjectWrapperTest : public WrapperTest
{
protected:
    void TearDown() override
    {
        for (Korvo::GameObject* go : m_Objects)
            DestroyGameObjectForTest(go);
        m_Objects.clear();
        WrapperTest::TearDown();
    }
    Korvo::GameObject* Make(const char* name, bool active)
    {
        Korvo::GameObject* go = MakeGameObject(name);
        if (active)
            go->Activate();
        m_Objects.push_back(go);
        return go;
    }
    static ScriptingObject* TypeOf(ScriptingClass* klass) { return scripting_class_get_object(klass); }
    static std::vector<ScriptingObject*> Elements(ScriptingArray* array)
    {
        std::vector<ScriptingObject*> out;
        for (size_t i = 0; array && i < scripting_array_length(array); ++i)
            out.push_back(Scripting::GetScriptingArrayObjectElementImpl(array, i));
        return out;
    }

    std::vector<Korvo::GameObject*> m_Objects;
};
}

TEST_F(ObjectWrapperTest, OneWrapperPerObjectLinkedBothWays)
{
    EXPECT_EQ(nullptr, Scripting::ScriptingWrapperFor(nullptr));
    EXPECT_EQ(nullptr, Scripting::GetScriptingWrapperForInstanceID(0));

    Korvo::GameObject* go = Make("hero", true);
    ScriptingObject* wrapper = Scripting::ScriptingWrapperFor(go);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(wrapper, Scripting::ScriptingWrapperFor(go)) << "the identical wrapper";
    EXPECT_EQ(wrapper, Scripting::GetScriptingWrapperForInstanceID(go->GetInstanceID()));
    EXPECT_EQ(ClassOf<ReravUveruv::GameObject>(), scripting_object_get_class(wrapper));
    EXPECT_EQ(go->GetInstanceID(), Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
    EXPECT_EQ(go, Scripting::GetCachedPtrFromScriptingWrapper(wrapper));
    EXPECT_EQ(wrapper, go->GetCachedScriptingObject());
    EXPECT_NE(0u, go->GetScriptingHandle()) << "the engine object pins its wrapper";

    // A transform has no front class of its own here beyond Transform; a class without one up the
    // chain gets none.
    ScriptingObject* transform = Scripting::ScriptingWrapperFor(TransformOf(*go));
    ASSERT_NE(nullptr, transform);
    EXPECT_EQ(ClassOf<ReravUveruv::Transform>(), scripting_object_get_class(transform));
    Object* manager = Object::Produce(49, 0, kMemBaseObject, kCreateObjectDefault); // no front class up its chain
    EXPECT_EQ(nullptr, Scripting::ScriptingWrapperFor(manager));
    DestroySingleObject(manager);
}

namespace
{
// Counts the objects it is asked to read.
class CountingPersistentManager : public FakePersistentManager
{
public:
    Object* ReadObject(int instanceID, int mode) override
    {
        asked.push_back(instanceID);
        return FakePersistentManager::ReadObject(instanceID, mode);
    }
    std::vector<int> asked;
};
}

TEST_F(ObjectWrapperTest, AnInstanceIDLoadsItsObjectAndZeroAsksNothing)
{
    CleanupPersistentManager();
    SetPersistentManagerFactory([]() -> IPersistentManager* { return new CountingPersistentManager(); });
    InitPathNamePersistentManager();
    auto& manager = static_cast<CountingPersistentManager&>(GetPersistentManager());
    // A stored object the table does not know yet: only the persistent manager serves it.
    Object* stored = Object::Produce(1, 8000, kMemBaseObject, kCreateObjectFromNonMainThread);
    stored->SetIsPersistent(true);
    manager.served.push_back(stored);

    EXPECT_EQ(nullptr, Scripting::GetScriptingWrapperForInstanceID(0));
    EXPECT_TRUE(manager.asked.empty()) << "0 is null without a lookup";
    ScriptingObject* wrapper = Scripting::GetScriptingWrapperForInstanceID(8000);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(std::vector<int>{8000}, manager.asked);
    EXPECT_EQ(8000, Scripting::GetInstanceIDFromScriptingWrapper(wrapper));
    EXPECT_EQ(stored, Scripting::GetCachedPtrFromScriptingWrapper(wrapper));

    manager.served.clear();
    stored->SetIsPersistent(false);
    DestroySingleObject(stored);
    CleanupPersistentManager();
    SetPersistentManagerFactory(nullptr);
}

TEST_F(ObjectWrapperTest, TheEnginesDestructionLeavesTheOldWrapperWithIDZeroAndNoPointer)
{
    Korvo::GameObject* go = Make("doomed", true);
    Ref<ReravUveruv::Object> kept(static_cast<ReravUveruv::Object*>(Scripting::ScriptingWrapperFor(go)));
    ASSERT_TRUE(kept);
    m_Objects.clear();
    DestroyGameObjectForTest(go);
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(kept.Get()));
    EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(kept.Get()));
    EXPECT_FALSE(kept) << "a destroyed wrapper compares equal to null";
    EXPECT_TRUE(kept.Get() != nullptr) << "the wrapper itself lives on while referenced";
}

TEST_F(ObjectWrapperTest, AScriptBehaviourWithoutItsInstanceHasNoWrapper)
{
    Korvo::GameObject* go = Make("scripted", true);
    auto* behaviour = static_cast<Korvo::Component*>(Object::Produce(kScriptBehaviourClassID, 0, kMemBaseObject, kCreateObjectDefault));
    go->AddComponentInternal(behaviour);
    Scripting::SetClassIDToScriptingClassLookup([](int id) -> ScriptingClass* {
        return id == kScriptBehaviourClassID ? ClassOf<ReravUveruv::ViroZizuvadez>() : nullptr;
    });
    EXPECT_EQ(nullptr, Scripting::ScriptingWrapperFor(behaviour));
    EXPECT_EQ(nullptr, behaviour->GetCachedScriptingObject());
}

TEST_F(ObjectWrapperTest, AnEarlierLinkWinsAndTheFreshWrapperStaysUnlinked)
{
    Korvo::GameObject* go = Make("raced", true);
    ScriptingObject* first = Scripting::ScriptingWrapperFor(go);
    Ref<ScriptingObject> fresh(scripting_object_new(ClassOf<ReravUveruv::GameObject>()));
    EXPECT_EQ(first, Scripting::ConnectScriptingWrapperToObject(fresh.Get(), go));
    EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(fresh.Get()));
    EXPECT_EQ(0, Scripting::GetInstanceIDFromScriptingWrapper(fresh.Get()));
}

TEST_F(ObjectWrapperTest, LinkingWaitsForTheObjectCreationLock)
{
    Korvo::GameObject* go = Make("locked", true);
    std::atomic<bool> started{false};
    ScriptingObject* linked = nullptr;
    std::thread other;
    {
        ObjectCreationLock lock;
        other = std::thread([&] {
            started = true;
            linked = Scripting::ScriptingWrapperFor(go);
        });
        while (!started)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(nullptr, go->GetCachedScriptingObject()) << "not linked while the lock is held";
    }
    other.join();
    ASSERT_NE(nullptr, linked);
    EXPECT_EQ(linked, go->GetCachedScriptingObject());
}

TEST_F(ObjectWrapperTest, ConcurrentLinksOfOneObjectEndWithOneWrapper)
{
    for (int round = 0; round < 20; ++round)
    {
        Korvo::GameObject* go = Make("contended", true);
        Ref<ScriptingObject> fresh[2] = {Ref<ScriptingObject>(scripting_object_new(ClassOf<ReravUveruv::GameObject>())),
                                         Ref<ScriptingObject>(scripting_object_new(ClassOf<ReravUveruv::GameObject>()))};
        ScriptingObject* linked[2] = {};
        std::thread other([&] { linked[1] = Scripting::ConnectScriptingWrapperToObject(fresh[1].Get(), go); });
        linked[0] = Scripting::ConnectScriptingWrapperToObject(fresh[0].Get(), go);
        other.join();
        ASSERT_EQ(linked[0], linked[1]);
        EXPECT_EQ(linked[0], go->GetCachedScriptingObject());
        const int winner = linked[0] == fresh[0].Get() ? 0 : 1;
        EXPECT_EQ(go, Scripting::GetCachedPtrFromScriptingWrapper(fresh[winner].Get()));
        EXPECT_EQ(nullptr, Scripting::GetCachedPtrFromScriptingWrapper(fresh[1 - winner].Get())) << "never linked";
    }
}

TEST_F(ObjectWrapperTest, ScriptClassesMapToEngineClassIDs)
{
    struct Case
    {
        ScriptingClass* klass;
        int classID;
    } cases[] = {
        {ClassOf<ReravUveruv::Object>(), 0},
        {ClassOf<ReravUveruv::GameObject>(), 1},
        {ClassOf<ReravUveruv::Transform>(), 4},
        {ClassOf<ReravUveruv::Camera>(), 20},
        {ClassOf<ReravUveruv::ViroZizuvadez>(), 114},
        {ClassOf<WrapperTests::Camera>(), 114}, // a behaviour named "Camera" is a behaviour
        {ClassOf<ReravUveruv::ScriptableObject>(), 114},
        {ClassOf<Settings>(), 114},
        {ClassOf<ReravUveruv::StateMachineBehaviour>(), 114},
        {ClassOf<Ledger>(), -1},
        {nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.classID, Scripting::GetClassIDFromScriptingClass(c.klass))
            << (c.klass ? scripting_class_get_name(c.klass) : "null");
    EXPECT_EQ(ClassOf<ReravUveruv::Transform>(), Scripting::ClassIDToScriptingType(4));
    EXPECT_EQ(nullptr, Scripting::ClassIDToScriptingType(33));
}

TEST_F(ObjectWrapperTest, FindObjectsOfTypeFiltersByModeInAscendingInstanceIDs)
{
    Korvo::GameObject* a = Make("a", true);
    Korvo::GameObject* inactive = Make("inactive", false);
    Korvo::GameObject* b = Make("b", true);
    Korvo::GameObject* hidden = Make("hidden", true);
    hidden->SetHideFlags(4);
    TransformOf(*hidden)->SetHideFlags(4);
    Korvo::GameObject* asset = Make("asset", true);
    asset->SetIsPersistent(true);
    TransformOf(*asset)->SetIsPersistent(true);

    // Run-time instance IDs count down, so ascending IDs list the latest object first.
    auto transformsOf = [&](std::initializer_list<Korvo::GameObject*> gos) {
        std::vector<ScriptingObject*> out;
        for (Korvo::GameObject* go : gos)
            out.insert(out.begin(), Scripting::ScriptingWrapperFor(TransformOf(*go)));
        return out;
    };
    ScriptingObject* type = TypeOf(ClassOf<ReravUveruv::Transform>());
    ScriptingArray* scene = Scripting::FindObjectsOfType(type, Scripting::kFindActiveSceneObjects);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(transformsOf({a, b}), Elements(scene));
    EXPECT_EQ(ClassOf<ReravUveruv::Transform>(), scripting_object_get_class(scene)->elementClass);
    EXPECT_EQ(transformsOf({a, inactive, b, asset}), Elements(Scripting::FindObjectsOfType(type, Scripting::kFindAssets)));
    EXPECT_EQ(transformsOf({a, inactive, b, hidden, asset}),
              Elements(Scripting::FindObjectsOfType(type, Scripting::kFindAnything)));

    // Game objects follow their own activity; a base class finds the derived ones.
    std::vector<ScriptingObject*> gameObjects = Elements(
        Scripting::FindObjectsOfType(TypeOf(ClassOf<ReravUveruv::GameObject>()), Scripting::kFindActiveSceneObjects));
    EXPECT_EQ((std::vector<ScriptingObject*>{Scripting::ScriptingWrapperFor(b), Scripting::ScriptingWrapperFor(a)}),
              gameObjects);
    EXPECT_EQ(transformsOf({a, b}),
              Elements(Scripting::FindObjectsOfType(TypeOf(ClassOf<ReravUveruv::Component>()),
                                                    Scripting::kFindActiveSceneObjects)));
    // Nothing found is an empty array, not null.
    ScriptingArray* none = Scripting::FindObjectsOfType(TypeOf(ClassOf<ReravUveruv::Camera>()), Scripting::kFindAnything);
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0u, scripting_array_length(none));
}

TEST_F(ObjectWrapperTest, FindObjectsOfTypeRefusesBadTypesWithNull)
{
    LogCapture log;
    EXPECT_EQ(nullptr, Scripting::FindObjectsOfType(nullptr, Scripting::kFindAnything));
    EXPECT_EQ(nullptr, Scripting::FindObjectsOfType(TypeOf(ClassOf<Ledger>()), Scripting::kFindAnything));
    ASSERT_EQ(2u, log.Entries().size());
    EXPECT_EQ("FindAllObjectsOfType: Invalid Type", log.Entries()[0].message);
    EXPECT_EQ("FindAllObjectsOfType: The type has to be derived from ReravUveruv.Object. Type is Ledger.",
              log.Entries()[1].message);
    EXPECT_EQ(LogType_Error, log.Entries()[1].type);
}

TEST_F(ObjectWrapperTest, ManyResultsLeaveTheStackBuffer)
{
    std::vector<ScriptingObject*> expected;
    for (int i = 0; i < 300; ++i)
        expected.insert(expected.begin(), Scripting::ScriptingWrapperFor(Make("many", true)));
    EXPECT_EQ(expected, Elements(Scripting::FindObjectsOfType(TypeOf(ClassOf<ReravUveruv::GameObject>()),
                                                              Scripting::kFindActiveSceneObjects)));
}

TEST_F(ObjectWrapperTest, ATrackedReferenceHasOneWrapperUntilTheRecordGoes)
{
    ScriptingClass* klass = ClassOf<ReravUveruv::TrackedReference>();
    EXPECT_EQ(nullptr, Scripting::TrackedReferenceBaseToScriptingObjectImpl(nullptr, klass));
    Ref<ReravUveruv::TrackedReference> kept;
    {
        TrackedReferenceBase record;
        kept = static_cast<ReravUveruv::TrackedReference*>(Scripting::TrackedReferenceBaseToScriptingObjectImpl(&record, klass));
        ASSERT_TRUE(kept);
        EXPECT_EQ(&record, kept->ptr);
        EXPECT_EQ(kept.Get(), Scripting::TrackedReferenceBaseToScriptingObjectImpl(&record, klass));
        TrackedReferenceBase other;
        EXPECT_EQ(nullptr, Scripting::TrackedReferenceBaseToScriptingObjectImpl(&other, ClassOf<Ledger>()))
            << "only a TrackedReference has the ptr field";
    }
    EXPECT_EQ(nullptr, kept->ptr) << "the record's end clears the pointer";
}

TEST_F(ObjectWrapperTest, MethodLookupsSearchAsAsked)
{
    using namespace ScriptingMethodFiltering;
    ScriptingClass* ledger = ClassOf<Ledger>();
    ScriptingClass* sub = ClassOf<SubLedger>();
    auto owner = [](ScriptingMethod m) { return m.IsNull() ? nullptr : scripting_method_get_class(m); };

    EXPECT_TRUE(Scripting::GetMethodWithSearchOptions(nullptr, "Close", kFilterNone).IsNull());
    EXPECT_EQ(sub, owner(Scripting::GetMethodWithSearchOptions(sub, "Close", kFilterNone)));
    EXPECT_EQ(ledger, owner(Scripting::GetMethodWithSearchOptions(sub, "Open", kFilterNone))) << "the parent is searched";
    EXPECT_TRUE(Scripting::GetMethodWithSearchOptions(sub, "Open", kFilterDeclaredOnly).IsNull());
    EXPECT_TRUE(Scripting::GetMethodWithSearchOptions(sub, "Open", kFilterInstanceOnly).IsNull());
    EXPECT_EQ(ledger, owner(Scripting::GetMethodWithSearchOptions(sub, "Open", kFilterStaticOnly)));

    EXPECT_EQ(ledger, owner(Scripting::GetOverrideMethodOnly("Open", sub, nullptr)));
    EXPECT_TRUE(Scripting::GetOverrideMethodOnly("Open", sub, ledger).IsNull()) << "the stop class is not searched";
    EXPECT_EQ(sub, owner(Scripting::GetOverrideMethodOnly("Close", sub, ledger)));

    ScriptingClass* list = ClassOf<ScriptRuntime::List<int32_t>>();
    EXPECT_EQ(scripting_class_get_parent(list), Scripting::GetFirstNonGenericParentClass(list, nullptr));
    EXPECT_EQ(list, Scripting::GetFirstNonGenericParentClass(list, list));
    EXPECT_EQ(sub, Scripting::GetFirstNonGenericParentClass(sub, ledger));

    EXPECT_EQ(ClassOf<ReravUveruv::Camera>(),
              owner(Scripting::GetMethod(kEngineAssemblyName, kEngineNameSpace, "Camera", "FireOnPreCull")));
}

TEST_F(ObjectWrapperTest, ScriptStringsInternAsShaderProperties)
{
    Vistrel::CommonPropertyNames::ResetForTests(true);
    ICallString null;
    EXPECT_EQ(-1, ScriptingStringToProperty(null));
    Ref<ScriptingString> name(scripting_string_new("_MainTex"));
    Ref<ScriptingString> again(scripting_string_new("_MainTex"));
    Ref<ScriptingString> other(scripting_string_new("_Color"));
    ICallString first(name.Get()), second(again.Get()), third(other.Get());
    const int index = ScriptingStringToProperty(first);
    EXPECT_GE(index, 0);
    EXPECT_EQ(index, ScriptingStringToProperty(second));
    EXPECT_NE(index, ScriptingStringToProperty(third));
}
