// The world-space text's own layout and output rules: its font scale, right to left, monospace,
// indents, tag margins and width, no-break, pages, line-spacing steps, unsized containers and their
// fitting, render modes, visibility limits, bars, face mapping, colours and the overflow's masking.
// Labels are orthographic at size 40 (font scale 1) unless a case says otherwise; glyph k's quad
// is at vertex 4k (bottom-left, top-left, bottom-right, top-right).

#include "tests/game/text/world/WorldTextTestSupport.h"

#include "game/text/layout/MeshBuilder.h"
#include "game/text/services/ShaderUtilities.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TextWorldTests
{
namespace
{
void Flat(Lumitext& t)
{
    t.set_isOrthographic(true);
    t.set_fontSize(40);
}

struct Quad
{
    Vector3 bl, tl, br, tr;
    float CentreX() const { return (bl.x + br.x) / 2; }
    bool Collapsed() const { return bl == Vector3(0, 0, 0) && tr == Vector3(0, 0, 0) && tl == bl && br == bl; }
};

Quad QuadOf(const Lumitext& t, int k)
{
    const auto& v = *t.m_vertices;
    const size_t at = size_t(k) * 4;
    return {v[at], v[at + 1], v[at + 2], v[at + 3]};
}

bool AllFinite(const Lumitext& t)
{
    for (const Vector3& p : *t.m_vertices)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    for (const Vector2& uv : *t.m_uv2s)
        if (!std::isfinite(uv.x) || !std::isfinite(uv.y))
            return false;
    return true;
}

// The largest x of the bar vertices from `from` (after the glyphs) to the write index.
float BarRight(const Lumitext& t, int32_t from)
{
    float right = -1e9f;
    for (int32_t i = from; i < t.m_vertexIndex; ++i)
        right = std::max(right, (*t.m_vertices)[size_t(i)].x);
    return right;
}
} // namespace

class WorldSweepTest : public LumitextTest
{
};

TEST_F(WorldSweepTest, PerspectiveTextIsTenTimesSmallerThanOrthographic)
{
    Ref<Lumitext> perspective = MakeSizedLabel(u"A", Vector2(200, 100));
    Ref<Lumitext> flat = MakeSizedLabel(u"A", Vector2(200, 100), [](Lumitext& t) { t.set_isOrthographic(true); });
    const Quad p = QuadOf(*perspective, 0), o = QuadOf(*flat, 0);
    EXPECT_NEAR((o.br.x - o.bl.x) / (p.br.x - p.bl.x), 10.0f, 1e-3f);
    EXPECT_NEAR((o.tl.y - o.bl.y) / (p.tl.y - p.bl.y), 10.0f, 1e-3f);
}

TEST_F(WorldSweepTest, EmptyAndBlankTextsClearPositionsOnlyAndRaiseNothing)
{
    text = MakeSizedLabel(u"Hello", Vector2(200, 100), Flat);
    const Color32 colour = (*text->m_vertexColors)[0];
    const Vector2 uv = (*text->m_uvs)[0];
    const ReravUveruv::Bounds bounds = text->get_mesh()->get_bounds();
    const int events = textChanged;

    for (const char16_t* blank : {u"", u"   "})
    {
        SCOPED_TRACE(blank[0] == 0 ? "empty" : "spaces");
        text->set_text(String(blank));
        text->OnWillRenderObject();
        for (const Vector3& p : *text->m_vertices)
            EXPECT_EQ(p, Vector3(0, 0, 0));
        for (const Vector3& p : *text->get_mesh()->get_vertices())
            EXPECT_EQ(p, Vector3(0, 0, 0));
        EXPECT_EQ((*text->m_vertexColors)[0].r, colour.r);
        EXPECT_EQ((*text->m_uvs)[0], uv);
        EXPECT_EQ(textChanged, events);
        EXPECT_EQ(text->get_mesh()->get_bounds().size().x, bounds.size().x) << "bounds kept";
        EXPECT_EQ(text->get_textContainer()->get_width(), 200.0f);
    }
}

TEST_F(WorldSweepTest, OverflowModesSwitchMaskingWhereTheMaterialCan)
{
    text = MakeSizedLabel(u"Hello Hello Hello", Vector2(20, 100), [](Lumitext& t) {
        Flat(t);
        t.set_OverflowMode(2);
    });
    EXPECT_TRUE(text->m_isMaskingEnabled) << "mode 2 clips to the container";
    for (int mode : {0, 1, 3})
    {
        SCOPED_TRACE(mode);
        text->set_OverflowMode(4);
        text->ForceMeshUpdate();
        EXPECT_TRUE(text->m_isMaskingEnabled);
        text->set_OverflowMode(mode);
        text->ForceMeshUpdate();
        EXPECT_FALSE(text->m_isMaskingEnabled);
    }

    // Without the mask rectangle the overflowing text draws unclipped.
    text->set_text(String(u"Hello Hello Hello"));
    text->SetSharedFontMaterial(MakePlainMaterial({"_FaceDilate"}));
    text->set_OverflowMode(2);
    text->ForceMeshUpdate();
    EXPECT_FALSE(text->m_isMaskingEnabled);
    EXPECT_GT(QuadOf(*text, 14).br.x, 10.0f) << "the last glyph runs past the container";
}

TEST_F(WorldSweepTest, RightToLeftMovesThePenFirstAndAlignsToTheMargins)
{
    const auto rtl = [](int alignment) {
        return [alignment](Lumitext& t) {
            Flat(t);
            t.m_isRightToLeft = true;
            t.set_alignment(alignment);
        };
    };
    const auto ltr = [](int alignment) {
        return [alignment](Lumitext& t) {
            Flat(t);
            t.set_alignment(alignment);
        };
    };
    Ref<Lumitext> left = MakeSizedLabel(u"Ab", Vector2(200, 100), rtl(0));
    EXPECT_GT(QuadOf(*left, 0).CentreX(), QuadOf(*left, 1).CentreX()) << "the first character is the rightmost";
    EXPECT_LT(left->m_layout.m_lines->at(0).maxAdvance, 0.0f);
    Ref<Lumitext> plainLeft = MakeSizedLabel(u"Ab", Vector2(200, 100), ltr(0));
    EXPECT_NEAR(QuadOf(*left, 1).bl.x, QuadOf(*plainLeft, 0).bl.x, 1e-4f) << "begins at the left margin";

    Ref<Lumitext> right = MakeSizedLabel(u"Ab", Vector2(200, 100), rtl(2));
    Ref<Lumitext> plainRight = MakeSizedLabel(u"bA", Vector2(200, 100), ltr(2));
    // 'A' ends the line at the right margin in both directions (its centre 7 before its advance ends).
    EXPECT_NEAR(QuadOf(*right, 0).CentreX() + 7.0f, 100.0f, 1e-3f);
    EXPECT_NEAR(QuadOf(*plainRight, 1).CentreX() + 7.0f, 100.0f, 1e-3f);
}

TEST_F(WorldSweepTest, MonospaceCentresGlyphsInCellsAndIndentsHoldAcrossCarriageReturns)
{
    Ref<Lumitext> mono = MakeSizedLabel(u"<mspace=20>aAb", Vector2(200, 100), Flat);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(QuadOf(*mono, k).CentreX(), -100.0f + 10.0f + 20.0f * float(k), 1e-3f) << k;

    Ref<Lumitext> plain = MakeSizedLabel(u"ab", Vector2(200, 100), Flat);
    Ref<Lumitext> off = MakeSizedLabel(u"<mspace=0>ab", Vector2(200, 100), Flat);
    EXPECT_EQ(QuadOf(*off, 1).bl.x, QuadOf(*plain, 1).bl.x) << "width 0 is off";

    Ref<Lumitext> indented = MakeSizedLabel(u"<indent=30>ab\rcd", Vector2(200, 100), Flat);
    EXPECT_NEAR(QuadOf(*indented, 0).bl.x, QuadOf(*plain, 0).bl.x + 30.0f, 1e-4f);
    EXPECT_EQ(QuadOf(*indented, 2).bl.x, QuadOf(*indented, 0).bl.x) << "back to the indent, not the margin";
    EXPECT_EQ(QuadOf(*indented, 2).bl.y, QuadOf(*indented, 0).bl.y);

    Ref<Lumitext> lines = MakeSizedLabel(u"<indent=30><line-indent=5>ab\ncd", Vector2(200, 100), Flat);
    EXPECT_NEAR(QuadOf(*lines, 0).bl.x, QuadOf(*plain, 0).bl.x + 35.0f, 1e-4f);
    EXPECT_NEAR(QuadOf(*lines, 2).bl.x, QuadOf(*plain, 0).bl.x + 35.0f, 1e-4f) << "a line feed: indent + line indent";
}

TEST_F(WorldSweepTest, TagMarginsWidthAndNoBreakShapeTheLines)
{
    Ref<Lumitext> plain = MakeSizedLabel(u"Ab cd", Vector2(200, 100), Flat);
    Ref<Lumitext> margin = MakeSizedLabel(u"<margin=10>Ab cd", Vector2(200, 100), Flat);
    EXPECT_NEAR(QuadOf(*margin, 0).bl.x, QuadOf(*plain, 0).bl.x + 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(margin->m_layout.m_lines->at(0).width, 200.0f - 20.0f + 0.0001f);
    EXPECT_EQ(margin->m_layout.m_lines->at(0).marginLeft, 10.0f);

    const auto wrapping = [](Lumitext& t) {
        Flat(t);
        t.set_enableWordWrapping(true);
    };
    Ref<Lumitext> narrow = MakeSizedLabel(u"<width=30>Ab cd", Vector2(200, 100), wrapping);
    EXPECT_LT(QuadOf(*narrow, 2).bl.y, QuadOf(*narrow, 0).bl.y) << "wrapped at the tag's width";
    EXPECT_EQ(QuadOf(*narrow, 2).bl.x, QuadOf(*narrow, 0).bl.x);

    Ref<Lumitext> breaking = MakeSizedLabel(u"Ab cd", Vector2(40, 100), wrapping);
    EXPECT_LT(QuadOf(*breaking, 2).bl.y, QuadOf(*breaking, 0).bl.y) << "wrapped at the space";
    Ref<Lumitext> nobr = MakeSizedLabel(u"<nobr>Ab cd</nobr>", Vector2(40, 100), wrapping);
    EXPECT_EQ(QuadOf(*nobr, 2).bl.y, QuadOf(*nobr, 0).bl.y) << "the space is no break: 'c' stays";
    EXPECT_LT(QuadOf(*nobr, 3).bl.y, QuadOf(*nobr, 0).bl.y) << "broken after a character instead";
}

TEST_F(WorldSweepTest, AutoSizeLowersLineSpacingDownToItsMaximumBeforeShrinking)
{
    // Three lines need 136 units at line spacing 0 (30 + 10 + 2 x 48), 130 at -3.
    const auto autoSize = [](float lineSpacingMax) {
        return [lineSpacingMax](Lumitext& t) {
            Flat(t);
            t.set_enableAutoSizing(true);
            t.set_fontSizeMin(20);
            t.set_fontSizeMax(40);
            t.m_lineSpacingMax = lineSpacingMax;
        };
    };
    Ref<Lumitext> steps = MakeSizedLabel(u"Ab\nAb\nAb", Vector2(200, 131), autoSize(-3));
    EXPECT_EQ(steps->m_layout.m_lineSpacingDelta, -3.0f);
    EXPECT_EQ(steps->get_fontSize(), 40.0f) << "fits without shrinking";
    EXPECT_EQ(steps->m_layout.m_layoutPassCount, 4);

    Ref<Lumitext> shrinks = MakeSizedLabel(u"Ab\nAb\nAb", Vector2(200, 131), autoSize(0));
    EXPECT_EQ(shrinks->m_layout.m_lineSpacingDelta, 0.0f);
    EXPECT_LT(shrinks->get_fontSize(), 40.0f);
}

TEST_F(WorldSweepTest, AnUnsizedContainerNeverWrapsAndGrowsToItsTextOnce)
{
    text = MakeSizedLabel(u"Hello world again", Vector2(0, 0), [](Lumitext& t) {
        Flat(t);
        t.set_enableWordWrapping(true);
    });
    Ref<TextContainer> container = text->get_textContainer();
    EXPECT_EQ(text->m_layout.m_lineNumber, 0) << "one line whatever the wrapping says";
    EXPECT_EQ(Passes(), 2) << "one extra pass in the fitted container";
    EXPECT_FALSE(container->get_isDefaultWidth());
    EXPECT_FALSE(container->get_isDefaultHeight());
    EXPECT_FLOAT_EQ(container->get_width(), text->m_layout.m_preferredWidth);
    EXPECT_FLOAT_EQ(container->get_height(), text->m_layout.m_preferredHeight);
    EXPECT_EQ(textChanged, 1) << "raised by the second pass only";
    const float width = container->get_width();

    text->OnWillRenderObject();
    EXPECT_EQ(Passes(), 2) << "the fitting is no edit";
    text->set_text(String(u"Hello world again and again"));
    text->OnWillRenderObject();
    EXPECT_EQ(container->get_width(), width) << "keeps its size";
    EXPECT_EQ(Passes(), 3);

}

TEST_F(WorldSweepTest, AZeroSizeContainerThatDoesNotFitLaysOutWithoutDrawing)
{
    // Unsized (its default flags kept) or set to 0 x 0: nothing divides by the zero size, and with
    // auto-fitting off the text has nowhere to show.
    for (const bool setToZero : {false, true})
    {
        SCOPED_TRACE(setToZero ? "set to 0 x 0" : "unsized");
        Ref<Lumitext> zero = MakeSizedLabel(u"", Vector2(0, 0));
        Ref<TextContainer> container = zero->get_textContainer();
        container->set_isAutoFitting(false);
        if (setToZero)
        {
            container->set_width(0);
            container->set_height(0);
        }
        ASSERT_EQ(container->get_isDefaultWidth(), !setToZero);
        zero->set_enableWordWrapping(true);
        zero->set_text(String(u"Ab <u>cd</u> ef"));
        const int events = textChanged;
        zero->ForceMeshUpdate();
        EXPECT_TRUE(AllFinite(*zero));
        EXPECT_TRUE(std::isfinite(zero->m_layout.m_preferredWidth) && zero->m_layout.m_preferredWidth > 0) << "laid out";
        EXPECT_GT(zero->m_layout.m_visibleCharacterCount, 0);
        for (int k = 0; k < zero->QuadCapacity(); ++k)
            EXPECT_TRUE(QuadOf(*zero, k).Collapsed()) << "quad " << k;
        Ref<ScriptRuntime::Array<Vector3>> uploaded = zero->get_mesh()->get_vertices();
        EXPECT_TRUE(std::all_of(uploaded->begin(), uploaded->end(), [](const Vector3& v) { return v == Vector3(0, 0, 0); }));
        EXPECT_EQ(textChanged, events) << "as a text without visible characters";
        EXPECT_EQ(container->get_width(), 0.0f);
        EXPECT_EQ(container->get_height(), 0.0f);

        // Allowed to fit, it is drawn: grown to the text when unsized, overflowing its set size
        // otherwise.
        container->set_isAutoFitting(true);
        zero->ForceMeshUpdate();
        EXPECT_FALSE(QuadOf(*zero, 0).Collapsed());
        EXPECT_EQ(container->get_width() > 0, !setToZero);
    }
}

TEST_F(WorldSweepTest, RenderModesKeepTheMeshAndMode1StillRaisesTheEvent)
{
    text = MakeSizedLabel(u"Hello", Vector2(200, 100), Flat);
    const auto meshVertices = [this] {
        Ref<ScriptRuntime::Array<Vector3>> v = text->get_mesh()->get_vertices();
        return std::vector<Vector3>(v->begin(), v->end());
    };
    const std::vector<Vector3> before = meshVertices();
    const int events = textChanged;

    text->set_renderMode(2);
    text->set_text(String(u"Other"));
    text->OnWillRenderObject();
    EXPECT_EQ(meshVertices(), before);
    EXPECT_EQ(textChanged, events);

    text->set_renderMode(1);
    text->set_text(String(u"  Bye"));
    text->OnWillRenderObject();
    EXPECT_EQ(meshVertices(), before) << "the mesh keeps its vertices";
    EXPECT_EQ(textChanged, events + 1);
    EXPECT_NE(QuadOf(*text, 0).bl, before[0]) << "laid out into the buffers";

    text->set_renderMode(0);
    text->ForceMeshUpdate();
    EXPECT_NE(meshVertices(), before);
}

TEST_F(WorldSweepTest, EveryJustifiedAlignmentJustifies)
{
    std::vector<float> reference;
    for (int alignment : {3, 7, 11, 15, 19})
    {
        SCOPED_TRACE(alignment);
        Ref<Lumitext> t = MakeSizedLabel(u"Ab cd ef gh ij", Vector2(70, 200), [alignment](Lumitext& l) {
            Flat(l);
            l.set_enableWordWrapping(true);
            l.set_alignment(alignment);
        });
        std::vector<float> xs;
        for (int k = 0; k < 10; ++k)
            xs.push_back(QuadOf(*t, k).bl.x);
        if (reference.empty())
            reference = xs;
        EXPECT_EQ(xs, reference);
    }
    Ref<Lumitext> left = MakeSizedLabel(u"Ab cd ef gh ij", Vector2(70, 200), [](Lumitext& l) {
        Flat(l);
        l.set_enableWordWrapping(true);
    });
    EXPECT_GT(reference[3], QuadOf(*left, 3).bl.x) << "the first line is spread";
}

TEST_F(WorldSweepTest, BarsFollowTheVisibilityLimitsAndSizeChanges)
{
    text = MakeSizedLabel(u"<u>Hello</u>", Vector2(200, 100), [](Lumitext& t) {
        Flat(t);
        t.set_maxVisibleCharacters(3);
    });
    EXPECT_TRUE(QuadOf(*text, 3).Collapsed());
    EXPECT_TRUE(QuadOf(*text, 4).Collapsed());
    EXPECT_FALSE(QuadOf(*text, 2).Collapsed());
    EXPECT_EQ(text->m_vertexIndex, 20 + 12);
    Ref<Lumitext> three = MakeSizedLabel(u"<u>Hel</u>lo", Vector2(200, 100), Flat);
    EXPECT_FLOAT_EQ(BarRight(*text, 20), BarRight(*three, 20)) << "ends under the third letter";

    Ref<Lumitext> one = MakeSizedLabel(u"<u>A</u>", Vector2(200, 100), Flat);
    EXPECT_EQ(one->m_vertexIndex, 4 + 12);
    Ref<Lumitext> trailing = MakeSizedLabel(u"<u>Ab </u>", Vector2(200, 100), Flat);
    Ref<Lumitext> bare = MakeSizedLabel(u"<u>Ab</u>", Vector2(200, 100), Flat);
    EXPECT_EQ(trailing->m_vertexIndex, 8 + 12);
    EXPECT_FLOAT_EQ(BarRight(*trailing, 8), BarRight(*bare, 8)) << "ends at the last visible glyph";
    Ref<Lumitext> spanning = MakeSizedLabel(u"<u>Ab cd</u>", Vector2(200, 100), Flat);
    EXPECT_EQ(spanning->m_vertexIndex, 16 + 12) << "one bar across the space";

    Ref<Lumitext> sized = MakeSizedLabel(u"<s>ab<size=20>cd</size></s>", Vector2(200, 100), Flat);
    EXPECT_EQ(sized->m_vertexIndex, 16 + 24);
    Ref<Lumitext> raised = MakeSizedLabel(u"<s>ab<sup>c</sup></s>", Vector2(200, 100), Flat);
    EXPECT_EQ(raised->m_vertexIndex, 12 + 24);
}

TEST_F(WorldSweepTest, PerCharacterMappingIgnoresTheLineOffset)
{
    text = MakeSizedLabel(u"Ab\nAb", Vector2(200, 100), [](Lumitext& t) {
        Flat(t);
        t.m_uvOffset = Vector2(0.25f, 0);
        t.m_uvLineOffset = 0.5f;
    });
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const auto& uv2 = *text->m_uv2s;
        const size_t at = size_t(k) * 4;
        const float sdf = uv2[at].y;
        EXPECT_EQ(uv2[at].x, PackUV(0.25f, 0, sdf).x);     // bottom-left
        EXPECT_EQ(uv2[at + 1].x, PackUV(0.25f, 1, sdf).x); // top-left
        EXPECT_EQ(uv2[at + 2].x, PackUV(1.25f, 0, sdf).x); // bottom-right
        EXPECT_EQ(uv2[at + 3].x, PackUV(1.25f, 1, sdf).x); // top-right
    }
}

TEST_F(WorldSweepTest, VertexColoursOverrideTagsTakeGradientsAndLimitAlpha)
{
    const auto gradient = [](bool override) {
        return [override](Lumitext& t) {
            Flat(t);
            t.set_enableVertexGradient(true);
            t.set_colorGradient(VertexGradient(ReravUveruv::Color(1, 0, 0, 1), ReravUveruv::Color(0, 1, 0, 1),
                                               ReravUveruv::Color(0, 0, 1, 1), ReravUveruv::Color(1, 1, 0, 1)));
            t.set_overrideColorTags(override);
            t.set_color(ReravUveruv::Color(1, 1, 1, 0.5f));
        };
    };
    Ref<Lumitext> plain = MakeSizedLabel(u"A<color=#00FFFF>B", Vector2(200, 100), gradient(false));
    const auto& c = *plain->m_vertexColors;
    EXPECT_EQ(c[0].b, 255) << "bottom-left: the third colour";
    EXPECT_EQ(c[1].r, 255) << "top-left: the first";
    EXPECT_EQ(c[2].g, 255) << "bottom-right: the fourth";
    EXPECT_EQ(c[2].r, 255);
    EXPECT_EQ(c[3].g, 255) << "top-right: the second";
    EXPECT_EQ(c[3].r, 0);
    const uint8_t half = Color32(ReravUveruv::Color(1, 1, 1, 0.5f)).a;
    for (int v = 0; v < 8; ++v)
        EXPECT_EQ(c[size_t(v)].a, half) << "the base colour's alpha";
    for (int v = 4; v < 8; ++v)
        EXPECT_TRUE(c[size_t(v)].r == 0 && c[size_t(v)].g == 255 && c[size_t(v)].b == 255) << "a colour tag in force";

    Ref<Lumitext> overridden = MakeSizedLabel(u"<color=#00FFFF>A", Vector2(200, 100), [](Lumitext& t) {
        Flat(t);
        t.set_overrideColorTags(true);
    });
    EXPECT_EQ((*overridden->m_vertexColors)[0].r, 255) << "the base colour";
}

TEST_F(WorldSweepTest, PagesShowThePageToDisplay)
{
    // One line fits the container's height (30 + 10 of 45).
    const auto paged = [](int page) {
        return [page](Lumitext& t) {
            Flat(t);
            t.set_OverflowMode(5);
            t.set_pageToDisplay(page);
        };
    };
    Ref<Lumitext> first = MakeSizedLabel(u"Ab\nCd\nEf", Vector2(200, 45), paged(1));
    EXPECT_EQ(first->m_layout.m_state.m_pageNumber, 2) << "three pages";
    EXPECT_FALSE(QuadOf(*first, 0).Collapsed());
    for (int k = 2; k < 6; ++k)
        EXPECT_TRUE(QuadOf(*first, k).Collapsed()) << k;
    Ref<Lumitext> second = MakeSizedLabel(u"Ab\nCd\nEf", Vector2(200, 45), paged(2));
    EXPECT_TRUE(QuadOf(*second, 0).Collapsed());
    EXPECT_EQ(QuadOf(*second, 2).bl, QuadOf(*first, 0).bl) << "at the top of the container";
    Ref<Lumitext> beyond = MakeSizedLabel(u"Ab\nCd\nEf", Vector2(200, 45), paged(9));
    EXPECT_EQ(QuadOf(*beyond, 4).bl, QuadOf(*first, 0).bl) << "past the text: the last page";

    Ref<Lumitext> tagged = MakeSizedLabel(u"Ab<page>Cd", Vector2(200, 45), paged(2));
    EXPECT_TRUE(QuadOf(*tagged, 0).Collapsed());
    EXPECT_EQ(QuadOf(*tagged, 2).bl, QuadOf(*first, 0).bl) << "a page tag starts the page at the top";
}

TEST_F(WorldSweepTest, OddTagValuesGiveAFiniteLayout)
{
    for (const char16_t* value : {u"<mspace=0>ab cd", u"<indent=1000>ab cd ef", u"<line-height=-1000>a\nb\nc",
                                  u"<margin=500>ab", u"<width=0>ab cd", u"<line-indent=-900>a\nb"})
    {
        SCOPED_TRACE(String(value).ToUTF8());
        Ref<Lumitext> t = MakeSizedLabel(value, Vector2(50, 50), [](Lumitext& l) {
            Flat(l);
            l.set_enableWordWrapping(true);
        });
        EXPECT_TRUE(AllFinite(*t));
    }
}

TEST_F(WorldSweepTest, AFontOrMaterialSwappedWhileInactiveIsTakenAtTheNextRegeneration)
{
    text = MakeSizedLabel(u"A", Vector2(200, 100), Flat);
    const float width = QuadOf(*text, 0).br.x - QuadOf(*text, 0).bl.x;
    Ref<LumitextFont> wide = MakeLayoutFont();
    (*wide->get_characterDictionary()).at('A')->width = 30;
    wide->material = MakeMaterial("Wide Material");
    Ref<ReravUveruv::Material> other = MakeMaterial("Other Material");

    text->get_gameObject()->SetActive(false);
    text->set_font(wide);
    text->get_gameObject()->SetActive(true);
    text->ForceMeshUpdate();
    EXPECT_NEAR(QuadOf(*text, 0).br.x - QuadOf(*text, 0).bl.x - width, 20.0f, 1e-4f);

    text->get_gameObject()->SetActive(false);
    text->set_fontSharedMaterial(other);
    text->get_gameObject()->SetActive(true);
    text->ForceMeshUpdate();
    EXPECT_EQ(text->get_renderer()->get_sharedMaterial().Get(), other.Get());
}
} // namespace TextWorldTests
