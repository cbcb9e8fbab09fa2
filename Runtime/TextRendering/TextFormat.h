#pragma once
// Rich-text markup: a UTF-16 string's tags as an ordered list of format changes, and the stack of
// formats a layout applies them to. Tags stay in the text; the layout turns their characters into
// invisible positions. Malformed markup never fails: an unrecognised or cut-off tag is plain text,
// and a mis-nested or unclosed one clears the whole list so every tag shows as text.

#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/UTF16String.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TextRenderingPrivate
{
enum TextFormatFlags
{
    kFormatBold = 0x1,
    kFormatItalic = 0x2,
    kFormatColor = 0x4,
    kFormatSize = 0x8,
    kFormatMaterial = 0x10,
    kFormatImage = 0x20,
    kFormatPop = 0x8000,
};

// The tag names by number; 6 to 9 are the parameters of quad and invalid as tags.
enum TextTag
{
    kTagBold = 0,
    kTagItalic,
    kTagColor,
    kTagSize,
    kTagMaterial,
    kTagQuad,
    kTagX,
    kTagY,
    kTagWidth,
    kTagHeight,
    kTagCount
};

struct TextFormat
{
    int style = 0; // 1 bold, 2 italic
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int size = 0; // 0: the layout's own size
    int material = 0;
    float imageX = 0.0f, imageY = 0.0f, imageWidth = 1.0f, imageHeight = 1.0f;
};

struct TextFormatChange
{
    int position = 0;  // index of the tag's '<'
    int skipCount = 0; // units the tag occupies; 0 for the change that closes an image
    TextFormat format;
    int flags = 0;
};

typedef std::vector<TextFormatChange> TextFormatChanges;

// [SECTION] Scans four units a 64-bit word at a time
// The first position in [pos, length) holding unit; length when there is none.
inline int FindUnit(const UTF16Char* text, int pos, int length, UTF16Char unit)
{
    constexpr uint64_t kOnes = 0x0001000100010001ull, kHighs = 0x8000800080008000ull;
    const uint64_t pattern = kOnes * unit;
    for (; pos + 4 <= length; pos += 4)
    {
        uint64_t word;
        std::memcpy(&word, text + pos, sizeof(word));
        word ^= pattern; // a unit equal to `unit` is now zero
        if (((word - kOnes) & ~word & kHighs) != 0)
            break;
    }
    while (pos < length && text[pos] != unit)
        ++pos;
    return pos;
}
// How many leading units of a and b, at most length, are equal.
inline int CommonPrefixLength(const UTF16Char* a, const UTF16Char* b, int length)
{
    int same = 0;
    for (; same + 4 <= length; same += 4)
    {
        uint64_t x, y;
        std::memcpy(&x, a + same, sizeof(x));
        std::memcpy(&y, b + same, sizeof(y));
        if (x != y)
            break;
    }
    while (same < length && a[same] == b[same])
        ++same;
    return same;
}

// The changes of the markup; empty when it is invalid.
void GetFormatString(const UTF16Char* text, int length, TextFormatChanges& changes);
inline void GetFormatString(const UTF16String& text, TextFormatChanges& changes)
{
    GetFormatString(text.text, text.length, changes);
}

// [SECTION] Parser internals
// The tag at pos ('<' or "</" then a name and '>', '=' or, for quad, a space); pos is left on the
// unit after the name. -1 (pos unchanged) when there is none.
int GetTag(const UTF16Char* text, int length, int& pos, bool& closing);
// A tag name directly followed by '=' at pos; pos is left on the '='. -1 when there is none.
int GetImageTag(const UTF16Char* text, int length, int& pos);
// The value after '=' at pos (empty without one), each unit cut to 8 bits, up to '>', the end or
// (stopAtSpace) a space; pos is left on that terminator. Matching outer quotes are dropped.
std::string GetParameter(const UTF16Char* text, int length, int& pos, bool stopAtSpace);
// The parameters of quad from pos up to its '>'.
void ParseImageParameters(const UTF16Char* text, int length, int& pos, TextFormatChange& change);
// Every pop closes the innermost open change of the same flags and nothing stays open.
bool ValidateFormat(const TextFormatChanges& changes);

class FormatStack
{
public:
    // The base format: the layout's style, colour and size, material 0.
    FormatStack(ColorRGBA32 color, int size, int style);
    // A pop removes the top (never the base); anything else pushes a copy of the top with the
    // change's values.
    void PushFormat(const TextFormatChange& change);
    const TextFormat& Current() const { return m_Depth <= kInline ? m_Inline[m_Depth - 1] : m_Overflow.back(); }
    size_t Depth() const { return m_Depth; }

private:
    // The first entries live in the object, so a layout without deep nesting allocates nothing.
    static const size_t kInline = 8;
    TextFormat m_Inline[kInline];
    std::vector<TextFormat> m_Overflow;
    size_t m_Depth = 0;
};
} // namespace TextRenderingPrivate
