#include "game/util/TextFormat.h"

#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <charconv>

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

std::string NumberText(float value, const char* format)
{
    auto boxed = ScriptRuntime::NewArray<ScriptRuntime::Ref<ScriptingObject>>(1);
    (*boxed)[0] = ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<float>(), &value));
    const std::string pattern = format != nullptr ? std::string("{0:") + format + "}" : std::string("{0}");
    return ScriptRuntime::FormatComposite(ScriptRuntime::String(pattern.c_str()), boxed.Get()).ToUTF8();
}

ScriptRuntime::String ChangingNumberText::Decimal(int64_t value, std::string_view prefix, std::string_view suffix)
{
    // An int64_t takes at most 20 characters with its sign.
    constexpr size_t kDigits = 20;
    char digits[kDigits];
    const std::to_chars_result written = std::to_chars(digits, digits + kDigits, value);
    std::u16string units;
    const size_t length = prefix.size() + size_t(written.ptr - digits) + suffix.size();
    char16_t small[64];
    char16_t* out = length <= std::size(small) ? small : (units.resize(length), units.data());
    char16_t* at = out;
    for (const std::string_view part : {prefix, std::string_view(digits, size_t(written.ptr - digits)), suffix})
        for (const char c : part)
            *at++ = char16_t(static_cast<unsigned char>(c));
    ScriptRuntime::StringBuffer& buffer = m_Buffers[m_Next];
    m_Next ^= 1;
    return buffer.Assign(std::u16string_view(out, length));
}
}
