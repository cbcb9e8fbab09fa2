// Arbitrary key strings (the input's bytes as Latin-1 characters) through Event.KeyboardEvent: the
// result is a key-down event whose modifiers hold only the prefix and function-key bits, or the
// string is refused with ArgumentException and nothing else.
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdlib>
#include <string>

void RegisterAllInternalCalls();

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Registered = [] {
        ReravUveruv::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        return true;
    }();
    (void)s_Registered;
    using namespace ReravUveruv;

    std::u16string units(data, data + size);
    try
    {
        Ref<Event> e = Event::KeyboardEvent(String(std::u16string_view(units)));
        if (e->get_rawType() != EventType::KeyDown || (int32_t(e->get_modifiers()) & ~0x4F) != 0)
            std::abort();
        if (int32_t(e->get_keyCode()) < 0 || int32_t(e->get_keyCode()) > 0xFFFF)
            std::abort();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        if (thrown.GetTypeName() != "System.ArgumentException")
            std::abort();
    }
    ScriptRuntime::SafePoint();
    return 0;
}
