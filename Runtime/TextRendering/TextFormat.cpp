#include "Runtime/TextRendering/TextFormat.h"

#include "Runtime/Utilities/Word.h"

#include <cmath>
#include <cstdio>

namespace TextRenderingPrivate
{
namespace
{
const char* const kTagNames[kTagCount] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};

// The largest image coordinate taken: beyond it sums of coordinates could overflow.
const float kMaxImageCoordinate = 1.0e6f;

inline UTF16Char FoldCase(UTF16Char c) { return c >= 'A' && c <= 'Z' ? UTF16Char(c + ('a' - 'A')) : c; }

// The name at pos (case folded); the index of the unit after it, or -1.
int MatchName(const UTF16Char* text, int length, int pos, const char* name)
{
    for (; *name != 0; ++name, ++pos)
        if (pos >= length || FoldCase(text[pos]) != UTF16Char(*name))
            return -1;
    return pos;
}

void ReadImageCoordinate(const std::string& value, float& coordinate)
{
    float parsed = 0.0f;
    if (std::sscanf(value.c_str(), "%f", &parsed) != 1 || !std::isfinite(parsed))
        return;
    coordinate = std::fmax(-kMaxImageCoordinate, std::fmin(kMaxImageCoordinate, parsed));
}

ColorRGBA32 ParseColor(const std::string& value)
{
    ColorRGBA32 color;
    TryParseHtmlColor(value.c_str(), color); // white when it fails
    return color;
}
} // namespace

int GetTag(const UTF16Char* text, int length, int& pos, bool& closing)
{
    if (pos < 0 || pos + 1 >= length || text[pos] != '<')
        return -1;
    closing = text[pos + 1] == '/';
    const int nameStart = pos + (closing ? 2 : 1);
    for (int tag = 0; tag < kTagCount; ++tag)
    {
        const int after = MatchName(text, length, nameStart, kTagNames[tag]);
        if (after < 0 || after >= length)
            continue;
        const UTF16Char next = text[after];
        if (next == '>' || (next == '=' && !closing) || (next == ' ' && tag == kTagQuad))
        {
            pos = after;
            return tag;
        }
    }
    return -1;
}

int GetImageTag(const UTF16Char* text, int length, int& pos)
{
    for (int tag = 0; tag < kTagCount; ++tag)
    {
        const int after = MatchName(text, length, pos, kTagNames[tag]);
        if (after >= 0 && after < length && text[after] == '=')
        {
            pos = after;
            return tag;
        }
    }
    return -1;
}

std::string GetParameter(const UTF16Char* text, int length, int& pos, bool stopAtSpace)
{
    std::string value;
    if (pos >= length || text[pos] != '=')
        return value;
    for (++pos; pos < length; ++pos)
    {
        const UTF16Char c = text[pos];
        if (c == '>' || (stopAtSpace && c == ' '))
            break;
        value.push_back(char(uint8_t(c)));
    }
    const size_t n = value.size();
    if (n > 2 && value[0] == value[n - 1] && (value[0] == '"' || value[0] == '\''))
        value = value.substr(1, n - 2);
    return value;
}

void ParseImageParameters(const UTF16Char* text, int length, int& pos, TextFormatChange& change)
{
    while (pos < length && text[pos] != '>')
    {
        const int tag = GetImageTag(text, length, pos);
        switch (tag)
        {
        case kTagColor:
            change.flags |= kFormatColor;
            change.format.color = ParseColor(GetParameter(text, length, pos, true));
            break;
        case kTagSize:
            change.flags |= kFormatSize;
            change.format.size = StringToInt(GetParameter(text, length, pos, true));
            break;
        case kTagMaterial:
            change.flags |= kFormatMaterial;
            change.format.material = StringToInt(GetParameter(text, length, pos, true));
            break;
        case kTagX:
            ReadImageCoordinate(GetParameter(text, length, pos, true), change.format.imageX);
            break;
        case kTagY:
            ReadImageCoordinate(GetParameter(text, length, pos, true), change.format.imageY);
            break;
        case kTagWidth:
            ReadImageCoordinate(GetParameter(text, length, pos, true), change.format.imageWidth);
            break;
        case kTagHeight:
            ReadImageCoordinate(GetParameter(text, length, pos, true), change.format.imageHeight);
            break;
        default: // b, i and quad are ignored; anything else is skipped
            ++pos;
            break;
        }
    }
}

