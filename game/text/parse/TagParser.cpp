#include "game/text/parse/TagParser.h"

#include "game/core/protocol/TextProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cstring>

namespace Game::Text
{
namespace TextProtocol = Game::Protocol::Text;
using ReravUveruv::Color;
using ReravUveruv::Color32;

namespace
{
// The tag hash: h = h * 7 + c over the name, wrapping.
constexpr int32_t TagHash(const char* name)
{
    uint32_t hash = 0;
    for (; *name; ++name)
        hash = hash * 7u + uint32_t(static_cast<unsigned char>(*name));
    return int32_t(hash);
}
// The name hash of attribute values: h = h * 31 + c.
constexpr int32_t ValueHash(const char* name)
{
    uint32_t hash = 0;
    for (; *name; ++name)
        hash = hash * 31u + uint32_t(static_cast<unsigned char>(*name));
    return int32_t(hash);
}

struct Scratch
{
    char16_t tag[TagParser::kTagCharacterCount + 2] = {};
    Color32 colors[TagParser::kColorStackDepth] = {};
};
Scratch& Shared()
{
    static Scratch s_Scratch;
    return s_Scratch;
}
[[maybe_unused]] const bool s_ScratchReset = (ScriptRuntime::RegisterResetHook("TagParser.scratch", [] { Shared() = Scratch(); }), true);

// What one tag gives the effect: the tag characters and their count, the first value, and the
// number's span.
struct ParsedTag
{
    const char16_t* chars;
    int32_t length;
    TagAttribute first;
    int32_t numberStart;
    int32_t numberEnd;
    int32_t decimalPoint;
};

char16_t At(const char16_t* chars, int32_t index)
{
    return index >= 0 && index < TagParser::kTagCharacterCount ? chars[index] : char16_t(0);
}

bool SetStyle(LayoutState& s, int32_t bit)
{
    s.m_style |= bit;
    return true;
}
bool ClearStyleUnlessBase(LayoutState& s, int32_t bit)
{
    if ((s.m_fontStyle & bit) == 0)
        s.m_style &= ~bit;
    return true;
}

float ScriptRatio(const LayoutState& s) { return s.m_fontInfo->scriptSizeRatio > 0 ? s.m_fontInfo->scriptSizeRatio : 1.0f; }

bool OpenScript(LayoutState& s, float offset, int32_t bit)
{
    s.m_currentFontSize *= ScriptRatio(s);
    s.m_fontScale = s.m_currentFontSize / s.m_fontInfo->pointSize;
    s.m_baselineOffset = s.m_fontScale * offset;
    s.m_style |= bit;
    return true;
}
bool CloseScript(LayoutState& s, int32_t bit)
{
    s.m_currentFontSize /= ScriptRatio(s);
    s.m_baselineOffset = 0;
    s.m_fontScale = s.m_currentFontSize / s.m_fontInfo->pointSize;
    s.m_style &= ~bit;
    return true;
}

bool ApplyColor(LayoutState& s, Color32 color)
{
    if (TagParser::PushColor(s, color))
        s.m_htmlColor = color;
    return true;
}

struct NamedColor
{
    int32_t hash;
    Color32 color;
};
const NamedColor kNamedColors[] = {
    {ValueHash(TextProtocol::ColorName::kRed), Color32(Color::red())},
    {ValueHash(TextProtocol::ColorName::kBlue), Color32(Color::blue())},
    {ValueHash(TextProtocol::ColorName::kBlack), Color32(Color::black())},
    {ValueHash(TextProtocol::ColorName::kGreen), Color32(Color::green())},
    {ValueHash(TextProtocol::ColorName::kWhite), Color32(Color::white())},
    {ValueHash(TextProtocol::ColorName::kYellow), Color32(Color::yellow())},
    {ValueHash(TextProtocol::ColorName::kOrange), Color32(255, 128, 0, 255)},
    {ValueHash(TextProtocol::ColorName::kPurple), Color32(160, 32, 240, 255)},
};

bool ColorTag(LayoutState& s, const ParsedTag& t)
{
    if (At(t.chars, 6) == u'#' && (t.length == 13 || t.length == 15))
        return ApplyColor(s, TagParser::HexCharsToColor(t.chars, t.length));
    for (const NamedColor& named : kNamedColors)
        if (named.hash == t.first.hashCode)
            return ApplyColor(s, named.color);
    return false;
}

bool CloseColor(LayoutState& s)
{
    --s.m_colorStackIndex;
    if (s.m_colorStackIndex <= 0)
    {
        s.m_htmlColor = s.m_fontColor32;
        s.m_colorStackIndex = 0;
    }
    else
        s.m_htmlColor = Shared().colors[std::min(s.m_colorStackIndex, TagParser::kColorStackDepth) - 1];
    return true;
}

bool SpriteTag(LayoutState& s, const ParsedTag& t)
{
    if (!s.m_spriteHost)
        return false;
    const char16_t eighth = At(t.chars, 7);
    const int32_t index =
        eighth >= u'0' && eighth <= u'9'
            ? s.m_spriteHost->GetSpriteIndexByIndex(int32_t(TagParser::ConvertToFloat(t.chars, t.numberStart, t.numberEnd, t.decimalPoint)))
            : s.m_spriteHost->GetSpriteIndexByHashCode(t.first.hashCode);
    if (index == -1)
        return false;
    s.m_spriteIndex = index;
    s.m_isSprite = true;
    return true;
}

using Effect = bool (*)(LayoutState&, const ParsedTag&);
struct TagEffect
{
    int32_t hash;
    bool needsFace;
    Effect apply;
};

namespace Tag = TextProtocol::Tag;
const TagEffect kTagEffects[] = {
    {TagHash(Tag::kBold), false, [](LayoutState& s, const ParsedTag&) { return SetStyle(s, kStyleBold); }},
    {TagHash(Tag::kItalic), false, [](LayoutState& s, const ParsedTag&) { return SetStyle(s, kStyleItalic); }},
    {TagHash(Tag::kStrikethrough), false, [](LayoutState& s, const ParsedTag&) { return SetStyle(s, kStyleStrikethrough); }},
    {TagHash(Tag::kUnderline), false, [](LayoutState& s, const ParsedTag&) { return SetStyle(s, kStyleUnderline); }},
    {TagHash(Tag::kBoldClose), false, [](LayoutState& s, const ParsedTag&) { return ClearStyleUnlessBase(s, kStyleBold); }},
    {TagHash(Tag::kItalicClose), false,
     [](LayoutState& s, const ParsedTag&) {
         s.m_style &= ~kStyleItalic;
         return true;
     }},
    {TagHash(Tag::kStrikethroughClose), false,
     [](LayoutState& s, const ParsedTag&) { return ClearStyleUnlessBase(s, kStyleStrikethrough); }},
    {TagHash(Tag::kUnderlineClose), false, [](LayoutState& s, const ParsedTag&) { return ClearStyleUnlessBase(s, kStyleUnderline); }},
    {TagHash(Tag::kScriptB), true,
     [](LayoutState& s, const ParsedTag&) { return OpenScript(s, s.m_fontInfo->scriptOffsetB, kStyleScriptB); }},
    {TagHash(Tag::kScriptA), true,
     [](LayoutState& s, const ParsedTag&) { return OpenScript(s, s.m_fontInfo->scriptOffsetA, kStyleScriptA); }},
    {TagHash(Tag::kScriptBClose), true, [](LayoutState& s, const ParsedTag&) { return CloseScript(s, kStyleScriptB); }},
    {TagHash(Tag::kScriptAClose), true, [](LayoutState& s, const ParsedTag&) { return CloseScript(s, kStyleScriptA); }},
    {TagHash(Tag::kColor), false, &ColorTag},
    {TagHash(Tag::kColorClose), false, [](LayoutState& s, const ParsedTag&) { return CloseColor(s); }},
    {TagHash(Tag::kSprite), false, &SpriteTag},
    {TagHash(Tag::kUppercase), false, [](LayoutState& s, const ParsedTag&) { return SetStyle(s, kStyleUppercase); }},
    {TagHash(Tag::kUppercaseClose), false,
     [](LayoutState& s, const ParsedTag&) {
         s.m_style &= ~kStyleUppercase;
         return true;
     }},
    {TagHash(Tag::kSmallCaps), false, [](LayoutState& s, const ParsedTag&) { return SetStyle(s, kStyleSmallCaps); }},
    {TagHash(Tag::kSmallCapsClose), false,
     [](LayoutState& s, const ParsedTag&) {
         s.m_style &= ~kStyleSmallCaps;
         s.m_isScaleRecomputeRequired = true;
         return true;
     }},
};
}

const char16_t* TagParser::TagCharacters() { return Shared().tag; }
const Color32* TagParser::ColorStack() { return Shared().colors; }

bool TagParser::PushColor(LayoutState& state, Color32 color)
{
    if (state.m_colorStackIndex < 0)
        state.m_colorStackIndex = 0;
    if (state.m_colorStackIndex >= kColorStackDepth)
        return false; // refused: the colour in force stays
    Shared().colors[state.m_colorStackIndex++] = color;
    return true;
}

int32_t TagParser::HexToInt(int32_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'e')
        return c - 'a' + 10;
    return 15;
}

