#include "tests/Runtime/Scripting/ScriptingBridgeTestSupport.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include <stdexcept>

namespace BridgeTests
{
ProbeRecord& LastProbe()
{
    static ProbeRecord s_Record;
    return s_Record;
}

void Probe::TakeAll(bool flag, int32_t number, float ratio, String text, Ref<ScriptingObject> object, Extent extent,
                    Ref<ScriptingArray> array, Mood mood, int64_t big, void* pointer)
{
    ProbeRecord& r = LastProbe();
    r = {flag, number, ratio, text.ToUTF8(), object.Get(), extent, array.Get(), mood, big, pointer, r.calls + 1, 10};
}

void Probe::One(int32_t number)
{
    ProbeRecord& r = LastProbe();
    r.number = number;
    r.arguments = 1;
    ++r.calls;
}

void Probe::Five(int32_t a, int32_t, int32_t, int32_t, int32_t)
{
    ProbeRecord& r = LastProbe();
    r.number = a;
    r.arguments = 5;
    ++r.calls;
}

bool Probe::ThrowInstead()
{
    Scripting::RaiseInvalidOperationException("%s", "not today");
}

void Probe::Throw()
{
    Scripting::RaiseArgumentException("bad value %d", 7);
}

void Probe::ThrowNative()
{
    throw std::runtime_error("game code failed");
}

void Probe::ThrowHoldingCreationLock()
{
    ObjectCreationLock lock;
    Scripting::RaiseNullException("%s", "no object");
}

void Probe::Outer()
{
    KORVO_SCRIPT_FRAME();
    ScriptingException* exception = nullptr;
    scripting_method_invoke(scripting_class_get_method_from_name(ScriptRuntime::ClassOf<Probe>(), "Inner", 0), nullptr,
                            nullptr, 0, &exception);
    if (exception)
        ScriptRuntime::Throw(exception);
}

void Probe::Inner()
{
    Scripting::RaiseInvalidOperationException("%s", "deep inside");
}

namespace
{
void RegisterClasses(ScriptRuntime::ImageBuilder& image)
{
    image.ValueType<Extent>("Bridge", "Extent").Field("width", &Extent::width).Field("height", &Extent::height);
    image.Enum<Mood>("Bridge", "Mood");
    image.Class<Probe>("Bridge", "Probe")
        .Method<&Probe::TakeAll>("TakeAll")
        .Method<&Probe::One>("One")
        .Method<&Probe::Five>("Five")
        .Method<&Probe::Add>("Add")
        .Method<&Probe::Yes>("Yes")
        .Method<&Probe::ThrowInstead>("ThrowInstead")
        .Method<&Probe::Throw>("Throw")
        .Method<&Probe::ThrowNative>("ThrowNative")
        .Method<&Probe::ThrowHoldingCreationLock>("ThrowHoldingCreationLock")
        .Method<&Probe::Outer>("Outer")
        .Method<&Probe::Inner>("Inner");
}
} // namespace

void BridgeTest::SetUp()
{
    ReravUveruv::RegisterScriptApiClasses();
    if (!ScriptRuntime::FindImage("Bridge.dll"))
        ScriptRuntime::RegisterImage("Bridge.dll", &RegisterClasses);
    ScriptRuntime::ResetForTests();
    LastProbe() = ProbeRecord();
}
}
