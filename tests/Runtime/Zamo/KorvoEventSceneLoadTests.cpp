// Persistent calls stored in a scene written with our own serialized-file writer: after the load
// they bind by name on the first invoke, in every argument mode, and calls that name nothing
// registered, name nothing, have no target or an unknown mode bind nothing while the rest run.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/TextAsset.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"
#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/Zamo/PlayerStartupTestSupport.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"
#include "tests/Runtime/ScriptApi/KorvoEventTestClasses.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>

namespace
{
using namespace EventGame;
using ReravUveruv::Events::KorvoEventCallState;
using ScriptRuntime::ClassOf;

class KorvoEventSceneLoad : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Core = &zamotest::StartPlayerWithGame("EventGame.dll", &RegisterEventGameClasses);
    }
    static void TearDownTestSuite()
    {
        zamotest::StopPlayer(*s_Core);
    }
    static EngineCore* s_Core;
};
EngineCore* KorvoEventSceneLoad::s_Core = nullptr;

Listener* AddListener(Korvo::GameObject& go, const char* name)
{
    std::string error;
    auto* behaviour = static_cast<::ViroZizuvadez*>(AddComponent(go, kScriptBehaviourClassID, ClassOf<Listener>(), &error));
    EXPECT_NE(nullptr, behaviour) << error;
    auto* listener = static_cast<Listener*>(behaviour->GetInstance());
    listener->name = String(name);
    return listener;
}
} // namespace

