#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserContext.h"
#include "tests/Runtime/Shaders/ShaderParser/ShaderBuildTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Vistrel;

namespace
{
const std::string kDriverPrograms = "Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } }";

std::string DriverShaderText(const std::string& name, const std::string& passBody)
{
    return "Shader \"" + name + "\" { SubShader { Pass { " + passBody + " } } }";
}

int ParseErrorCount(const ShaderErrors& errors)
{
    int count = 0;
    for (const auto& e : errors)
        if (e.message.rfind("Parse error: ", 0) == 0)
            ++count;
    return count;
}
} // namespace

class ShaderParseDriverTest : public ShaderBuildFixture
{
};

TEST_F(ShaderParseDriverTest, ByteOrderMarkIsSkippedOnlyWhenWhole)
{
    const std::string text = DriverShaderText("Bom", kDriverPrograms);
    std::unique_ptr<IntShader> plain(Build(text));
    ASSERT_TRUE(plain);
    std::unique_ptr<IntShader> marked(Build("\xEF\xBB\xBF" + text));
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->subShaders.size(), plain->subShaders.size());
    EXPECT_EQ(g_LastParsedShaderName, "Bom");

    // Two bytes of a mark are text, not a mark; the parse reads only those bytes.
    ShaderErrors shortErrors;
    std::unique_ptr<ParserShader> tree(PreParseShader("\xEF\xBB", 2, kGfxRendererGLES3, shortErrors));
    EXPECT_FALSE(tree);
    EXPECT_TRUE(shortErrors.HasErrors());
}

TEST_F(ShaderParseDriverTest, SyntaxErrorMidPassTearsTheContextDown)
{
    std::unique_ptr<IntShader> shader(Build(DriverShaderText("Broken", "ZWrite On Cull ! " + kDriverPrograms)));
    EXPECT_FALSE(shader);
    EXPECT_FALSE(m_Tree);
    EXPECT_EQ(ParseErrorCount(errors), 1);
    EXPECT_EQ(ParserStateStackSize(), 0);
    EXPECT_EQ(g_ParserCurrentShader, nullptr);
    EXPECT_EQ(g_ParserCurrentErrors, nullptr);
    EXPECT_EQ(g_ParserAllocator, nullptr);
    EXPECT_EQ(g_LastParsedShaderName, "Broken");

    std::unique_ptr<IntShader> next(Build(DriverShaderText("Good", kDriverPrograms)));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->subShaders.size(), 1u);
    EXPECT_EQ(ParseErrorCount(errors), 0) << "errors of the earlier parse are cleared";
    EXPECT_EQ(g_LastParsedShaderName, "Good");
}

TEST_F(ShaderParseDriverTest, ActionErrorKeepsTheTreeButBuildsNothing)
{
    const std::string text =
        DriverShaderText("Dup", "Program \"vp\" { SubProgram { \"a\" } } Program \"vp\" { SubProgram { \"b\" } }");
    std::unique_ptr<IntShader> shader(Build(text));
    EXPECT_FALSE(shader);
    ASSERT_TRUE(m_Tree);
    EXPECT_EQ(m_Tree->name, "Dup");
    const std::vector<std::string> messages = ErrorMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Shader program of type 'vp' already exists"),
              messages.end());
    EXPECT_EQ(Device().created, 0) << "nothing is built";
}

