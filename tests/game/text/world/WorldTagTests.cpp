// The world-space component's tag set: every tag by the hash of its name, its units and refusals,
// the no-parse region, the colour stack limit, and the component's use of the set (no-break lasting
// into later passes, no-parse and sprite tags printed, the alignment closer).

#include "tests/game/text/layout/LayoutTestSupport.h"

#include "game/core/protocol/TextProtocol.h"
#include "game/text/parse/TagParser.h"
#include "game/text/world/Lumitext.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace TextWorldTests
{
namespace
{
using namespace Game::Text;
namespace Tag = Game::Protocol::Text::Tag;
using ReravUveruv::Color32;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

int32_t NameHash(const char* name)
{
    uint32_t hash = 0;
    for (; *name; ++name)
        hash = hash * 7u + uint32_t(static_cast<unsigned char>(*name));
    return int32_t(hash);
}

std::vector<int32_t> TagCodes(std::u16string_view text)
{
    std::vector<int32_t> codes(text.begin(), text.end());
    codes.push_back(0);
    return codes;
}

class WorldTagTest : public TextLayoutTests::TextLayoutTest
{
protected:
    void SetUp() override
    {
        TextLayoutTest::SetUp();
        face = ScriptRuntime::New<FaceInfo>();
        face->pointSize = 40;
        face->scriptSizeRatio = 0.5f;
        face->scriptOffsetA = 12;
        face->tabWidth = 40;
        face->ascender = 30;
        face->lineHeight = 50;
        context.marginWidth = 200;
        context.overflowMode = 5;
        context.textAlignment = 2;
        context.tabSize = 10;
        Reset();
    }
    void TearDown() override
    {
        face = nullptr;
        state = LayoutState();
        TextLayoutTest::TearDown();
    }
    // Font scale 0.5: the horizontal em is 0.5 x 40 / 10 = 2, the vertical-offset em 15.
    void Reset()
    {
        state = LayoutState();
        state.ResetTagLayout(0);
        state.m_fontInfo = face;
        state.m_fontScale = 0.5f;
        state.m_fontSize = 36;
        state.m_currentFontSize = 40;
        state.m_xAdvance = 10;
    }
    bool Tag(std::u16string_view text)
    {
        const std::vector<int32_t> codes = TagCodes(text);
        int32_t end = -1;
        return TagParser::ValidateWorldTag(state, context, codes.data(), codes.size(), 1, end);
    }

    Ref<FaceInfo> face;
    LayoutState state;
    WorldTagContext context;
};

// [SECTION] The table
TEST_F(WorldTagTest, EveryTagHashesFromItsNameAndAppliesItsEffect)
{
    const struct
    {
        const char* name;
        int32_t hash;
    } names[] = {
        {Tag::kPosition, 6380},
        {Tag::kSpace, 320078},
        {Tag::kSize, 45545},
        {Tag::kSizeClose, 158392},
        {Tag::kAlign, 275917},
        {Tag::kAlignClose, 1065846},
        {Tag::kAlpha, 276254},
        {Tag::kCharacterSpacing, 1983971},
        {Tag::kCharacterSpacingClose, 7513474},
        {Tag::kMonospace, 2152041},
        {Tag::kMonospaceClose, 7681544},
        {Tag::kLineHeight, 1109349752},
        {Tag::kLineHeightClose, -445573839},
        {Tag::kIndent, 2068980},
        {Tag::kIndentClose, 7598483},
        {Tag::kLineIndent, 1109386397},
        {Tag::kLineIndentClose, -445537194},
        {Tag::kMargin, 2109854},
        {Tag::kMarginLeft, 1100728678},
        {Tag::kMarginRight, -884817987},
        {Tag::kMarginClose, 7639357},
        {Tag::kWidth, 327550},
        {Tag::kWidthClose, 1117479},
        {Tag::kVerticalOffset, 16034505},
        {Tag::kVerticalOffsetClose, 54741026},
        {Tag::kNoBreak, 43969},
        {Tag::kNoBreakClose, 156816},
        {Tag::kNoParse, 15115642},
        {Tag::kNoParseClose, 53822163},
        {Tag::kPage, 43991},
        {Tag::kLinkClose, 426},
    };
    for (const auto& n : names)
        EXPECT_EQ(NameHash(n.name), n.hash) << n.name;
    EXPECT_EQ(Tag::kInertTagHash, 1750458);

    using Check = std::function<void(const LayoutState&)>;
    auto x = [](float v) -> Check { return [v](const LayoutState& s) { EXPECT_FLOAT_EQ(s.m_xAdvance, v); }; };
    auto size = [](float v) -> Check {
        return [v](const LayoutState& s) {
            EXPECT_FLOAT_EQ(s.m_currentFontSize, v);
            EXPECT_TRUE(s.m_isScaleRecomputeRequired);
        };
    };
    auto field = [](float LayoutState::*f, float v) -> Check { return [f, v](const LayoutState& s) { EXPECT_FLOAT_EQ(s.*f, v); }; };
    auto margins = [](float left, float right) -> Check {
        return [left, right](const LayoutState& s) {
            EXPECT_FLOAT_EQ(s.m_tagMarginLeft, left);
            EXPECT_FLOAT_EQ(s.m_tagMarginRight, right);
        };
    };
    auto unchanged = [](const LayoutState& s) {
        EXPECT_FLOAT_EQ(s.m_xAdvance, 10);
        EXPECT_FLOAT_EQ(s.m_currentFontSize, 40);
        EXPECT_FALSE(s.m_isScaleRecomputeRequired);
    };
    struct Case
    {
        std::u16string text;
        bool accepted;
        std::function<void(LayoutState&)> before;
        Check check;
    };
    const auto none = [](LayoutState&) {};
    const std::vector<Case> cases = {
        {u"</a>", true, none, unchanged},
        {u"<\u8B79xI>", true, none, unchanged}, // a text of hash 1750458
        {u"<pos=5>", true, none, x(5)},
        {u"<pos=3e>", true, none, x(6)},
        {u"<pos=10%>", true, none, x(20)},
        {u"<space=5>", true, none, x(15)},
        {u"<space=2e>", true, none, x(14)},
        {u"<space=5%>", false, none, unchanged},
        {u"<size=20>", true, none, size(20)},
        {u"<size=+4>", true, none, size(40)},
        {u"<size=-6>", true, none, size(30)},
        {u"<size=2e>", true, none, size(80)},
        {u"<size=50%>", true, none, size(18)},
        {u"<size=0%>", false, none, unchanged},
        {u"<size=0>", true, none, size(0)},
        {u"</size>", true, none, size(36)},
        {u"<align=left>", true, none, [](const LayoutState& s) { EXPECT_EQ(s.m_lineJustification, 4); }},
        {u"<align=center>", true, none, [](const LayoutState& s) { EXPECT_EQ(s.m_lineJustification, 5); }},
        {u"<align=\"right\">", true, none, [](const LayoutState& s) { EXPECT_EQ(s.m_lineJustification, 6); }},
        {u"<align=justified>", true, none, [](const LayoutState& s) { EXPECT_EQ(s.m_lineJustification, 7); }},
        {u"<align=top>", false, none, [](const LayoutState& s) { EXPECT_EQ(s.m_lineJustification, 0); }},
        {u"</align>", true, none, [](const LayoutState& s) { EXPECT_EQ(s.m_lineJustification, 2); }},
        {u"<alpha=#8C>", true, none, [](const LayoutState& s) { EXPECT_EQ(s.m_htmlColor, Color32(255, 255, 255, 140)); }},
        {u"<cspace=4>", true, none, field(&LayoutState::m_extraCharSpacing, 4)},
        {u"<cspace=1.5e>", true, none, field(&LayoutState::m_extraCharSpacing, 3)},
        {u"<cspace=5%>", false, none, field(&LayoutState::m_extraCharSpacing, 0)},
        {u"</cspace>", true, [](LayoutState& s) { s.m_extraCharSpacing = 7; }, field(&LayoutState::m_extraCharSpacing, 0)},
        {u"<mspace=4>", true, none, field(&LayoutState::m_monospaceWidth, 4)},
        {u"<mspace=2e>", true, none, field(&LayoutState::m_monospaceWidth, 4)},
        {u"<mspace=5%>", false, none, field(&LayoutState::m_monospaceWidth, 0)},
        {u"</mspace>", true, [](LayoutState& s) { s.m_monospaceWidth = 7; }, field(&LayoutState::m_monospaceWidth, 0)},
        {u"<line-height=20>", true, none, field(&LayoutState::m_lineHeightOverride, 40)}, // in font units
        {u"<line-height=2e>", true, none, field(&LayoutState::m_lineHeightOverride, 100)},
        {u"<line-height=50%>", true, none, field(&LayoutState::m_lineHeightOverride, 25)},
        {u"</line-height>", true, [](LayoutState& s) { s.m_lineHeightOverride = 7; },
         field(&LayoutState::m_lineHeightOverride, 0)},
        {u"<indent=4>", true, none,
         [](const LayoutState& s) {
             EXPECT_FLOAT_EQ(s.m_indent, 4);
             EXPECT_FLOAT_EQ(s.m_xAdvance, 4);
         }},
        {u"<indent=3e>", true, none, field(&LayoutState::m_indent, 6)},
        {u"<indent=10%>", true, none, x(20)},
        {u"</indent>", true, [](LayoutState& s) { s.m_indent = 7; }, field(&LayoutState::m_indent, 0)},
        {u"<line-indent=4>", true, none,
         [](const LayoutState& s) {
             EXPECT_FLOAT_EQ(s.m_lineIndent, 4);
             EXPECT_FLOAT_EQ(s.m_xAdvance, 14);
         }},
        {u"<line-indent=5%>", true, none, x(20)},
        {u"</line-indent>", true, [](LayoutState& s) { s.m_lineIndent = 7; }, field(&LayoutState::m_lineIndent, 0)},
        {u"<margin=5>", true, none, margins(5, 5)},
        {u"<margin=-5>", true, none, margins(0, 0)},
        {u"<margin=0>", false, [](LayoutState& s) { s.m_tagMarginLeft = s.m_tagMarginRight = 3; }, margins(3, 3)},
        {u"<margin=10%>", true, none, margins(20, 20)},
        {u"<margin=10%>", true, [](LayoutState& s) { s.m_tagWidth = 100; }, margins(10, 10)},
        {u"<margin=1e>", true, none, margins(2, 2)},
        {u"<margin-left=0>", true, [](LayoutState& s) { s.m_tagMarginLeft = s.m_tagMarginRight = 3; }, margins(0, 3)},
        {u"<margin-left=2e>", true, none, margins(4, 0)},
        {u"<margin-right=0>", true, [](LayoutState& s) { s.m_tagMarginLeft = s.m_tagMarginRight = 3; }, margins(3, 0)},
        {u"<margin-right=-2>", true, [](LayoutState& s) { s.m_tagMarginRight = 3; }, margins(0, 0)},
        {u"</margin>", true, [](LayoutState& s) { s.m_tagMarginLeft = s.m_tagMarginRight = 3; }, margins(0, 0)},
        {u"<width=50>", true, none, field(&LayoutState::m_tagWidth, 50)},
        {u"<width=2e>", false, none, field(&LayoutState::m_tagWidth, -1)},
        {u"<width=25%>", true, none, field(&LayoutState::m_tagWidth, 50)},
        {u"</width>", true, [](LayoutState& s) { s.m_tagWidth = 7; }, field(&LayoutState::m_tagWidth, -1)},
        {u"<voffset=5>", true, none, field(&LayoutState::m_baselineOffset, 5)},
        {u"<voffset=2e>", true, none, field(&LayoutState::m_baselineOffset, 30)},
        {u"<voffset=5%>", false, none, field(&LayoutState::m_baselineOffset, 0)},
        {u"</voffset>", true, [](LayoutState& s) { s.m_baselineOffset = 7; }, field(&LayoutState::m_baselineOffset, 0)},
        {u"<nobr>", true, none, [](const LayoutState& s) { EXPECT_TRUE(s.m_noBreak); }},
        {u"</nobr>", true, [](LayoutState& s) { s.m_noBreak = true; }, [](const LayoutState& s) { EXPECT_FALSE(s.m_noBreak); }},
        {u"<noparse>", true, none, [](const LayoutState& s) { EXPECT_TRUE(s.m_noParse); }},
        {u"</noparse>", true, none, unchanged}, // outside a region: consumed, no effect
        {u"<page>", true,
         [](LayoutState& s) {
             s.m_indent = 4;
             s.m_lineIndent = 3;
             s.m_lineOffset = 12;
         },
         [](const LayoutState& s) {
             EXPECT_FLOAT_EQ(s.m_xAdvance, 7);
             EXPECT_FLOAT_EQ(s.m_lineOffset, 0);
             EXPECT_EQ(s.m_pageNumber, 1);
             EXPECT_TRUE(s.m_isNewPage);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(String(std::u16string_view(c.text)).ToUTF8());
        Reset();
        c.before(state);
        EXPECT_EQ(Tag(c.text), c.accepted);
        c.check(state);
    }
}

TEST_F(WorldTagTest, ThePageBreakActsOnlyInThePageMode)
{
    context.overflowMode = 0;
    EXPECT_TRUE(Tag(u"<page>"));
    EXPECT_FLOAT_EQ(state.m_xAdvance, 10);
    EXPECT_EQ(state.m_pageNumber, 0);
    EXPECT_FALSE(state.m_isNewPage);
}

TEST_F(WorldTagTest, FontUnitsNeedAFaceAndAZeroScaleKeepsLineHeightFinite)
{
    state.m_fontInfo = nullptr;
    EXPECT_FALSE(Tag(u"<pos=2e>"));
    EXPECT_FALSE(Tag(u"<voffset=2e>"));
    EXPECT_FALSE(Tag(u"<line-height=2e>"));
    EXPECT_TRUE(Tag(u"<pos=5>"));
    EXPECT_FLOAT_EQ(state.m_xAdvance, 5);

    Reset();
    state.m_fontScale = 0; // after a size of 0
    EXPECT_TRUE(Tag(u"<line-height=20>"));
    EXPECT_EQ(state.m_lineHeightOverride, 0);
    context.tabSize = 0; // a font without a tab size: the em is the tab width
    state.m_fontScale = 1;
    EXPECT_TRUE(Tag(u"<pos=1e>"));
    EXPECT_FLOAT_EQ(state.m_xAdvance, 40);
}

// [SECTION] Shared tags, no-parse and the colour stack
TEST_F(WorldTagTest, SharedTagsScaleByThePolicyFactorAndTheSpriteTagIsText)
{
    state.m_fontScaleFactor = 0.1f;
    EXPECT_TRUE(Tag(u"<sup>"));
    EXPECT_FLOAT_EQ(state.m_currentFontSize, 20);
    EXPECT_FLOAT_EQ(state.m_fontScale, 0.05f);
    EXPECT_FLOAT_EQ(state.m_baselineOffset, 0.6f);
    EXPECT_TRUE(Tag(u"</sup>"));
    EXPECT_FLOAT_EQ(state.m_fontScale, 0.1f);
    EXPECT_TRUE(Tag(u"<b>"));
    EXPECT_TRUE(Tag(u"<color=red>"));
    EXPECT_EQ(state.m_htmlColor, Color32(255, 0, 0, 255));
    EXPECT_FALSE(Tag(u"<sprite=1>"));

    // The canvas set knows none of the 3D tags.
    const std::vector<int32_t> codes = TagCodes(u"<pos=5>");
    int32_t end = 0;
    EXPECT_FALSE(TagParser::ValidateHtmlTag(state, codes.data(), codes.size(), 1, end));
}

TEST_F(WorldTagTest, InsideNoParseOnlyItsCloserIsATag)
{
    EXPECT_TRUE(Tag(u"<noparse>"));
    for (const char16_t* text : {u"<b>", u"<#FF0000>", u"<color=red>", u"</color>", u"</b>", u"<noparse>", u"<pos=5>"})
    {
        SCOPED_TRACE(String(text).ToUTF8());
        EXPECT_FALSE(Tag(text));
    }
    EXPECT_EQ(state.m_style, 0);
    EXPECT_EQ(state.m_htmlColor, Color32(255, 255, 255, 255));
    EXPECT_FLOAT_EQ(state.m_xAdvance, 10);
    EXPECT_TRUE(Tag(u"</noparse>"));
    EXPECT_FALSE(state.m_noParse);
    EXPECT_TRUE(Tag(u"<b>"));
}

TEST_F(WorldTagTest, AThirtyThirdColourPushIsRefusedInEveryForm)
{
    for (int i = 0; i < TagParser::kColorStackDepth; ++i)
        ASSERT_TRUE(Tag(u"<#00FF00>"));
    for (const char16_t* text : {u"<#FF0000>", u"<#FF000080>", u"<color=red>", u"<color=#0000FF>"})
    {
        SCOPED_TRACE(String(text).ToUTF8());
        EXPECT_TRUE(Tag(text));
        EXPECT_EQ(state.m_htmlColor, Color32(0, 255, 0, 255));
        EXPECT_EQ(state.m_colorStackIndex, TagParser::kColorStackDepth);
    }
    EXPECT_TRUE(Tag(u"</color>"));
    EXPECT_EQ(state.m_htmlColor, Color32(0, 255, 0, 255));
}

// [SECTION] The component
class WorldTagComponentTest : public TextLayoutTests::TextLayoutTest
{
protected:
    void SetUp() override
    {
        TextLayoutTest::SetUp();
        font = MakeLayoutFont();
        font->material = MakeMaterial("World Font Material");
        font->material->set_mainTexture(Ref<ReravUveruv::Texture>(font->atlas.Get()));
        GameObjectRef go = ReravUveruv::GameObject::New(String("Label"));
        text = go->AddComponent<Lumitext>();
        log->TakeAll(LogType_Warning); // no font on wake
        text->set_font(font);
    }
    void TearDown() override
    {
        text = nullptr;
        font = nullptr;
        TextLayoutTest::TearDown();
    }
    void Show(const char16_t* value)
    {
        text->set_text(String(value));
        text->OnWillRenderObject();
    }
    const LayoutState& State() const { return text->m_layout.m_state; }
    using GameObjectRef = Ref<ReravUveruv::GameObject>;

    Ref<LumitextFont> font;
    Ref<Lumitext> text;
};

TEST_F(WorldTagComponentTest, AnUnclosedNoBreakLastsIntoLaterPassesUntilACloser)
{
    Show(u"<nobr>a b");
    EXPECT_TRUE(State().m_noBreak);
    Show(u"c d"); // another text, the same component
    EXPECT_TRUE(State().m_noBreak);
    text->ForceMeshUpdate();
    EXPECT_TRUE(State().m_noBreak);
    Show(u"e</nobr>f");
    EXPECT_FALSE(State().m_noBreak);
}

TEST_F(WorldTagComponentTest, NoParseAndSpriteTagsPrintAndTheAlignmentCloserRestores)
{
    Show(u"<noparse><b>x</b></noparse>y");
    EXPECT_EQ(text->m_layout.m_characterCount, 9); // "<b>x</b>y"
    EXPECT_EQ(State().m_style, 0);
    EXPECT_FALSE(State().m_noParse);

    Show(u"<noparse><i>"); // an unclosed region ends with the pass
    Show(u"<i>z");
    EXPECT_EQ(text->m_layout.m_characterCount, 1);

    Show(u"<sprite=1>");
    EXPECT_EQ(text->m_layout.m_characterCount, 10);

    text->set_alignment(2);
    Show(u"<align=left><align=center>a</align>");
    EXPECT_EQ(State().m_lineJustification, 2);
    Show(u"<align=left><align=center>a");
    EXPECT_EQ(State().m_lineJustification, 5);
}
}
}