TEST_F(KorvoEventSceneLoad, StoredPersistentCallsBindByNameOnTheFirstInvokeAfterLoad)
{
    // What the bundled scene holds (its button's event) stays; the test's own objects must go.
    ScriptRuntime::SafePoint();
    const int64_t bundledCalls = ScriptRuntime::LiveObjectCount(ClassOf<PersistentCall>());
    const int64_t bundledLists = ScriptRuntime::LiveObjectCount(ClassOf<ReravUveruv::Events::InvokableCallList>());
    const std::string dir = korvotest::MakeTempDir("eventscene");
    ASSERT_FALSE(dir.empty());
    const std::string path = dir + "/level_events";
    {
        ZamoScript* script = CreateZamoScriptFromScriptingType(ClassOf<Listener>());
        Korvo::GameObject* go = CreateGameObject("Caller", "Transform", nullptr);
        Listener* holder = AddListener(*go, "holder");
        Listener* peer = AddListener(*go, "peer");
        ASSERT_TRUE(holder && peer);
        Ref<Listener> holderRef(holder), peerRef(peer);
        Ref<ReravUveruv::Object> goWrapper(static_cast<ReravUveruv::Object*>(Scripting::ScriptingWrapperFor(go)));
        holder->onValue = New<FloatEvent>();
        FloatEvent& event = *holder->onValue;
        using Mode = PersistentListenerMode;
        AddPersistentCall(event, holderRef, "TakeFloat", Mode::PassEventArguments);
        AddPersistentCall(event, peerRef, "Ping", Mode::PassNothing);
        {
            auto* args = AddPersistentCall(event, holderRef, "TakeListener", Mode::PassObject)->m_Arguments.Get();
            args->m_ObjectArgument = peerRef;
            args->m_ObjectArgumentAssemblyTypeName = String("EventGame.Listener, EventGame, Version=1.0.0.0, Culture=neutral");
        }
        {
            auto* args = AddPersistentCall(event, holderRef, "TakeListener", Mode::PassObject)->m_Arguments.Get();
            args->m_ObjectArgument = goWrapper; // not a Listener: passed as null
            args->m_ObjectArgumentAssemblyTypeName = String("EventGame.Listener, EventGame");
        }
        {
            auto* args = AddPersistentCall(event, holderRef, "TakeObject", Mode::PassObject)->m_Arguments.Get();
            args->m_ObjectArgument = peerRef;
            args->m_ObjectArgumentAssemblyTypeName = String("Gone.Type, Gone"); // binds against Object
        }
        AddPersistentCall(event, holderRef, "TakeInt", Mode::PassInt)->m_Arguments->m_IntArgument = 12;
        AddPersistentCall(event, holderRef, "TakeFloat", Mode::PassFloat)->m_Arguments->m_FloatArgument = 2.5f;
        AddPersistentCall(event, holderRef, "TakeString", Mode::PassString)->m_Arguments->m_StringArgument = String("hello");
        AddPersistentCall(event, holderRef, "TakeBool", Mode::PassBool)->m_Arguments->m_BoolArgument = true;
        AddPersistentCall(event, holderRef, "Hidden", Mode::PassNothing); // private on the base class
        // None of these binds.
        AddPersistentCall(event, holderRef, "Ping", Mode::PassNothing)->m_CallState = KorvoEventCallState::Off;
        AddPersistentCall(event, holderRef, "Ping", Mode(9));
        AddPersistentCall(event, holderRef, "Unregistered", Mode::PassNothing);
        AddPersistentCall(event, holderRef, "", Mode::PassNothing);
        AddPersistentCall(event, nullptr, "Ping", Mode::PassNothing);
        AddPersistentCall(event, holderRef, "StaticPing", Mode::PassNothing);

        SerializedFileWriter writer;
        const int scriptType = writer.AddScriptType(0, 1);
        writer.AddObject(*script, 1);
        writer.AddObject(*go, 2);
        writer.AddObject(*go->QueryComponent<Transform>(), 3);
        int64_t pathID = 4;
        for (int i = 0; i < go->GetComponentCount(); ++i)
            if (go->GetComponentAtIndex(i).IsDerivedFrom(kScriptBehaviourClassID))
                writer.AddObject(go->GetComponentAtIndex(i), pathID++, scriptType);
        ASSERT_TRUE(writer.WriteToFile(path));
        DestroyObjectHighLevel(go);
        DestroySingleObject(script);
    }

    LogCapture log;
    KorvoScene* scene = nullptr;
    PreloadManagerOperation* operation = GetSceneManager().LoadSceneAsync(
        "Assets/events", path, "", KorvoGUID(), -1, RuntimeSceneManager::kLoadAdditive, false, &scene);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    ASSERT_TRUE(operation->IsDone());
    operation->Release();
    for (const LogCapture::Entry& entry : log.Entries())
        ADD_FAILURE() << "logged: " << entry.message;

    // The bundled scene's script components are loaded too: only the listeners are looked at.
    Listener* holder = nullptr;
    ::ViroZizuvadez* holderBehaviour = nullptr;
    dynamic_array<Object*> behaviours;
    Object::FindObjectsOfType(kScriptBehaviourClassID, behaviours, true);
    for (Object* object : behaviours)
    {
        auto* behaviour = static_cast<::ViroZizuvadez*>(object);
        ScriptingObject* instance = behaviour->GetInstance();
        if (instance == nullptr || scripting_object_get_class(instance) != ClassOf<Listener>())
            continue;
        if (static_cast<Listener*>(instance)->name.ToUTF8() == "holder")
        {
            holder = static_cast<Listener*>(instance);
            holderBehaviour = behaviour;
        }
    }
    ASSERT_NE(nullptr, holder);
    ASSERT_FALSE(holder->onValue.IsNull());
    FloatEvent& event = *holder->onValue;
    EXPECT_EQ(16, event.GetPersistentEventCount());
    EXPECT_EQ(0, event.GetCallCount()) << "loading binds nothing";
    EXPECT_EQ("EventGame.FloatEvent, EventGame", event.m_TypeName.ToUTF8());
    EXPECT_EQ("EventGame.Listener, EventGame",
              (*event.m_PersistentCalls->m_Calls)[2]->m_Arguments->m_ObjectArgumentAssemblyTypeName.ToUTF8())
        << "the version and culture parts are cut";

    Recorder::Clear();
    event.Invoke(7.0f);
    EXPECT_EQ("holder.TakeFloat(7) peer.Ping holder.TakeListener(peer) holder.TakeListener(null) "
              "holder.TakeObject(peer) holder.TakeInt(12) holder.TakeFloat(2.5) holder.TakeString(hello) "
              "holder.TakeBool(1) holder.Hidden ",
              Recorder::Text());
    EXPECT_EQ(10, event.GetCallCount());
    Recorder::Clear();

    const int scriptID = holderBehaviour->GetScript().GetInstanceID();
    EXPECT_TRUE(GetSceneManager().UnloadAndRemoveScene(scene));
    if (Object* object = Object::IDToPointer(scriptID))
        DestroySingleObject(object);
    if (PersistentManager* pm = GetSerializedFilePersistentManager())
        pm->UnloadStream(path);
    // Each behaviour's event calls back into it: the cycle goes with the destroyed components.
    ScriptRuntime::SafePoint();
    EXPECT_EQ(0, ScriptRuntime::LiveObjectCount(ClassOf<Listener>()));
    EXPECT_EQ(0, ScriptRuntime::LiveObjectCount(ClassOf<FloatEvent>()));
    EXPECT_EQ(bundledCalls, ScriptRuntime::LiveObjectCount(ClassOf<PersistentCall>()));
    EXPECT_EQ(bundledLists, ScriptRuntime::LiveObjectCount(ClassOf<ReravUveruv::Events::InvokableCallList>()));
    unlink(path.c_str());
    rmdir(dir.c_str());
}
