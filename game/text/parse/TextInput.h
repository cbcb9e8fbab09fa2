#pragma once
// Input decoding and buffer sizing: a text of UTF-16 units into the component's buffer of 32-bit
// codes (escapes and surrogate pairs resolved, a 0 terminator after), and the count of layout
// records it needs (tags run, bold noted, sprite vertex storage prepared).

#include "game/text/layout/LayoutState.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Game::Text
{
class TextInput
{
public:
    // Clears isInputParsingRequired and decodes m_text into m_charBuffer.
    static void ParseInputText(LayoutState& state);
    // A null text writes one 0. The buffer is replaced (contents not kept) when the text is at least
    // as long: by NextPowerOfTwo(length + 1), or length + 256 above 1024 units. With
    // m_parseCtrlCharacters on, \n \r \t \uXXXX \UXXXXXXXX and a doubled backslash are resolved.
    static void StringToCharArray(const LayoutState& state, const ScriptRuntime::String& text, std::vector<int32_t>& buffer);
    // Four (or eight) hex digits of the text from the index, read with HexToInt.
    static int32_t GetUTF16(std::u16string_view text, size_t index);
    static int32_t GetUTF32(std::u16string_view text, size_t index);
    // The number of layout records the buffer needs.
    static int32_t SetArraySizes(LayoutState& state, const std::vector<int32_t>& buffer);
};
}
