// The grammar's skeleton: header, properties, categories, subshaders, passes, tags, bindings,
// fallback and dependencies, checked against dumps of the parser tree, and its failures.

#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserDump.h"
#include "tests/Runtime/Shaders/ShaderParser/ShaderGrammarTestFixture.h"
#include "tests/Runtime/Shaders/ShaderParser/ShaderParseTestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using Vistrel::ParserShader;

class ShaderGrammarTest : public shaderparsetest::GrammarFixture
{
};

TEST_F(ShaderGrammarTest, EmptyShader)
{
    EXPECT_EQ(DumpOf("Shader \"A\" { }"), "shader \"A\"\n");
    EXPECT_EQ(g_LastParsedShaderName, "A");
    EXPECT_EQ(DumpOf("shader \"Hidden/B\" {\n}\n"), "shader \"Hidden/B\"\n");
    EXPECT_EQ(DumpOf("Shader \"C\" { Properties { } }"), "shader \"C\"\n");
}

TEST_F(ShaderGrammarTest, PropertyKinds)
{
    const char* text = R"(Shader "P" {
Properties {
  _Color ("Main Color", Color) = (1, 0.5, 0, 1)
  _Tint ("Tint", Color) = (1, 2, 3)
  _Vec ("V", Vector) = (1, 2, 3, 4)
  _Gloss ("Gloss", Float) = 0.5
  _Count ("Count", Int) = 3
  _Triple ("Triple", Float) = (1, 2, 3)
  _Cut ("Cutoff", Range(0, 1)) = 0.25
  [NoScaleOffset] _MainTex ("Base", 2D) = "white" { }
  [Normal] _Bump ("Bump", 2D) = "bump" { TexGen ObjectLinear Cube LightmapMode }
  _Cube ("Env", Cube) = "" {}
  _Vol ("Volume", 3D) = "black"
  _After ("After a texture without braces", Float) = 1
}
})";
    EXPECT_EQ(DumpOf(std::string(text).replace(std::string(text).find("TexGen ObjectLinear "), 20, "")),
              "shader \"P\"\n"
              "  property Color _Color \"Main Color\" flags=0x0 default=(1,0.5,0,1)\n"
              "  property Color _Tint \"Tint\" flags=0x0 default=(1,2,3,1)\n"
              "  property Vector _Vec \"V\" flags=0x0 default=(1,2,3,4)\n"
              "  property Float _Gloss \"Gloss\" flags=0x0 default=(0.5,0,0,0)\n"
              "  property Float _Count \"Count\" flags=0x0 default=(3,0,0,0)\n"
              "  property Vector _Triple \"Triple\" flags=0x0 default=(1,2,3,1)\n"
              "  property Range _Cut \"Cutoff\" flags=0x0 default=(0.25,0,1,0)\n"
              "  property Texture _MainTex \"Base\" flags=0x4 default=(0,0,0,0) texture=\"white\" dim=2\n"
              "  property Texture _Bump \"Bump\" flags=0x8 default=(0,0,0,0) texture=\"bump\" dim=2\n"
              "  property Texture _Cube \"Env\" flags=0x0 default=(0,0,0,0) texture=\"\" dim=4\n"
              "  property Texture _Vol \"Volume\" flags=0x0 default=(0,0,0,0) texture=\"black\" dim=3\n"
              "  property Float _After \"After a texture without braces\" flags=0x0 default=(1,0,0,0)\n");

    // TexGen in the option braces is read and warned about.
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader(shaderparsetest::Parse(text, errors));
    ASSERT_NE(shader, nullptr);
    int line = 0;
    EXPECT_EQ(shaderparsetest::FirstMessage(errors, &line), "Fixed function TexGen used; it doesn't do anything now");
    EXPECT_EQ(line, 11);
    EXPECT_TRUE(errors.begin()->isWarning);
}

