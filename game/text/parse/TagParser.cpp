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
    int32_t unit; // 0 pixels (also a bare number), 1 font units, 2 percent
};

enum Unit : int32_t
{
    kPixels = 0,
    kFontUnits = 1,
    kPercent = 2,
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
    s.m_fontScale = s.m_currentFontSize / s.m_fontInfo->pointSize * s.m_fontScaleFactor;
    s.m_baselineOffset = s.m_fontScale * offset;
    s.m_style |= bit;
    return true;
}
bool CloseScript(LayoutState& s, int32_t bit)
{
    s.m_currentFontSize /= ScriptRatio(s);
    s.m_baselineOffset = 0;
    s.m_fontScale = s.m_currentFontSize / s.m_fontInfo->pointSize * s.m_fontScaleFactor;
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

// [SECTION] The 3D tag set
float Value(const ParsedTag& t) { return TagParser::ConvertToFloat(t.chars, t.numberStart, t.numberEnd, t.decimalPoint); }

// The tag's length in pixels: px as it stands, em times the em, % of the base; false when the
// tag's unit is refused (an em of 0 refuses font units: no face).
bool Length(const ParsedTag& t, float em, float percentBase, bool percentAccepted, float& out)
{
    const float value = Value(t);
    switch (t.unit)
    {
    case kFontUnits:
        if (em == 0)
            return false;
        out = value * em;
        return true;
    case kPercent:
        if (!percentAccepted)
            return false;
        out = value * percentBase / 100;
        return true;
    default:
        out = value;
        return true;
    }
}

float HorizontalEm(const LayoutState& s, const WorldTagContext& c)
{
    if (!s.m_fontInfo)
        return 0;
    const float tabSize = c.tabSize >= 1 ? c.tabSize : 1; // a font without a tab size counts 1
    return s.m_fontScale * s.m_fontInfo->tabWidth / tabSize;
}

bool Position(LayoutState& s, const ParsedTag& t, const WorldTagContext& c)
{
    return Length(t, HorizontalEm(s, c), c.marginWidth, true, s.m_xAdvance);
}
bool Space(LayoutState& s, const ParsedTag& t, const WorldTagContext& c)
{
    float v = 0;
    if (!Length(t, HorizontalEm(s, c), 0, false, v))
        return false;
    s.m_xAdvance += v;
    return true;
}
bool Size(LayoutState& s, const ParsedTag& t, const WorldTagContext&)
{
    const float value = Value(t);
    float size = value;
    if (t.unit == kFontUnits)
        size = value * s.m_currentFontSize;
    else if (t.unit == kPercent)
    {
        if (value == 0)
            return false;
        size = value * s.m_fontSize / 100;
    }
    else if (At(t.chars, t.numberStart) == u'+' || At(t.chars, t.numberStart) == u'-')
        size = s.m_fontSize + value;
    s.m_currentFontSize = size;
    s.m_isScaleRecomputeRequired = true;
    return true;
}
bool CloseSize(LayoutState& s, const ParsedTag&, const WorldTagContext&)
{
    s.m_currentFontSize = s.m_fontSize;
    s.m_isScaleRecomputeRequired = true;
    return true;
}

namespace AlignName = TextProtocol::AlignName;
const int32_t kAlignments[][2] = {
    {ValueHash(AlignName::kLeft), int32_t(TextAlignmentOptions::Left)},
    {ValueHash(AlignName::kCenter), int32_t(TextAlignmentOptions::Center)},
    {ValueHash(AlignName::kRight), int32_t(TextAlignmentOptions::Right)},
    {ValueHash(AlignName::kJustified), int32_t(TextAlignmentOptions::Justified)},
};
bool Align(LayoutState& s, const ParsedTag& t, const WorldTagContext&)
{
    for (const auto& alignment : kAlignments)
        if (alignment[0] == t.first.hashCode)
        {
            s.m_lineJustification = alignment[1];
            return true;
        }
    return false;
}
bool Alpha(LayoutState& s, const ParsedTag& t, const WorldTagContext&)
{
    s.m_htmlColor.a = uint8_t(16 * TagParser::HexToInt(At(t.chars, 7)) + TagParser::HexToInt(At(t.chars, 8)));
    return true;
}
// A field set from a length without a percentage.
template <float LayoutState::*Field>
bool SetLength(LayoutState& s, const ParsedTag& t, const WorldTagContext& c)
{
    return Length(t, HorizontalEm(s, c), 0, false, s.*Field);
}
template <float LayoutState::*Field, int Rest>
bool ResetField(LayoutState& s, const ParsedTag&, const WorldTagContext&)
{
    s.*Field = float(Rest);
    return true;
}
bool LineHeight(LayoutState& s, const ParsedTag& t, const WorldTagContext&)
{
    const float lineHeight = s.m_fontInfo ? s.m_fontInfo->lineHeight : 0;
    if (t.unit == kPixels)
    {
        // Kept in font units, scaled again where it is used; a zero scale gives the font's height.
        s.m_lineHeightOverride = s.m_fontScale != 0 ? Value(t) / s.m_fontScale : 0;
        return true;
    }
    if (!s.m_fontInfo)
        return false;
    s.m_lineHeightOverride = Value(t) * lineHeight / (t.unit == kPercent ? 100 : 1);
    return true;
}
bool Indent(LayoutState& s, const ParsedTag& t, const WorldTagContext& c)
{
    float v = 0;
    if (!Length(t, HorizontalEm(s, c), c.marginWidth, true, v))
        return false;
    s.m_indent = s.m_xAdvance = v;
    return true;
}
bool LineIndent(LayoutState& s, const ParsedTag& t, const WorldTagContext& c)
{
    float v = 0;
    if (!Length(t, HorizontalEm(s, c), c.marginWidth, true, v))
        return false;
    s.m_lineIndent = v;
    s.m_xAdvance += v;
    return true;
}
// A tag margin, raised to 0 when negative; a percentage is of the width the tag width leaves.
bool TagMargin(const LayoutState& s, const ParsedTag& t, const WorldTagContext& c, float& out)
{
    const float base = s.m_tagWidth != -1 ? c.marginWidth - s.m_tagWidth : c.marginWidth;
    if (!Length(t, HorizontalEm(s, c), base, true, out))
        return false;
    out = std::max(out, 0.0f);
    return true;
}
bool Margin(LayoutState& s, const ParsedTag& t, const WorldTagContext& c)
{
    float v = 0;
    if (Value(t) == 0 || !TagMargin(s, t, c, v))
        return false;
    s.m_tagMarginLeft = s.m_tagMarginRight = v;
    return true;
}
template <float LayoutState::*Field>
bool SideMargin(LayoutState& s, const ParsedTag& t, const WorldTagContext& c)
{
    return TagMargin(s, t, c, s.*Field);
}
bool CloseMargin(LayoutState& s, const ParsedTag&, const WorldTagContext&)
{
    s.m_tagMarginLeft = s.m_tagMarginRight = 0;
    return true;
}
bool Width(LayoutState& s, const ParsedTag& t, const WorldTagContext& c)
{
    if (t.unit == kFontUnits)
        return false;
    return Length(t, 0, c.marginWidth, true, s.m_tagWidth);
}
bool VerticalOffset(LayoutState& s, const ParsedTag& t, const WorldTagContext&)
{
    const float em = s.m_fontInfo ? s.m_fontScale * s.m_fontInfo->ascender : 0;
    if (t.unit == kFontUnits && !s.m_fontInfo)
        return false;
    float v = 0;
    if (t.unit == kFontUnits)
        v = Value(t) * em;
    else if (!Length(t, 0, 0, false, v))
        return false;
    s.m_baselineOffset = v;
    return true;
}
template <bool LayoutState::*Field, bool Value>
bool SetFlag(LayoutState& s, const ParsedTag&, const WorldTagContext&)
{
    s.*Field = Value;
    return true;
}
bool Page(LayoutState& s, const ParsedTag&, const WorldTagContext& c)
{
    if (c.overflowMode != int32_t(TextOverflowModes::Page))
        return true;
    s.m_xAdvance = s.m_lineIndent + s.m_indent;
    s.m_lineOffset = 0;
    ++s.m_pageNumber;
    s.m_isNewPage = true;
    return true;
}
bool NoEffect(LayoutState&, const ParsedTag&, const WorldTagContext&) { return true; }

using WorldEffect = bool (*)(LayoutState&, const ParsedTag&, const WorldTagContext&);
struct WorldTagEffect
{
    int32_t hash;
    WorldEffect apply;
};
const WorldTagEffect kWorldTagEffects[] = {
    {TagHash(Tag::kLinkClose), &NoEffect},
    {Tag::kInertTagHash, &NoEffect},
    {TagHash(Tag::kPosition), &Position},
    {TagHash(Tag::kSpace), &Space},
    {TagHash(Tag::kSize), &Size},
    {TagHash(Tag::kSizeClose), &CloseSize},
    {TagHash(Tag::kAlign), &Align},
    {TagHash(Tag::kAlignClose),
     [](LayoutState& s, const ParsedTag&, const WorldTagContext& c) {
         s.m_lineJustification = c.textAlignment;
         return true;
     }},
    {TagHash(Tag::kAlpha), &Alpha},
    {TagHash(Tag::kCharacterSpacing), &SetLength<&LayoutState::m_extraCharSpacing>},
    {TagHash(Tag::kCharacterSpacingClose), &ResetField<&LayoutState::m_extraCharSpacing, 0>},
    {TagHash(Tag::kMonospace), &SetLength<&LayoutState::m_monospaceWidth>},
    {TagHash(Tag::kMonospaceClose), &ResetField<&LayoutState::m_monospaceWidth, 0>},
    {TagHash(Tag::kLineHeight), &LineHeight},
    {TagHash(Tag::kLineHeightClose), &ResetField<&LayoutState::m_lineHeightOverride, 0>},
    {TagHash(Tag::kIndent), &Indent},
    {TagHash(Tag::kIndentClose), &ResetField<&LayoutState::m_indent, 0>},
    {TagHash(Tag::kLineIndent), &LineIndent},
    {TagHash(Tag::kLineIndentClose), &ResetField<&LayoutState::m_lineIndent, 0>},
    {TagHash(Tag::kMargin), &Margin},
    {TagHash(Tag::kMarginLeft), &SideMargin<&LayoutState::m_tagMarginLeft>},
    {TagHash(Tag::kMarginRight), &SideMargin<&LayoutState::m_tagMarginRight>},
    {TagHash(Tag::kMarginClose), &CloseMargin},
    {TagHash(Tag::kWidth), &Width},
    {TagHash(Tag::kWidthClose), &ResetField<&LayoutState::m_tagWidth, -1>},
    {TagHash(Tag::kVerticalOffset), &VerticalOffset},
    {TagHash(Tag::kVerticalOffsetClose), &ResetField<&LayoutState::m_baselineOffset, 0>},
    {TagHash(Tag::kNoBreak), &SetFlag<&LayoutState::m_noBreak, true>},
    {TagHash(Tag::kNoBreakClose), &SetFlag<&LayoutState::m_noBreak, false>},
    {TagHash(Tag::kNoParse), &SetFlag<&LayoutState::m_noParse, true>},
    {TagHash(Tag::kPage), &Page},
};
static_assert(TagHash(Tag::kNoParseClose) == 53822163);

// Scans the tag after "<" into the shared tag characters; false when it is malformed.
bool ScanTag(const int32_t* buffer, size_t length, int32_t startIndex, int32_t& endIndex, ParsedTag& tag, int32_t& tagHash);
// The canvas table's effect for the hash: 1 accepted, 0 refused, -1 not in the table.
int32_t ApplyBaseTag(LayoutState& state, const ParsedTag& tag, int32_t hash)
{
    for (const TagEffect& effect : kTagEffects)
        if (effect.hash == hash)
        {
            if (effect.needsFace && !state.m_fontInfo)
                return 0;
            return effect.apply(state, tag) ? 1 : 0;
        }
    return -1;
}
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

namespace
{
bool ScanTag(const int32_t* buffer, size_t length, int32_t startIndex, int32_t& endIndex, ParsedTag& tag, int32_t& tagHash)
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
    int32_t unit = kPixels;
    for (size_t i = size_t(startIndex); i < length; ++i)
    {
        const int32_t code = buffer[i];
        if (count >= TagParser::kTagCharacterCount || code == 0 || code == TagParser::kTagOpen)
            return false;
        if (code == TagParser::kTagClose)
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
                unit = c == u'p' ? kPixels : c == u'e' ? kFontUnits : kPercent;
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
    tag = ParsedTag{scratch.tag, count, first, valueStart, numberEnd, decimalPoint, unit};
    tagHash = int32_t(hash);
    return true;
}

bool IsColorForm(const ParsedTag& tag) { return tag.chars[0] == u'#' && (tag.length == 7 || tag.length == 9); }
}

bool TagParser::ValidateHtmlTag(LayoutState& state, const int32_t* buffer, size_t length, int32_t startIndex,
                                int32_t& endIndex)
{
    ParsedTag tag{};
    int32_t hash = 0;
    if (!ScanTag(buffer, length, startIndex, endIndex, tag, hash))
        return false;
    if (IsColorForm(tag))
        return ApplyColor(state, HexCharsToColor(tag.chars, tag.length));
    return ApplyBaseTag(state, tag, hash) == 1;
}

bool TagParser::ValidateWorldTag(LayoutState& state, const WorldTagContext& context, const int32_t* buffer,
                                 size_t length, int32_t startIndex, int32_t& endIndex)
{
    ParsedTag tag{};
    int32_t hash = 0;
    if (!ScanTag(buffer, length, startIndex, endIndex, tag, hash))
        return false;
    if (hash == TagHash(Tag::kNoParseClose))
    {
        state.m_noParse = false;
        return true;
    }
    if (state.m_noParse)
        return false;
    if (IsColorForm(tag))
        return ApplyColor(state, HexCharsToColor(tag.chars, tag.length));
    if (hash == TagHash(Tag::kSprite))
        return false;
    const int32_t base = ApplyBaseTag(state, tag, hash);
    if (base != -1)
        return base == 1;
    for (const WorldTagEffect& effect : kWorldTagEffects)
        if (effect.hash == hash)
            return effect.apply(state, tag, context);
    return false;
}
}
