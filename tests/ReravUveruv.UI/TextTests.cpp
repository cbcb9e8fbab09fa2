// UI Text over a dynamic DejaVu Sans font: font data defaults and load clamps, setter dirtying,
// generation settings, mesh population (closing quad, scale, pixel offset), preferred sizes and the
// per-font tracking that rebuilds texts after an atlas rebuild.

#include "tests/ReravUveruv.UI/UITextTestSupport.h"

#include "ReravUveruv.UI/Text.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/UI/Canvas.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::HorizontalWrapMode;
using ReravUveruv::TextAnchor;
using ReravUveruv::Vector2;
using ReravUveruv::UI::FontData;
using ReravUveruv::UI::FontUpdateTracker;
using ReravUveruv::UI::Text;
using ReravUveruv::UI::VertexHelper;

class TextTest : public UITextTest
{
protected:
    void SetUp() override
    {
        UITextTest::SetUp();
        vh = VertexHelper::New();
    }
    void TearDown() override
    {
        vh = nullptr;
        UITextTest::TearDown();
    }
    UI::Canvas& NativeCanvas() { return *static_cast<UI::Canvas*>(canvas->GetCachedPtr()); }
    static void Pass() { CanvasUpdateRegistry::get_instance()->PerformUpdate(); }
    ReravUveruv::UIVertex Vertex(int i)
    {
        ReravUveruv::UIVertex v;
        vh->PopulateUIVertex(v, i);
        return v;
    }

    Ref<VertexHelper> vh;
};

// Counts the dirty callbacks of one graphic.
struct DirtyCounts
{
    int vertices = 0, layout = 0, material = 0;
};
void ListenToDirtying(Text& text, DirtyCounts& counts)
{
    text.RegisterDirtyVerticesCallback(ReravUveruv::KorvoAction<>::From([&counts] { ++counts.vertices; }));
    text.RegisterDirtyLayoutCallback(ReravUveruv::KorvoAction<>::From([&counts] { ++counts.layout; }));
    text.RegisterDirtyMaterialCallback(ReravUveruv::KorvoAction<>::From([&counts] { ++counts.material; }));
}
} // namespace

TEST_F(TextTest, FontDataDefaultsLoadClampsAndFormerNames)
{
    Ref<FontData> data = FontData::get_defaultFontData();
    EXPECT_NE(data.Get(), FontData::get_defaultFontData().Get()) << "a new object each time";
    EXPECT_EQ(14, data->get_fontSize());
    EXPECT_EQ(10, data->get_minSize());
    EXPECT_EQ(40, data->get_maxSize());
    EXPECT_TRUE(data->get_richText());
    EXPECT_EQ(1.0f, data->get_lineSpacing());
    EXPECT_EQ(TextAnchor::UpperLeft, data->get_alignment());
    EXPECT_FALSE(data->get_bestFit());

    struct Case { int size, min, max, size2, min2, max2; };
    for (const Case& c : {Case{500, 600, 10, 300, 300, 300}, Case{14, 10, 40, 14, 10, 40}, Case{-5, -1, 400, 0, 0, 300},
                          Case{20, 30, 5, 20, 20, 20}})
    {
        data->m_FontSize = c.size;
        data->m_MinSize = c.min;
        data->m_MaxSize = c.max;
        data->OnAfterDeserialize();
        EXPECT_EQ(c.size2, data->m_FontSize) << c.size << " " << c.min << " " << c.max;
        EXPECT_EQ(c.min2, data->m_MinSize);
        EXPECT_EQ(c.max2, data->m_MaxSize);
    }

    // The load hook as the serializer finds it: the receiver interface's method, overridden here.
    data->m_FontSize = 500;
    data->m_MinSize = 600;
    data->m_MaxSize = 10;
    EXPECT_TRUE(RunLoadHookAsTheSerializerDoes(data.Get()));
    EXPECT_EQ(300, data->m_MinSize);
    EXPECT_EQ(300, data->m_MaxSize);

    ScriptingClass* klass = ScriptRuntime::ClassOf<FontData>();
    for (auto [field, former] : {std::pair{"m_Font", "font"}, {"m_FontSize", "fontSize"}, {"m_FontStyle", "fontStyle"},
                                 {"m_Alignment", "alignment"}, {"m_RichText", "richText"}, {"m_BestFit", ""}})
        EXPECT_EQ(former, FormerFieldName(klass, field)) << field;
}