TEST_F(ShaderGrammarTest, PropertyAttributes)
{
    EXPECT_EQ(DumpOf("Shader \"F\" { Properties {\n"
                     "[HideInInspector] [PerRendererData] [noscaleoffset] [NORMAL] _A (\"a\", 2D) = \"\" {}\n"
                     "[hdr] [SRGB] [Toggle] [Enum(A,1,B,2)] _B (\"b\", Color) = (0,0,0,0)\n"
                     "[Gamma] [Header(Some text.)] _C (\"c\", Float) = 1\n"
                     "} }"),
              "shader \"F\"\n"
              "  property Texture _A \"a\" flags=0xf default=(0,0,0,0) texture=\"\" dim=2\n"
              "  property Color _B \"b\" flags=0x30 attributes=[Toggle|Enum(A,1,B,2)] default=(0,0,0,0)\n"
              "  property Float _C \"c\" flags=0x20 attributes=[Header(Some text.)] default=(1,0,0,0)\n");
}

TEST_F(ShaderGrammarTest, TextureWithoutBracesLeavesTheTextureVocabulary)
{
    // Color and Range are plain words in the texture block that the default name leaves open.
    std::string message;
    int line = 0;
    EXPECT_EQ(FailureOf("Shader \"T\" { Properties {\n_T (\"t\", 2D) = \"white\"\n_C (\"c\", Color) = (1,1,1,1)\n} }",
                        &message, &line),
              1);
    EXPECT_EQ(message, "Parse error: syntax error");
    EXPECT_EQ(line, 3);
    EXPECT_EQ(FailureOf("Shader \"T\" { Properties { _T (\"t\", 2D) = \"white\" _R (\"r\", Range(0,1)) = 0 } }",
                        &message, &line),
              1);
    // Float, Int and Vector still scan as keywords; so does the closing brace.
    EXPECT_NE(DumpOf("Shader \"T\" { Properties { _T (\"t\", 2D) = \"white\" _F (\"f\", Float) = 1\n"
                     "_I (\"i\", Int) = 2 _T2 (\"t\", 2D) = \"\" _V (\"v\", Vector) = (1,1,1,1) } }"),
              "");
    // Empty braces close the block: every kind may follow.
    EXPECT_NE(DumpOf("Shader \"T\" { Properties { _T (\"t\", 2D) = \"white\" {} _C (\"c\", Color) = (1,1,1,1) } }"),
              "");
}

TEST_F(ShaderGrammarTest, FallbackDependencyAndEditor)
{
    EXPECT_EQ(DumpOf("Shader \"S\" { Fallback \"First\" Fallback \"Second\" }"),
              "shader \"S\"\n  fallback \"Second\"\n");
    EXPECT_EQ(DumpOf("Shader \"S\" { Fallback \"First\" Fallback Off }"), "shader \"S\"\n  fallback \"First\" off\n");
    EXPECT_EQ(DumpOf("Shader \"S\" { Fallback \"Diffuse\", 2 }"), "shader \"S\"\n  fallback \"Diffuse\"\n");
    EXPECT_EQ(DumpOf("Shader \"S\" { Dependency \"A\" = \"x/y\" CustomEditor \"Ed\" Dependency \"B\" = \"z\" }"),
              "shader \"S\"\n  customEditor \"Ed\"\n  dependency \"A\" = \"x/y\"\n  dependency \"B\" = \"z\"\n");
}

TEST_F(ShaderGrammarTest, StateInheritanceThroughBlocks)
{
    const char* text = R"(Shader "I" {
Category {
  Tags { "Queue" = "Transparent" }
  LOD 100
  SubShader {
    Tags { RenderType = Opaque RenderType = Transparent }
    Pass { Name "first" Tags { Queue = Geometry LightMode = Always } LOD 300 }
    LOD 200
    Pass { }
    UsePass "Other/PASS"
    GrabPass { "_First" Name "grab" Tags { A = B A = C } "_Second" }
  }
}
SubShader { Pass { } }
})";
    EXPECT_EQ(DumpOf(text),
              "shader \"I\"\n"
              "  subshader lod=200 tags={QUEUE=Transparent,RenderType=Transparent}\n"
              "    pass name=\"FIRST\" tags={LIGHTMODE=Always,QUEUE=Transparent,RenderType=Transparent} lod=300\n"
              "    pass tags={QUEUE=Transparent,RenderType=Transparent} lod=200\n"
              "    usepass \"Other/PASS\"\n"
              "    grabpass name=\"GRAB\" texture=\"_Second\" tags={A=C}\n"
              "  subshader lod=0 tags={}\n"
              "    pass \n");
}

