#include "game/util/TextFormat.h"

#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
ScriptRuntime::String FormatText(const char* format, std::initializer_list<ScriptRuntime::String> arguments)
{
    auto boxed = ScriptRuntime::NewArray<ScriptRuntime::Ref<ScriptingObject>>(arguments.size());
    size_t i = 0;
    for (const ScriptRuntime::String& argument : arguments)
        (*boxed)[i++] = ScriptRuntime::Ref<ScriptingObject>(argument.Get());
    return ScriptRuntime::FormatComposite(ScriptRuntime::String(format), boxed.Get());
}
}
