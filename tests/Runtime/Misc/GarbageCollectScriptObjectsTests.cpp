// The collection's script mode on the script runtime: what a static holds survives only when script
// objects are included (through the runtime's own walk where none is installed), an engine
// object's own pin on its wrapper keeps nothing, and what a held script object references survives
// with it (and only as long as that script object lives).

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "tests/Runtime/Misc/UnloadTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

using namespace unloadtest;
using ScriptRuntime::Ref;

namespace gcscripts
{
// The front class of GcAsset here: a scriptable object with one reference field.
class Notes : public ReravUveruv::ScriptableObject
{
    KORVO_SCRIPT_CLASS(Notes, ReravUveruv::ScriptableObject)
public:
    Ref<ReravUveruv::Object> attachment;
};
// A behaviour's script object and a coroutine's enumerator, each with one field that holds no
// count (a raw pointer), so only the walk can find what it points at.
class Guard : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(Guard, ReravUveruv::ViroZizuvadez)
public:
    ReravUveruv::Object* target;
};
class PatrolRoutine : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PatrolRoutine, ScriptingObject)
public:
    ReravUveruv::Object* waypoint;
};
// A class whose static field holds an engine object.
class Registry : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Registry, ScriptingObject)
public:
    static Ref<ReravUveruv::Object> s_Held;
};
Ref<ReravUveruv::Object> Registry::s_Held;

void RegisterCollectorGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Notes>("Game", "Notes").Field("attachment", &Notes::attachment);
    image.Class<Guard>("Game", "Guard").Field("target", &Guard::target);
    image.Class<PatrolRoutine>("Game", "PatrolRoutine").Field("waypoint", &PatrolRoutine::waypoint);
    image.Class<Registry>("Game", "Registry").StaticField("s_Held", &Registry::s_Held);
}

ScriptingClass* CollectorFrontClassOf(int classID)
{
    switch (classID)
    {
        case 28: return ScriptRuntime::ClassOf<ReravUveruv::Texture>();
        case 320: return ScriptRuntime::ClassOf<Notes>();
        default: return ScriptRuntime::ClassOf<ReravUveruv::Object>();
    }
}

class ScriptModeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitializeUnloadTestWorld();
        ReravUveruv::RegisterScriptApiClasses();
        if (!ScriptRuntime::FindImage("CollectorGame.dll"))
            ScriptRuntime::RegisterImage("CollectorGame.dll", &RegisterCollectorGameClasses);
        ScriptRuntime::ResetForTests();
        Scripting::SetClassIDToScriptingClassLookup(&CollectorFrontClassOf);
        Scripting::InstallObjectScriptingHooks();
        InstallScriptObjectGarbageCollectorHooks();
    }
    void TearDown() override
    {
        Registry::s_Held = nullptr;
        DestroyAllObjects();
        SetGarbageCollectorScriptHooks(GarbageCollectorScriptHooks());
        Scripting::SetClassIDToScriptingClassLookup(nullptr);
        EXPECT_EQ(0, ScriptRuntime::ResetForTests()) << "script objects left alive";
    }
    static ReravUveruv::Object* WrapperOf(Object* object)
    {
        return static_cast<ReravUveruv::Object*>(Scripting::ScriptingWrapperFor(object));
    }
    ConsoleCapture m_Console;
};
}

using namespace gcscripts;

TEST_F(ScriptModeTest, AStaticKeepsAScriptCreatedTextureOnlyWithScriptObjects)
{
    GcTexture* held = ProduceObject<GcTexture>(); // made at run time, as a script would
    GcTexture* pinnedOnly = ProduceObject<GcTexture>();
    ASSERT_NE(nullptr, WrapperOf(held));
    ASSERT_NE(nullptr, WrapperOf(pinnedOnly)) << "its wrapper is held by the engine object alone";
    Registry::s_Held = WrapperOf(held);
    const int heldID = held->GetInstanceID(), pinnedID = pinnedOnly->GetInstanceID();

    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(IsAlive(heldID));
    EXPECT_FALSE(IsAlive(pinnedID));
    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(IsAlive(heldID)) << "without script objects a static keeps nothing";
}