TEST_F(ShaderGrammarTest, LodTruncatesAndSaturates)
{
    struct Case
    {
        const char* number;
        const char* lod;
    };
    const std::string manyDigits(400, '9');
    const Case cases[] = {
        {"300", "300"},
        {"2.9", "2"},
        {"-2.9", "-2"},
        {"99999999999", "2147483647"},
        {"-99999999999", "-2147483648"},
        {manyDigits.c_str(), "2147483647"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DumpOf(std::string("Shader \"L\" { SubShader { LOD ") + c.number + " Pass { } } }"),
                  std::string("shader \"L\"\n  subshader lod=") + c.lod + " tags={}\n    pass lod=" + c.lod + "\n")
            << c.number;
}

TEST_F(ShaderGrammarTest, ChannelBindings)
{
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader(shaderparsetest::Parse(
        "Shader \"B\" { SubShader {\n"
        "BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord0 }\n"
        "Pass { BindChannels { Bind \"normal\", normal Bind \"vertex\", normal Bind \"nothing\", texcoord0 } }\n"
        "} }",
        errors));
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(Vistrel::DumpParserShader(*shader),
              "shader \"B\"\n"
              "  subshader lod=0 tags={}\n"
              "    pass channels={0>0,1>2,3>4} comp=0x15 chan=0xb\n");
    ASSERT_EQ(errors.GetCount(), 2u);
    auto it = errors.begin();
    EXPECT_EQ(it->message, "Invalid channel binding (-1 to 4)");
    EXPECT_EQ(it->line, 0);
    ++it;
    EXPECT_EQ(it->message, "Invalid channel binding (0 to 2)");
}

TEST_F(ShaderGrammarTest, TextureStagesInAPass)
{
    EXPECT_EQ(DumpOf("Shader \"X\" { SubShader { Pass { SetTexture [_MainTex] SetTexture [_Detail] { } } } }"),
              "shader \"X\"\n"
              "  subshader lod=0 tags={}\n"
              "    pass \n"
              "      stage 0 color=0x01010000 alpha=0x01050004\n"
              "      stage 1 color=0x01010000 alpha=0x01050004\n");
}

TEST_F(ShaderGrammarTest, SyntaxErrorsStopTheParse)
{
    struct Case
    {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"Shader \"A\" { SubShader { Pass {\n\nSubShader { } } } }", 3},
        {"Shader \"A\" {", 1},
        {"Shader A { }", 1},
        {"Shader \"A\" { } }", 1},
        {"Shader \"A\" { SubShader { } }", 1},
        {"Shader \"A\" { Properties { _X (\"x\", Float) = (1, 2) } }", 1},
        {"Shader \"A\" {\n Pass { } }", 2},
        {"Shader \"A\" { Fallback Off, 1 }", 1},
        {"Shader \"A\" { SubShader { Pass { } }\n\x80 }", 2},
    };
    for (const Case& c : cases)
    {
        std::string message;
        int line = 0;
        EXPECT_EQ(FailureOf(c.text, &message, &line), 1) << c.text;
        EXPECT_EQ(message, "Parse error: syntax error") << c.text;
        EXPECT_EQ(line, c.line) << c.text;
    }
    // A zero byte inside the text is refused too.
    std::string message;
    int line = 0;
    EXPECT_EQ(FailureOf(std::string("Shader \"A\" { }\0", 15), &message, &line), 1);
    // The next valid text parses.
    EXPECT_EQ(DumpOf("Shader \"Next\" { SubShader { Pass { } } }"),
              "shader \"Next\"\n  subshader lod=0 tags={}\n    pass \n");
}