TEST_F(ShaderParseDriverTest, NoUsableSubShaderWarnsUnlessFallbackOff)
{
    const std::string unsupported = "Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)";
    const std::string runtimeMade =
        "Shader is not supported. Are you creating a fixed function shader using Material(string) constructor?";
    const std::string propsOnly = "Shader \"P\" { Properties { _C (\"c\", Float) = 1 } ";
    struct Case
    {
        std::string text;
        bool persistentOwner;
        bool withOwner;
        std::string expected; // "" for no warning
    } cases[] = {
        {propsOnly + "}", true, false, unsupported},
        {propsOnly + "Fallback Off }", true, false, ""},
        {propsOnly + "}", false, true, runtimeMade},
        {propsOnly + "}", true, true, unsupported},
    };
    for (const Case& c : cases)
    {
        s_OwnerPersistent = c.persistentOwner;
        std::unique_ptr<IntShader> shader(Build(c.text, kGfxRendererGLES3, c.withOwner ? Owner() : nullptr));
        EXPECT_FALSE(shader) << c.text;
        EXPECT_TRUE(m_Tree) << c.text;
        const std::vector<std::string> messages = ErrorMessages();
        if (c.expected.empty())
            EXPECT_TRUE(messages.empty()) << c.text;
        else
        {
            ASSERT_EQ(messages.size(), 1u) << c.text;
            EXPECT_EQ(messages[0], c.expected);
            EXPECT_EQ(errors.begin()->line, -1);
            EXPECT_FALSE(errors.HasErrors()) << "a warning";
        }
    }
}

TEST_F(ShaderParseDriverTest, SubProgramChoicePerRenderer)
{
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    struct Case
    {
        GfxDeviceRenderer renderer;
        int tagCount;
        const char* platform; // null: no platform text
        bool skipped;
    } cases[] = {
        {kGfxRendererGLES2, 1, "gles ", false},
        {kGfxRendererGLES2, 1, "gles3 ", true},
        {kGfxRendererGLES2, 1, "gles gles3 ", false},
        {kGfxRendererGLES3, 0, "gles ", true},
        {kGfxRendererGLCore, 0, "glcore ", true},
        {kGfxRendererGLES2, 0, nullptr, false},
        {kGfxRendererNone, 0, "gles3 ", false},
        {kGfxRendererMetal, 1, "metal ", false},
        {kGfxRendererMetal, 0, "anything", false},
    };
    for (const Case& c : cases)
    {
        gles.shaderTargetTags[0] = "gles ";
        gles.shaderTargetTagCount = c.tagCount;
        EXPECT_EQ(ComputeIgnoreCurrentSubProgram(c.renderer, c.platform), c.skipped)
            << c.renderer << " " << (c.platform ? c.platform : "(none)") << " tags " << c.tagCount;
    }
}

TEST_F(ShaderParseDriverTest, ParsedTextKeepsOnlyThisRenderersSubPrograms)
{
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    gles.shaderTargetTags[0] = "gles ";
    gles.shaderTargetTagCount = 1;
    const std::string text = DriverShaderText(
        "Choice", "Program \"vp\" { SubProgram \"gles \" { \"kept\" } SubProgram \"gles3 \" { \"skipped\" } "
                  "SubProgram { \"plain\" } }");
    ShaderErrors e;
    std::unique_ptr<ParserShader> tree(PreParseShader(text.data(), text.size(), kGfxRendererGLES2, e));
    ASSERT_TRUE(tree);
    const ParserPass& pass = static_cast<const ParserPass&>(*tree->subShaders[0]->passes[0]);
    ASSERT_TRUE(pass.programs[1]);
    std::vector<std::string> codes;
    for (const ParserSubProgram* sub : pass.programs[1]->subPrograms)
        codes.emplace_back(sub->programData.begin(), sub->programData.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"kept", "plain"}));

    std::unique_ptr<ParserShader> metal(PreParseShader(text.data(), text.size(), kGfxRendererMetal, e));
    ASSERT_TRUE(metal);
    EXPECT_EQ(static_cast<const ParserPass&>(*metal->subShaders[0]->passes[0]).programs[1]->subPrograms.size(), 3u);
}

TEST_F(ShaderParseDriverTest, LastParsedNameSurvivesALaterFailure)
{
    std::unique_ptr<IntShader> first(Build(DriverShaderText("First", kDriverPrograms)));
    ASSERT_TRUE(first);
    std::unique_ptr<IntShader> second(Build("Shader \"Second\" { SubShader { Pass { ! } } }"));
    EXPECT_FALSE(second);
    EXPECT_EQ(g_LastParsedShaderName, "Second");
    EXPECT_EQ(g_ParserCurrentRendererType, kGfxRendererGLES3);
}