Color32 TagParser::HexCharsToColor(const char16_t* chars, int32_t length)
{
    auto byte = [&](int32_t at) { return uint8_t(HexToInt(At(chars, at)) * 16 + HexToInt(At(chars, at + 1))); };
    switch (length)
    {
    case 7:
        return Color32(byte(1), byte(3), byte(5), 255);
    case 9:
        return Color32(byte(1), byte(3), byte(5), byte(7));
    case 13:
        return Color32(byte(7), byte(9), byte(11), 255);
    case 15:
        return Color32(byte(7), byte(9), byte(11), byte(13));
    default:
        return Color32(255, 255, 255, 255);
    }
}

float TagParser::ConvertToFloat(const char16_t* chars, int32_t startIndex, int32_t endIndex, int32_t decimalPointIndex)
{
    if (startIndex == 0)
        return 0;
    float sign = 1;
    int32_t start = startIndex;
    if (At(chars, start) == u'-')
    {
        sign = -1;
        ++start;
    }
    if (At(chars, start) == u'+' || At(chars, start) == u'%')
        ++start;
    static const float kWeights[] = {0.001f, 0.01f, 0.1f, 0, 1, 10, 100, 1000}; // d = -3 ... 4
    int32_t d = (decimalPointIndex < 1 ? endIndex + 1 : decimalPointIndex) - start;
    float value = 0;
    for (int32_t i = start; i <= endIndex && i < kTagCharacterCount; ++i, --d)
        if (d >= -3 && d <= 4 && d != 0)
            value += float(int32_t(At(chars, i)) - '0') * kWeights[d + 3];
    return value * sign;
}

