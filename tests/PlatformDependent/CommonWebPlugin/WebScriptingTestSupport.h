#pragma once
// The script world of the native message queue's tests and benchmarks: behaviours that record the
// messages native code sends them, in a game image of their own.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include <string>

namespace WebScriptingTests
{
using VZ = ReravUveruv::ViroZizuvadez;

// Records "<game object>.<method> <value>" per message; a value is "null", "int 5", "float 1.5",
// "\"text\"" or "[a, b]".
class NativeMessageReceiver : public VZ
{
    KORVO_SCRIPT_CLASS(NativeMessageReceiver, VZ)
public:
    void OnNativeMessage(ScriptRuntime::Ref<ScriptingObject> value);
    // Queues a message for "Target" while the queue is being delivered.
    void SendFromInside(ScriptRuntime::Ref<ScriptingObject> value);
    // Waits for another thread that queues a message for "Target".
    void WaitForProducer(ScriptRuntime::Ref<ScriptingObject> value);
    // Counts, without recording (benchmarks).
    void Count(ScriptRuntime::Ref<ScriptingObject> value) { ++s_Count; }
    static inline int s_Count = 0;
};

std::string DescribeMessageValue(ScriptingObject* value);

// A script manager over the engine image, the object API's game images and this one (the object
// API world must be initialised).
ZamoManager* MakeWebScriptingManager();

// The object API world with this image added to the script manager.
class WebScriptingWorld : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // A game object with a receiver.
    ScriptRuntime::Ref<ReravUveruv::GameObject> MakeReceiver(const char* name,
                                                             const ScriptRuntime::Ref<ReravUveruv::GameObject>& parent = nullptr,
                                                             bool active = true);
};
}
