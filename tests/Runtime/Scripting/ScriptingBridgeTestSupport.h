#pragma once
// The script classes the bridge tests call into, and a fixture that registers them and checks that
// every test leaves no script object alive.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Runtime/ScriptApi/Object.h"

#include <gtest/gtest.h>

#include <string>

namespace BridgeTests
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

struct Extent
{
    float width, height;
};

enum class Mood : int32_t
{
    kCalm,
    kAngry,
    kSleepy,
};

// What the last call of a Probe method received.
struct ProbeRecord
{
    bool flag;
    int32_t number;
    float ratio;
    std::string text;
    ScriptingObject* object;
    Extent extent;
    ScriptingArray* array;
    Mood mood;
    int64_t big;
    void* pointer;
    int calls;
    int arguments;
};
ProbeRecord& LastProbe();

class Probe : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Probe, ScriptingObject)

    void TakeAll(bool flag, int32_t number, float ratio, String text, Ref<ScriptingObject> object, Extent extent,
                 Ref<ScriptingArray> array, Mood mood, int64_t big, void* pointer);
    void One(int32_t number);
    void Five(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    int32_t Add(int32_t a, int32_t b) { return a + b; }
    bool Yes() { return true; }
    bool ThrowInstead();
    void Throw();
    void ThrowNative();
    void ThrowHoldingCreationLock();
    static void Outer();
    static void Inner();
};

class BridgeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override { EXPECT_EQ(0, ScriptRuntime::ResetForTests()) << "script objects left alive"; }
    static ScriptingMethod MethodOf(const char* name)
    {
        return scripting_class_get_method_from_name(ScriptRuntime::ClassOf<Probe>(), name, -1);
    }
};
}