TEST_F(TextTest, SettersDirtyOnlyOnChangeAndNullTextClears)
{
    Ref<Text> text = MakeText("Hello");
    Pass();
    DirtyCounts counts;
    ListenToDirtying(*text, counts);

    struct Case
    {
        const char* what;
        void (*set)(Text&);
        int vertices, layout;
    };
    const Case kCases[] = {
        {"same size", [](Text& t) { t.set_fontSize(14); }, 0, 0},
        {"size", [](Text& t) { t.set_fontSize(20); }, 1, 1},
        {"rich text", [](Text& t) { t.set_supportRichText(false); }, 1, 1},
        {"alignment", [](Text& t) { t.set_alignment(TextAnchor::MiddleCenter); }, 1, 1},
        {"align by geometry", [](Text& t) { t.set_alignByGeometry(true); }, 1, 0},
        {"line spacing", [](Text& t) { t.set_lineSpacing(1.5f); }, 1, 1},
        {"same line spacing", [](Text& t) { t.set_lineSpacing(1.5f); }, 0, 0},
        {"overflow", [](Text& t) { t.set_horizontalOverflow(HorizontalWrapMode::Overflow); }, 1, 1},
        {"best fit", [](Text& t) { t.set_resizeTextForBestFit(true); }, 1, 1},
        {"max size", [](Text& t) { t.set_resizeTextMaxSize(30); }, 1, 1},
        {"same text", [](Text& t) { t.set_text(String("Hello")); }, 0, 0},
        {"new text", [](Text& t) { t.set_text(String("World")); }, 1, 1},
        {"null text", [](Text& t) { t.set_text(String()); }, 1, 0},
        {"null on empty", [](Text& t) { t.set_text(String()); }, 0, 0},
        {"empty on empty", [](Text& t) { t.set_text(String("")); }, 0, 0},
    };
    for (const Case& c : kCases)
    {
        counts = {};
        c.set(*text);
        EXPECT_EQ(c.vertices, counts.vertices) << c.what;
        EXPECT_EQ(c.layout, counts.layout) << c.what;
        EXPECT_EQ(0, counts.material) << c.what;
    }
    EXPECT_FALSE(text->get_text().IsNull()) << "a cleared text is the empty string";
    EXPECT_EQ(0, text->get_text().Length());

    counts = {};
    text->set_font(font);
    EXPECT_EQ(0, counts.vertices) << "the same font";
    text->set_font(nullptr);
    EXPECT_EQ(1, counts.vertices);
    EXPECT_EQ(1, counts.layout);
    EXPECT_EQ(1, counts.material);
}

