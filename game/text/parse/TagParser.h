#pragma once
// The rich-text tag parser: recognises one tag in a character buffer by the hash of its text and
// applies it to the layout state it is given (style bits, colour and colour stack, script sizes and
// baseline, sprite selection). The tag characters and the colour stack are the kit's shared scratch
// buffers (64 characters, 32 colours); the hash-to-effect dispatch is one table.

#include "game/text/layout/LayoutState.h"

#include "Runtime/ScriptApi/Math/Color.h"

#include <cstddef>
#include <cstdint>

namespace Game::Text
{
class TagParser
{
public:
    static constexpr int32_t kTagCharacterCount = 64;
    static constexpr int32_t kColorStackDepth = 32;

    // startIndex is the position after "<"; on success endIndex is the position of ">". A tag of 64
    // characters or more, one that meets the buffer's end, a 0 or a "<", and an unknown tag fail and
    // change nothing but the tag characters.
    static bool ValidateHtmlTag(LayoutState& state, const int32_t* buffer, size_t length, int32_t startIndex,
                                int32_t& endIndex);
    // "0"-"9" 0-9, "A"-"F" 10-15, "a"-"e" 10-14, anything else 15.
    static int32_t HexToInt(int32_t c);
    // Lengths 7, 9, 13 and 15 (digits after "#" at 0, or at 6 for the two long forms); else white.
    static ReravUveruv::Color32 HexCharsToColor(const char16_t* chars, int32_t length);
    // The number at positions start to end of the characters (see the weights); 0 when start is 0.
    static float ConvertToFloat(const char16_t* chars, int32_t startIndex, int32_t endIndex, int32_t decimalPointIndex);
    // The shared tag characters of the last call (terminated by 0).
    static const char16_t* TagCharacters();
    // A pushed colour; false (nothing changed) when the stack is full.
    static bool PushColor(LayoutState& state, ReravUveruv::Color32 color);
    static const ReravUveruv::Color32* ColorStack();
};
}
