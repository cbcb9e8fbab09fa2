// The collection's script mode on the script runtime: what a static holds survives only when script
// objects are included, an engine object's own pin on its wrapper keeps nothing, references between
// candidates keep nothing, and what a held script object references survives with it.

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

    Registry::s_Held = nullptr;
    GarbageCollectSharedAssets(true);
    EXPECT_FALSE(IsAlive(notesID));
    EXPECT_FALSE(IsAlive(textureID)) << "a reference from another unused object keeps nothing";
}