bool ValidateFormat(const TextFormatChanges& changes)
{
    std::vector<int> open;
    for (const TextFormatChange& change : changes)
    {
        if ((change.flags & kFormatPop) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~kFormatPop))
            return false;
        open.pop_back();
    }
    return open.empty();
}

void GetFormatString(const UTF16Char* text, int length, TextFormatChanges& changes)
{
    static const int kTagFlags[kTagCount] = {kFormatBold, kFormatItalic, kFormatColor, kFormatSize, kFormatMaterial,
                                             kFormatImage, kFormatPop, kFormatPop, kFormatPop, kFormatPop};
    changes.clear();
    int pos = 0;
    while (pos < length)
    {
        const int start = pos;
        bool closing = false;
        const int tag = GetTag(text, length, pos, closing);
        if (tag < 0)
        {
            // Only a '<' can start a tag.
            pos = FindUnit(text, pos + 1, length, UTF16Char('<'));
            continue;
        }
        TextFormatChange change;
        change.position = start;
        change.flags = kTagFlags[tag] | (closing ? kFormatPop : 0);
        if (!closing)
        {
            switch (tag)
            {
            case kTagColor:
                change.format.color = ParseColor(GetParameter(text, length, pos, false));
                break;
            case kTagSize:
                change.format.size = StringToInt(GetParameter(text, length, pos, false));
                break;
            case kTagMaterial:
                change.format.material = StringToInt(GetParameter(text, length, pos, false));
                break;
            case kTagQuad:
                ParseImageParameters(text, length, pos, change);
                break;
            default:
                break;
            }
        }
        // A tag that runs into the end of the text is cut off: the markup is not valid.
        if (pos >= length)
        {
            changes.clear();
            return;
        }
        change.skipCount = pos - start + 1;
        changes.push_back(change);
        if (tag == kTagQuad)
        {
            TextFormatChange pop = change;
            pop.flags |= kFormatPop;
            pop.skipCount = 0;
            changes.push_back(pop);
        }
        pos = start + change.skipCount;
    }
    if (!ValidateFormat(changes))
        changes.clear();
}

FormatStack::FormatStack(ColorRGBA32 color, int size, int style)
{
    m_Inline[0].style = style;
    m_Inline[0].color = color;
    m_Inline[0].size = size;
    m_Depth = 1;
}

void FormatStack::PushFormat(const TextFormatChange& change)
{
    if (change.flags & kFormatPop)
    {
        if (m_Depth <= 1)
            return;
        if (m_Depth > kInline)
            m_Overflow.pop_back();
        --m_Depth;
        return;
    }
    TextFormat top = Current();
    if (change.flags & kFormatBold)
        top.style |= 1;
    if (change.flags & kFormatItalic)
        top.style |= 2;
    if (change.flags & kFormatColor)
        top.color = change.format.color;
    if (change.flags & kFormatSize)
        top.size = change.format.size;
    if (change.flags & kFormatMaterial)
        top.material = change.format.material;
    if (change.flags & kFormatImage)
    {
        // The image's rectangle is read from the entry its change pushes.
        top.imageX = change.format.imageX;
        top.imageY = change.format.imageY;
        top.imageWidth = change.format.imageWidth;
        top.imageHeight = change.format.imageHeight;
    }
    if (m_Depth < kInline)
        m_Inline[m_Depth] = top;
    else
        m_Overflow.push_back(top);
    ++m_Depth;
}
} // namespace TextRenderingPrivate
