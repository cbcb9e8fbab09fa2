// The script text front through the registry: the generator's settings cache, its lazily filled
// lists and their errors, settings equality, the default vertex and the font's rebuilt event.
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/TextRendering.h"
#include "tests/Shared/ScriptExceptionCapture.h"
#include "tests/Shared/ScriptRegistryTest.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ReravUveruv;

namespace
{
class TextFrontTest : public scripttest::ScriptRegistryTest
{
};

TextGenerationSettings PlainSettings()
{
    TextGenerationSettings s;
    s.color = Color(1, 1, 1, 1);
    s.lineSpacing = 1.0f;
    s.scaleFactor = 1.0f;
    s.generationExtents = Vector2(100, 50);
    s.pivot = Vector2(0.5f, 0.5f);
    return s;
}
} // namespace

TEST_F(TextFrontTest, PopulateGeneratesOnlyForNewInputAndListsFillOnFirstRead)
{
    Ref<TextGenerator> gen = ScriptRuntime::New<TextGenerator>();
    EXPECT_EQ(gen->m_Verts->GetCapacity(), 204);
    EXPECT_EQ(gen->m_Characters->GetCapacity(), 51);
    EXPECT_EQ(gen->m_Lines->GetCapacity(), 20);

    const TextGenerationSettings s = PlainSettings();
    EXPECT_FALSE(gen->Populate(String("abc"), s)) << "no font";
    EXPECT_EQ(gen->get_vertexCount(), 0);
    EXPECT_EQ(gen->get_characterCount(), 0);
    EXPECT_EQ(gen->get_lineCount(), 0);
    EXPECT_EQ(gen->get_characterCountVisible(), 0);

    // A marker in the list shows whether it was filled again.
    gen->get_verts()->Add(UIVertex::simpleVert());
    EXPECT_EQ(gen->get_verts()->Count(), 1) << "the second read does not fill";
    gen->Populate(String("abc"), s);
    EXPECT_EQ(gen->get_verts()->Count(), 1) << "same input: no generation";
    TextGenerationSettings outOfBounds = s;
    outOfBounds.generateOutOfBounds = true;
    gen->Populate(String("abc"), outOfBounds);
    EXPECT_EQ(gen->get_verts()->Count(), 1) << "generateOutOfBounds is not compared";

    gen->Populate(String("abd"), s);
    EXPECT_EQ(gen->get_verts()->Count(), 0) << "new text";
    gen->get_verts()->Add(UIVertex::simpleVert());
    gen->Invalidate();
    gen->Populate(String("abd"), s);
    EXPECT_EQ(gen->get_verts()->Count(), 0) << "invalidated";
    gen->Dispose();
}

TEST_F(TextFrontTest, NullListsAndDisposedGeneratorsRaise)
{
    Ref<TextGenerator> gen = ScriptRuntime::New<TextGenerator>();
    const auto nullList = scripttest::Raised([&] { gen->GetVertices(nullptr); });
    EXPECT_EQ(nullList.second, "The results list cannot be null");
    EXPECT_EQ(scripttest::Raised([&] { gen->GetLines(nullptr); }).second, "The results list cannot be null");
    gen->Dispose();
    gen->Dispose(); // a second release does nothing
    EXPECT_EQ(scripttest::Raised([&] { gen->get_vertexCount(); }).first, "System.NullReferenceException");
    EXPECT_EQ(scripttest::Raised([&] { gen->PopulateAlways(String("a"), PlainSettings()); }).first,
              "System.NullReferenceException");
}

TEST_F(TextFrontTest, SettingsCompareApproximatelyAndIgnoreOutOfBounds)
{
    const TextGenerationSettings base = PlainSettings();
    struct Case
    {
        const char* what;
        void (*change)(TextGenerationSettings&);
        bool equal;
    };
    const Case kCases[] = {
        {"nothing", [](TextGenerationSettings&) {}, true},
        {"out of bounds", [](TextGenerationSettings& s) { s.generateOutOfBounds = true; }, true},
        {"colour within the tolerance", [](TextGenerationSettings& s) { s.color.r = 1.0f - 1e-7f; }, true},
        {"alpha", [](TextGenerationSettings& s) { s.color.a = 0.5f; }, false},
        {"size", [](TextGenerationSettings& s) { s.fontSize = 1; }, false},
        {"pivot", [](TextGenerationSettings& s) { s.pivot.y = 0.0f; }, false},
        {"extents", [](TextGenerationSettings& s) { s.generationExtents.x = 101.0f; }, false},
        {"best-fit range", [](TextGenerationSettings& s) { s.resizeTextMaxSize = 40; }, false},
        {"anchor", [](TextGenerationSettings& s) { s.textAnchor = TextAnchor::LowerRight; }, false},
        {"overflow", [](TextGenerationSettings& s) { s.horizontalOverflow = HorizontalWrapMode::Overflow; }, false},
        {"font", [](TextGenerationSettings& s) { s.font = ScriptRuntime::New<Font>(); }, false},
    };
    for (const Case& c : kCases)
    {
        TextGenerationSettings other = base;
        c.change(other);
        EXPECT_EQ(base.Equals(other), c.equal) << c.what;
    }
}

TEST_F(TextFrontTest, TheDefaultVertexAndTheRebuiltEvent)
{
    const UIVertex v = UIVertex::simpleVert();
    EXPECT_EQ(v.normal.z, -1.0f);
    EXPECT_EQ(v.color.a, 255);
    EXPECT_EQ(v.tangent.x, 1.0f);
    EXPECT_EQ(v.tangent.w, -1.0f);
    EXPECT_EQ(v.position.x, 0.0f);

    std::vector<std::string> heard;
    Ref<Font> font = ScriptRuntime::New<Font>();
    const Font::TextureRebuilt listener = Font::TextureRebuilt::From([&](Ref<Font> f) {
        heard.push_back(f.Get() == font.Get() ? "event with the font" : "event with another font");
    });
    Font::add_textureRebuilt(listener);
    font->m_RebuildCallback = Font::FontTextureRebuildCallback::From([&] { heard.push_back("callback"); });
    Font::InvokeTextureRebuilt_Internal(font);
    Font::remove_textureRebuilt(listener);
    Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_EQ(heard, (std::vector<std::string>{"event with the font", "callback", "callback"}));
    font->m_RebuildCallback = nullptr;
}