TEST_F(ScriptModeTest, WithoutAnInstalledWalkTheRuntimesOwnKeepsWhatScriptsHold)
{
    // A world whose start-up installed no script walk (a test harness, a tool): the collection a
    // script asks for still never frees what a script holds.
    SetGarbageCollectorScriptHooks(GarbageCollectorScriptHooks());
    GcTexture* held = ProduceObject<GcTexture>();
    GcTexture* pinnedOnly = ProduceObject<GcTexture>();
    ASSERT_NE(nullptr, WrapperOf(pinnedOnly));
    Registry::s_Held = WrapperOf(held);
    const int heldID = held->GetInstanceID(), pinnedID = pinnedOnly->GetInstanceID();

    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(IsAlive(heldID)) << "a script-held asset survives";
    EXPECT_FALSE(IsAlive(pinnedID)) << "an unheld one still goes";
    EXPECT_EQ(GetGarbageCollectorScriptHooks().begin, nullptr) << "nothing was installed by the collection";
    Registry::s_Held = nullptr;
    GarbageCollectSharedAssets(true);
    EXPECT_FALSE(IsAlive(heldID)) << "let go, it goes";
}

TEST_F(ScriptModeTest, WhatAHeldScriptObjectReferencesSurvivesWithIt)
{
    // notes -> texture through a script field; only the static decides.
    GcAsset* notes = MakeAsset("notes", false);
    GcTexture* texture = ProduceObject<GcTexture>();
    static_cast<Notes*>(WrapperOf(notes))->attachment = WrapperOf(texture);
    const int notesID = notes->GetInstanceID(), textureID = texture->GetInstanceID();

    Registry::s_Held = WrapperOf(notes);
    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(IsAlive(notesID));
    EXPECT_TRUE(IsAlive(textureID)) << "reached through the held object's field";

    // Without the static the notes go; their script object still holds the texture until it is
    // freed at the next safe point, so the texture goes one collection later.
    Registry::s_Held = nullptr;
    GarbageCollectSharedAssets(true);
    EXPECT_FALSE(IsAlive(notesID));
    EXPECT_TRUE(IsAlive(textureID)) << "kept while any script object holds it";
    ScriptRuntime::SafePoint();
    GarbageCollectSharedAssets(true);
    EXPECT_FALSE(IsAlive(textureID));
}

namespace
{
Ref<PatrolRoutine> s_Routine;
void RunningRoutines(Object&, std::vector<ScriptingObject*>& out)
{
    if (s_Routine)
        out.push_back(s_Routine.Get());
}
}

TEST_F(ScriptModeTest, BehavioursAndTheirCoroutinesReachWhatTheyHold)
{
    Korvo::GameObject* go = MakeGameObject("guard");
    GcBehaviour* behaviour = ProduceObject<GcBehaviour>();
    go->AddComponentInternal(behaviour);
    Ref<Guard> script = ScriptRuntime::New<Guard>();
    ASSERT_EQ(script.Get(), Scripting::ConnectScriptingWrapperToObject(script.Get(), behaviour));
    GcTexture* targetTexture = ProduceObject<GcTexture>();
    GcTexture* waypointTexture = ProduceObject<GcTexture>();
    script->target = WrapperOf(targetTexture);
    s_Routine = ScriptRuntime::New<PatrolRoutine>();
    s_Routine->waypoint = WrapperOf(waypointTexture);
    SetBehaviourCoroutineQuery(&RunningRoutines);
    script = nullptr;

    const int targetID = targetTexture->GetInstanceID(), waypointID = waypointTexture->GetInstanceID();
    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(IsAlive(targetID)) << "through the behaviour's script object";
    EXPECT_TRUE(IsAlive(waypointID)) << "through its running coroutine";
    SetBehaviourCoroutineQuery(nullptr);
    s_Routine = nullptr;
    GarbageCollectSharedAssets(true);
    EXPECT_FALSE(IsAlive(waypointID)) << "the coroutine has ended";
    EXPECT_TRUE(IsAlive(targetID));
    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(IsAlive(targetID)) << "without script objects only serialized references count";
}
