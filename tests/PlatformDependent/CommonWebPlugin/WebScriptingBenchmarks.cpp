// 10,000 messages queued by native code and delivered in one pass, against calling the by-name
// message directly on the same game objects with the same argument; 100 receivers, 100 messages each.

#include "tests/PlatformDependent/CommonWebPlugin/WebScriptingTestSupport.h"

#include "PlatformDependent/CommonWebPlugin/WebScripting.h"
#include "Runtime/Export/Scripting/ScriptingObjectOperations.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using ReravUveruv::GameObject;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using WebScriptingTests::NativeMessageReceiver;

constexpr int kReceivers = 100;
constexpr int kMessages = 10000;

struct MessageWorld
{
    HeadlessFrameLoop* loop = nullptr;
    ZamoManager* manager = nullptr;
    std::vector<int> ids;
    std::vector<std::string> names;
    std::vector<WebMessage> messages;

    MessageWorld()
    {
        ScriptComponentTests::InitializeScriptComponentWorld();
        loop = new HeadlessFrameLoop();
        ObjectApiTests::InitializeObjectApiWorld();
        manager = WebScriptingTests::MakeWebScriptingManager();
        for (int i = 0; i < kReceivers; ++i)
        {
            names.push_back("Receiver" + std::to_string(i));
            Ref<GameObject> go = GameObject::New(String(names.back().c_str()));
            go->AddComponent<NativeMessageReceiver>();
            ids.push_back(go->GetInstanceID());
        }
        for (int i = 0; i < kMessages; ++i)
        {
            WebMessage message;
            message.objectName = names[size_t(i % kReceivers)];
            message.methodName = "Count";
            message.value.type = VariantValue::kString;
            message.value.stringValue = "payload";
            messages.push_back(message);
        }
    }
    ~MessageWorld()
    {
        for (int id : ids)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectHighLevel(object);
        DestroySingleObject(manager);
        delete loop;
        ScriptRuntime::ResetForTests();
    }
};

MessageWorld& World()
{
    static MessageWorld* s_World = new MessageWorld();
    return *s_World;
}

// Queueing is outside the timing: one delivery pass of 10,000 messages.
void BM_QueuedMessagesOnePass(benchmark::State& state)
{
    MessageWorld& world = World();
    for (auto _ : state)
    {
        state.PauseTiming();
        WebScripting::Get().AddSendMessages(kMessages, world.messages.data());
        state.ResumeTiming();
        WebScripting::Get().ProcessSendMessages();
        ScriptRuntime::SafePoint();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_QueuedMessagesOnePass)->Unit(benchmark::kMillisecond);

// KorvoSendMessage for each, then the pass.
void BM_KorvoSendMessageAndPass(benchmark::State& state)
{
    MessageWorld& world = World();
    for (auto _ : state)
    {
        for (const WebMessage& message : world.messages)
            KorvoSendMessage(message.objectName.c_str(), "Count", "payload");
        WebScripting::Get().ProcessSendMessages();
        ScriptRuntime::SafePoint();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_KorvoSendMessageAndPass)->Unit(benchmark::kMillisecond);

// The same 10,000 calls made directly on the game objects, with a new string argument each.
void BM_DirectSendScriptingMessage(benchmark::State& state)
{
    MessageWorld& world = World();
    std::vector<Korvo::GameObject*> targets;
    for (int id : world.ids)
        targets.push_back(static_cast<Korvo::GameObject*>(Object::IDToPointer(id)));
    for (auto _ : state)
    {
        for (int i = 0; i < kMessages; ++i)
        {
            Ref<ScriptingObject> argument(scripting_string_new("payload", 7));
            Scripting::SendScriptingMessage(*targets[size_t(i % kReceivers)], "Count", argument.Get());
        }
        ScriptRuntime::SafePoint();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_DirectSendScriptingMessage)->Unit(benchmark::kMillisecond);
}
