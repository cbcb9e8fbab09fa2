#pragma once
// Composite formatting ("{0} of {1}") of texts, as the class library's String.Format formats them,
// and numbers written into a label again and again without a new string each time.

#include "Platform/ScriptRuntime/ScriptingString.h"
#include "Platform/ScriptRuntime/ScriptingStringBuffer.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Game
{
ScriptRuntime::String FormatText(const char* format, std::initializer_list<ScriptRuntime::String> arguments);
// A 32-bit float in the runtime's default number format, or in a numeric format ("F2", "0.#").
std::string NumberText(float value, const char* format = nullptr);

// The changing number of one label (a countdown, a stat): two string buffers taken in turn. A label
// that copies its text lets go of its string when it is given the next one, so the buffer used the
// time before is its string's only holder again and is rewritten in place; a holder that kept it
// only costs a new string. One label per instance; an ASCII prefix and suffix.
class ChangingNumberText
{
public:
    ScriptRuntime::String Decimal(int64_t value, std::string_view prefix = {}, std::string_view suffix = {});

private:
    // Room for any int64_t with a short prefix or suffix; a longer text grows its buffer.
    static constexpr size_t kRoom = 24;
    std::array<ScriptRuntime::StringBuffer, 2> m_Buffers{ScriptRuntime::StringBuffer(kRoom), ScriptRuntime::StringBuffer(kRoom)};
    uint8_t m_Next = 0;
};
}