TEST_F(TextTest, GenerationSettingsComeFromTheFontDataRectAndCanvas)
{
    Ref<Text> text = MakeText("Hi", Vector2(120, 40));
    text->set_color(ReravUveruv::Color(1, 0, 0, 1));
    text->set_alignment(TextAnchor::LowerRight);
    NativeCanvas().SetScaleFactor(2.0f);
    const ReravUveruv::TextGenerationSettings s = text->GetGenerationSettings(Vector2(120, 40));
    EXPECT_EQ(Vector2(120, 40), s.generationExtents);
    EXPECT_EQ(14, s.fontSize) << "dynamic fonts take the sizes";
    EXPECT_EQ(10, s.resizeTextMinSize);
    EXPECT_EQ(40, s.resizeTextMaxSize);
    EXPECT_EQ(TextAnchor::LowerRight, s.textAnchor);
    EXPECT_EQ(2.0f, s.scaleFactor);
    EXPECT_EQ(2.0f, text->get_pixelsPerUnit());
    EXPECT_EQ(1.0f, s.color.r);
    EXPECT_EQ(0.0f, s.color.g);
    EXPECT_EQ(Vector2(0.5f, 0.5f), s.pivot);
    EXPECT_TRUE(s.richText);
    EXPECT_EQ(1.0f, s.lineSpacing);
    EXPECT_FALSE(s.updateBounds);
    EXPECT_FALSE(s.generateOutOfBounds);
    EXPECT_EQ(font.Get(), s.font.Get());

    const std::pair<TextAnchor, Vector2> kPivots[] = {
        {TextAnchor::UpperLeft, {0, 1}},      {TextAnchor::UpperCenter, {0.5f, 1}}, {TextAnchor::UpperRight, {1, 1}},
        {TextAnchor::MiddleLeft, {0, 0.5f}},  {TextAnchor::MiddleCenter, {0.5f, 0.5f}},
        {TextAnchor::MiddleRight, {1, 0.5f}}, {TextAnchor::LowerLeft, {0, 0}},  {TextAnchor::LowerCenter, {0.5f, 0}},
        {TextAnchor::LowerRight, {1, 0}},     {TextAnchor(9), {0, 0}},          {TextAnchor(-1), {0, 0}}};
    for (const auto& [anchor, pivot] : kPivots)
    {
        const Vector2 got = Text::GetTextAnchorPivot(anchor);
        EXPECT_EQ(pivot.x, got.x) << int(anchor);
        EXPECT_EQ(pivot.y, got.y) << int(anchor);
    }
}

TEST_F(TextTest, PopulatingCopiesAllButTheClosingQuadScaledToUnits)
{
    Ref<Text> text = MakeText("ab");
    text->OnPopulateMesh(vh);
    Ref<ReravUveruv::TextGenerator> gen = text->get_cachedTextGenerator();
    ASSERT_EQ(12, gen->get_vertexCount()) << "two glyphs and the closing quad";
    EXPECT_EQ(8, vh->get_currentVertCount());
    EXPECT_EQ(4, vh->get_currentIndexCount() / 3);
    const ReravUveruv::Vector3 first = (*gen->get_verts())[0].position;
    EXPECT_EQ(first, Vertex(0).position);

    NativeCanvas().SetScaleFactor(2.0f);
    text->OnPopulateMesh(vh);
    const ReravUveruv::Vector3 scaled = (*gen->get_verts())[0].position;
    EXPECT_NEAR(scaled.x * 0.5f, Vertex(0).position.x, 1e-4f) << "generated at twice the size, drawn in units";
    EXPECT_NEAR(scaled.y * 0.5f, Vertex(0).position.y, 1e-4f);

    text->set_text(String(""));
    text->OnPopulateMesh(vh);
    EXPECT_EQ(4, gen->get_vertexCount()) << "an empty string still closes its layout";
    EXPECT_EQ(0, vh->get_currentVertCount());

    Ref<Text> fontless = MakeText("ab", Vector2(200, 50), "Fontless");
    fontless->set_font(nullptr);
    vh->AddVert(ReravUveruv::Vector3(1, 2, 3), ReravUveruv::Color32(1, 2, 3, 4), Vector2(0, 0));
    fontless->OnPopulateMesh(vh);
    EXPECT_EQ(1, vh->get_currentVertCount()) << "without a font the helper keeps what it had";
    EXPECT_FALSE(fontless->m_PopulatingMesh);
}

