// The script text generator over an engine font of synthetic glyphs, through the registry: visible
// character counts of whole and cut layouts, preferred sizes, and the static-font warning.

#include "tests/Runtime/TextRendering/TextMeshTestSupport.h"

#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/TextRendering.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

void RegisterAllInternalCalls();

namespace
{
namespace api = ReravUveruv;

class TextScriptTest : public TextMeshFixture
{
protected:
    TextScriptTest()
    {
        api::RegisterScriptApiClasses();
        RegisterAllInternalCalls();
    }
    ~TextScriptTest() override { ScriptRuntime::SafePoint(); }

    // The script face of an engine font.
    ScriptRuntime::Ref<api::Font> Wrap(Font* font)
    {
        ScriptingObject* wrapper = ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<api::Font>());
        return ScriptRuntime::Ref<api::Font>(
            static_cast<api::Font*>(Scripting::ConnectScriptingWrapperToObject(wrapper, font)));
    }

    api::TextGenerationSettings Settings(ScriptRuntime::Ref<api::Font> font, float width, float height)
    {
        api::TextGenerationSettings s;
        s.font = font;
        s.color = api::Color(1, 1, 1, 1);
        s.lineSpacing = 1.0f;
        s.scaleFactor = 1.0f;
        s.richText = true;
        s.generationExtents = api::Vector2(width, height);
        s.pivot = api::Vector2(0.0f, 1.0f);
        return s;
    }
};
} // namespace

TEST_F(TextScriptTest, VisibleCharactersOfWholeAndCutLayoutsAndPreferredSizes)
{
    {
        ScriptRuntime::Ref<api::Font> font = Wrap(MakeTextFont());
        ScriptRuntime::Ref<api::TextGenerator> gen = ScriptRuntime::New<api::TextGenerator>();
        ASSERT_TRUE(gen->Populate(ScriptRuntime::String("abc"), Settings(font, 1000, 1000)));
        EXPECT_EQ(gen->get_vertexCount(), 16);
        EXPECT_EQ(gen->get_characterCountVisible(), 3);
        EXPECT_EQ(gen->get_characterCount(), 4);
        EXPECT_EQ(gen->get_lineCount(), 1);
        EXPECT_EQ(gen->get_verts()->Count(), 16);
        EXPECT_EQ(gen->get_lines()->Count(), 1);

        // Two glyphs per line and room for one line.
        ASSERT_TRUE(gen->Populate(ScriptRuntime::String("abc"), Settings(font, 20, 19)));
        EXPECT_EQ(gen->get_vertexCount(), 12);
        EXPECT_EQ(gen->get_characterCountVisible(), 2);

        // A wrapping text's preferred width is its unwrapped width.
        EXPECT_FLOAT_EQ(gen->GetPreferredWidth(ScriptRuntime::String("abc abc"), Settings(font, 20, 19)), 58.0f);
        EXPECT_FLOAT_EQ(gen->GetPreferredHeight(ScriptRuntime::String("abc"), Settings(font, 1000, 5)), 19.0f);
        gen->Dispose();
    }
}

TEST_F(TextScriptTest, AStaticFontWarnsOnceForEqualSettings)
{
    {
        Font* fixed = MakeFont();
        ScriptRuntime::Ref<api::Font> font = Wrap(fixed);
        ScriptRuntime::Ref<api::TextGenerator> gen = ScriptRuntime::New<api::TextGenerator>();
        api::TextGenerationSettings s = Settings(font, 100, 100);
        s.fontSize = 20;
        Messages().clear();
        gen->Populate(ScriptRuntime::String("ab"), s);
        gen->Populate(ScriptRuntime::String("ab"), s);
        EXPECT_EQ(Count("Font size and style overrides are only supported for dynamic fonts."), 1);
        gen->Dispose();
    }
}

TEST_F(TextScriptTest, TextMeshSettersReachTheComponent)
{
    TextMesh* native = AddTo<TextMesh>(*MakeGameObject());
    native->SetFont(MakeTextFont());
    {
        ScriptingObject* wrapper = ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<api::TextMesh>());
        ScriptRuntime::Ref<api::TextMesh> text(
            static_cast<api::TextMesh*>(Scripting::ConnectScriptingWrapperToObject(wrapper, native)));
        text->set_text(ScriptRuntime::String("hi"));
        text->set_fontSize(20);
        text->set_alignment(api::TextAlignment::Right);
        text->set_anchor(api::TextAnchor::LowerCenter);
        text->set_color(api::Color(1.0f, 0.0f, 0.0f, 0.5f));
    }
    EXPECT_EQ(native->GetText(), "hi");
    EXPECT_EQ(native->GetFontSize(), 20);
    EXPECT_EQ(native->GetAlignment(), 2);
    EXPECT_EQ(native->GetAnchor(), 7);
    EXPECT_EQ(native->GetColor().r, 255);
    EXPECT_EQ(native->GetColor().g, 0);
    EXPECT_EQ(native->GetColor().a, 128) << "rounded";
    EXPECT_EQ(native->GetMesh()->GetVertexCount(), 12u);
}