TEST_F(ShaderGrammarTest, FailuresReleaseWhatTheStackHolds)
{
    // Each text stops with values of every kind still on the parse stack: strings, attribute
    // lists, property lists, texture options, tag maps, bindings, passes and pass lists. The
    // sanitizer build's leak check sees whether they are all released.
    const char* texts[] = {
        "Shader \"A\" { Properties { [A] [B] _X (\"x\", Color) = (1,2,3,4) [C] _Y (\"y\" ! } }",
        "Shader \"A\" { Properties { _T (\"t\", 2D) = \"white\" { Cube LightmapMode ! } } }",
        "Shader \"A\" { Properties { _V (\"v\", Vector) = (1, 2, 3 } }",
        "Shader \"A\" { Properties { } SubShader { Tags { \"a\" = \"b\" c = ! } } }",
        "Shader \"A\" { SubShader { Pass { BindChannels { Bind \"vertex\", vertex Bind \"normal\" ! } } } }",
        "Shader \"A\" { SubShader { Pass { } UsePass \"x\" GrabPass { \"_G\" Name \"n\" Tags { a = b } ! } } }",
        "Shader \"A\" { SubShader { Pass { SetTexture [_A] SetTexture [_B] { ! } } } }",
        "Shader \"A\" { Category { SubShader { Pass { } } SubShader { Pass { } Pass { Name \"x\" ! } } } }",
        "Shader \"A\" { Dependency \"a\" = ! }",
        "Shader \"A\" { CustomEditor \"e\" Fallback \"f\" , ! }",
    };
    for (const char* text : texts)
    {
        std::string message;
        int line = 0;
        EXPECT_EQ(FailureOf(text, &message, &line), 1) << text;
        EXPECT_EQ(message, "Parse error: syntax error") << text;
    }
}

TEST_F(ShaderGrammarTest, LexicalErrorsEndTheTokens)
{
    std::string message;
    int line = 0;
    EXPECT_EQ(FailureOf("Shader \"A\" {\n/* never closed", &message, &line), 1);
    EXPECT_EQ(message, "Parse error: Block comment not closed (EOF in comment)");
    EXPECT_EQ(line, 2);
    EXPECT_EQ(FailureOf("Shader \"A\" { #error\n }", &message, &line), 1);
    EXPECT_EQ(message, "Parse error: #error not terminated");
    // The string's missing quote leaves a lone quote character.
    EXPECT_EQ(FailureOf("Shader \"A { }", &message, &line), 1);
    EXPECT_EQ(message, "Parse error: syntax error");
    // A complete shader followed by #error with a text parses, with the error in the list.
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader(shaderparsetest::Parse("Shader \"A\" { }\n#error not wanted\n", errors));
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(errors.HasErrors());
    EXPECT_EQ(shaderparsetest::FirstMessage(errors), "not wanted");
}

TEST_F(ShaderGrammarTest, LastParsedNameSurvivesALaterError)
{
    std::string message;
    int line = 0;
    EXPECT_EQ(FailureOf("Shader \"Named\" { Pass }", &message, &line), 1);
    EXPECT_EQ(g_LastParsedShaderName, "Named");
}

TEST_F(ShaderGrammarTest, DeepNestingExhaustsTheStack)
{
    std::string text = "Shader \"Deep\" {";
    for (int i = 0; i < 10000; ++i)
        text += " Category {";
    std::string message;
    int line = 0;
    EXPECT_EQ(FailureOf(text, &message, &line), 2);
    EXPECT_EQ(message, "Parse error: memory exhausted");

    // Nesting that fits the stack parses.
    std::string fits = "Shader \"Deep\" {";
    for (int i = 0; i < 1000; ++i)
        fits += " Category {";
    fits += " SubShader { Pass { } }";
    for (int i = 0; i < 1000; ++i)
        fits += " }";
    EXPECT_EQ(DumpOf(fits + " }"), "shader \"Deep\"\n  subshader lod=0 tags={}\n    pass \n");
}

TEST_F(ShaderGrammarTest, HugeTokensParse)
{
    const std::string name(1 << 20, 'n');
    EXPECT_EQ(DumpOf("Shader \"" + name + "\" { Properties { " + name + " (\"d\", Float) = 1 } }"),
              "shader \"" + name + "\"\n  property Float " + name + " \"d\" flags=0x0 default=(1,0,0,0)\n");
}
} // namespace