TEST_F(TextTest, ALowerRightTextOnAHalfPixelCornerMovesByThatCornersOffset)
{
    canvas->set_renderMode(ReravUveruv::RenderMode::ScreenSpaceOverlay);
    NativeCanvas().SetPixelPerfect(true);
    Ref<Text> text = MakeText("ab", Vector2(101, 51)); // corners at +-50.5, +-25.5
    text->set_alignment(TextAnchor::LowerRight);
    text->OnPopulateMesh(vh);
    const ReravUveruv::Rect r = text->get_rectTransform()->get_rect();
    const Vector2 corner(r.xMax(), r.yMin());
    const Vector2 offset = text->PixelAdjustPoint(corner) - corner;
    ASSERT_GT(offset.sqrMagnitude(), 0.1f) << "the corner sits between pixels ";
    Ref<ReravUveruv::TextGenerator> gen = text->get_cachedTextGenerator();
    ASSERT_EQ(8, vh->get_currentVertCount());
    for (int i = 0; i < 8; ++i)
    {
        const ReravUveruv::Vector3 generated = (*gen->get_verts())[i].position;
        EXPECT_FLOAT_EQ(generated.x + offset.x, Vertex(i).position.x) << i;
        EXPECT_FLOAT_EQ(generated.y + offset.y, Vertex(i).position.y) << i;
    }
}

TEST_F(TextTest, PreferredHeightWrapsAtTheRectWidthAndPreferredWidthNever)
{
    Ref<Text> text = MakeText("one two three four five six", Vector2(400, 50));
    const float wide = text->get_preferredHeight();
    const float width = text->get_preferredWidth();
    text->get_rectTransform()->set_sizeDelta(Vector2(60, 50));
    const float narrow = text->get_preferredHeight();
    EXPECT_GT(narrow, wide * 2.5f) << "several lines at 60 wide";
    EXPECT_EQ(width, text->get_preferredWidth()) << "the width is the unwrapped line";
    EXPECT_GT(width, 150.0f);
    EXPECT_EQ(0.0f, text->get_minWidth());
    EXPECT_EQ(-1.0f, text->get_flexibleHeight());

    NativeCanvas().SetScaleFactor(2.0f);
    EXPECT_NEAR(width, text->get_preferredWidth(), width * 0.03f) << "sizes are in units whatever the scale";
}

TEST_F(TextTest, TheTrackerFollowsEnablingAndFontsAndRebuildsTheirTexts)
{
    Ref<Text> a = MakeText("a", Vector2(200, 50), "A");
    Ref<Text> b = MakeText("b", Vector2(200, 50), "B");
    const auto* tracked = FontUpdateTracker::TextsOf(font.Get());
    ASSERT_NE(tracked, nullptr);
    EXPECT_EQ(2u, tracked->size());
    EXPECT_EQ(1u, ReravUveruv::Font::textureRebuilt.Count()) << "one subscription serves all fonts";

    Pass();
    a->m_PopulatingMesh = true; // as if the atlas were rebuilt while a populated
    ReravUveruv::Font::InvokeTextureRebuilt_Internal(font);
    a->m_PopulatingMesh = false;
    EXPECT_FALSE(a->m_VerticesNeedUpdate) << "its own populate does not dirty it again";
    EXPECT_TRUE(b->m_VerticesNeedUpdate);
    EXPECT_TRUE(b->m_MaterialNeedsUpdate);
    Pass();

    b->set_enabled(false);
    EXPECT_EQ(1u, FontUpdateTracker::TextsOf(font.Get())->size());
    ReravUveruv::Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_FALSE(b->m_VerticesNeedUpdate) << "a disabled text is not told";
    EXPECT_TRUE(a->m_VerticesNeedUpdate);

    Ref<ReravUveruv::Font> other = MakeDejaVuFont();
    a->set_font(other);
    EXPECT_EQ(nullptr, FontUpdateTracker::TextsOf(font.Get())) << "the last text left the font";
    EXPECT_EQ(1u, FontUpdateTracker::TextsOf(other.Get())->size());
    a->set_enabled(false);
    EXPECT_EQ(0u, FontUpdateTracker::TrackedFontCount());
    EXPECT_EQ(0u, ReravUveruv::Font::textureRebuilt.Count()) << "unsubscribed with the last font";
    b->set_enabled(true);
    EXPECT_EQ(1u, ReravUveruv::Font::textureRebuilt.Count());
}
} // namespace UILibraryTests
