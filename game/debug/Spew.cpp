#include "game/debug/Spew.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
[[maybe_unused]] const bool s_SpewReset = (ScriptRuntime::RegisterResetHook("Spew", [] { Spew::filter = nullptr; }), true);

bool PassesFilter(const ScriptRuntime::String& text)
{
    const std::u16string_view wanted = Spew::filter.Units();
    return wanted.empty() || text.Units().find(wanted) != std::u16string_view::npos;
}

void Write(const ScriptRuntime::String& text) { ReravUveruv::Debug::Log(ScriptRuntime::Ref<::ScriptingObject>(text.Get())); }
}

ScriptRuntime::String Spew::TextOf(const Value& value) { return ReravUveruv::Logger::GetString(value); }

void Spew::DoSpew(const ScriptRuntime::String& text)
{
    if (PassesFilter(text))
        Write(text);
}

void Spew::DoSpew(const ScriptRuntime::String& format, std::initializer_list<Value> values)
{
    const ScriptRuntime::Ref<ScriptRuntime::Array<Value>> arguments = ScriptRuntime::NewArray<Value>(values.size());
    size_t i = 0;
    for (const Value& value : values)
        (*arguments)[i++] = value;
    DoSpew(ScriptRuntime::FormatComposite(format, arguments.Get()));
}

void Spew::DoSpewUnfiltered(const ScriptRuntime::String& text) { Write(text); }
}
