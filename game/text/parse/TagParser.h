#pragma once
// The rich-text tag parser: recognises one tag in a character buffer by the hash of its text and
// applies it to the layout state it is given (style bits, colour and colour stack, script sizes and
// baseline, sprite selection). The tag characters and the colour stack are the kit's shared scratch
// buffers (64 characters, 32 colours); the hash-to-effect dispatch is one table, which the 3D
// component's tag set extends with a second (ValidateWorldTag).

#include "game/text/layout/LayoutState.h"

#include "Runtime/ScriptApi/Math/Color.h"

#include <cstddef>
#include <cstdint>

namespace Game::Text
{
// What the 3D tags read from their component.
struct WorldTagContext
{
    float marginWidth = 0;   // the container width less its margins
    int32_t overflowMode = 0; // the page break acts in the page mode only
    int32_t textAlignment = 0; // restored by the alignment closer
    float tabSize = 0;        // the font asset's; the horizontal em is font scale x tab width / tab size
};

class TagParser
{
public:
    static constexpr int32_t kTagCharacterCount = 64;
    static constexpr int32_t kColorStackDepth = 32;
    // The markup's tag opener and closer.
    static constexpr char16_t kTagOpen = u'<';
    static constexpr char16_t kTagClose = u'>';

    // startIndex is the position after "<"; on success endIndex is the position of ">". A tag of 64
    // characters or more, one that meets the buffer's end, a 0 or a "<", and an unknown tag fail and
    // change nothing but the tag characters.
    static bool ValidateHtmlTag(LayoutState& state, const int32_t* buffer, size_t length, int32_t startIndex,
                                int32_t& endIndex);
    // The 3D tag set: as ValidateHtmlTag, but inside a no-parse region only the no-parse closer is a
    // tag (tested before the colour forms), the sprite tag is text, and the positioning, spacing,
    // size, alignment, alpha, indent, margin, width, offset, no-break, no-parse and page tags are
    // known. Values take the units p (pixels, also a bare number), e (font units) and %.
    static bool ValidateWorldTag(LayoutState& state, const WorldTagContext& context, const int32_t* buffer,
                                 size_t length, int32_t startIndex, int32_t& endIndex);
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
