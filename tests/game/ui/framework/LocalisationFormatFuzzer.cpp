// Arbitrary texts as composite formats over a fixed set of arguments (a number of each kind, a
// string, null), and as keyword texts: nothing crashes, and the only exception that reaches the
// caller is a format's System.FormatException.
#include "game/ui/framework/LanguageManager.h"

#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_map>

namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

template <class T>
Ref<ScriptingObject> Boxed(T value)
{
    return Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<T>(), &value));
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Registered = [] {
        ReravUveruv::RegisterScriptApiClasses();
        return true;
    }();
    (void)s_Registered;
    const String text(reinterpret_cast<const char*>(data), size);
    Ref<Game::LanguageManager::ObjectArray> arguments = ScriptRuntime::NewArray<Ref<ScriptingObject>>(8);
    (*arguments)[0] = Boxed<int32_t>(-1234567);
    (*arguments)[1] = Boxed<double>(size % 2 ? 2.675 : std::numeric_limits<double>::max());
    (*arguments)[2] = Boxed<float>(-0.0f);
    (*arguments)[3] = Boxed<uint64_t>(std::numeric_limits<uint64_t>::max());
    (*arguments)[4] = Boxed<double>(std::numeric_limits<double>::quiet_NaN());
    (*arguments)[5] = Ref<ScriptingObject>(String("text").Get());
    (*arguments)[6] = Boxed<int16_t>(-32768);
    try
    {
        ScriptRuntime::FormatComposite(text, arguments.Get());
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        if (thrown.GetTypeName() != "System.FormatException")
        {
            std::fprintf(stderr, "unexpected %s\n", thrown.GetTypeName().c_str());
            std::abort();
        }
    }
    const std::unordered_map<std::u16string, int32_t> numbers = {{u"count", 3}, {u"a", -1}, {u"", 9}};
    const std::unordered_map<std::u16string, String> names = {{u"name", String("Ann")}, {u"x", String()}};
    Game::KeywordFormatter::KeywordFormat(text, numbers);
    Game::KeywordFormatter::KeywordFormat(text, names);
    return 0;
}