bool TagParser::ValidateHtmlTag(LayoutState& state, const int32_t* buffer, size_t length, int32_t startIndex,
                                int32_t& endIndex)
{
    Scratch& scratch = Shared();
    std::fill(std::begin(scratch.tag), std::end(scratch.tag), char16_t(0));
    endIndex = startIndex;
    if (!buffer || startIndex < 0)
        return false;

    int32_t count = 0;
    uint32_t hash = 0;
    int32_t attributeState = 0;
    TagAttribute first, second;
    int32_t valueStart = 0, numberEnd = 0, decimalPoint = 0;
    bool numberStarted = false, unitFound = false, closed = false;
    for (size_t i = size_t(startIndex); i < length; ++i)
    {
        const int32_t code = buffer[i];
        if (count >= kTagCharacterCount || code == 0 || code == '<')
            return false;
        if (code == '>')
        {
            closed = true;
            endIndex = int32_t(i);
            break;
        }
        const char16_t c = char16_t(code);
        scratch.tag[count] = c;
        const int32_t position = count++;

        if (attributeState == 1)
        {
            if (c == u'"')
            {
                if (first.length > 0)
                    attributeState = 2;
            }
            else
            {
                if (first.length == 0)
                    first.startIndex = position;
                first.hashCode = int32_t(uint32_t(first.hashCode) * 31u + c);
                ++first.length;
            }
        }
        else if (attributeState == 3)
        {
            if (c == u'"')
            {
                if (second.length > 0)
                    attributeState = 0;
            }
            else
            {
                if (second.length == 0)
                    second.startIndex = position;
                second.hashCode = int32_t(uint32_t(second.hashCode) * 31u + c);
                ++second.length;
            }
        }

        if (c == u'=')
        {
            ++attributeState;
            valueStart = position + 1;
        }
        else if (c == u'.')
            decimalPoint = position;
        else if (valueStart != 0 && !unitFound)
        {
            if (c >= u'0' && c <= u'9')
                numberStarted = true;
            else if (c == u'p' || c == u'e' || c == u'%')
            {
                numberEnd = position - 1;
                unitFound = true;
            }
        }
        if (valueStart == 0)
            hash = hash * 7u + c;
    }
    (void)numberStarted;
    if (!closed)
        return false;
    scratch.tag[count] = 0;
    if (!unitFound)
        numberEnd = count - 1;

    if (scratch.tag[0] == u'#' && (count == 7 || count == 9))
        return ApplyColor(state, HexCharsToColor(scratch.tag, count));

    const ParsedTag tag{scratch.tag, count, first, valueStart, numberEnd, decimalPoint};
    for (const TagEffect& effect : kTagEffects)
        if (effect.hash == int32_t(hash))
        {
            if (effect.needsFace && !state.m_fontInfo)
                return false;
            return effect.apply(state, tag);
        }
    return false;
}
}
