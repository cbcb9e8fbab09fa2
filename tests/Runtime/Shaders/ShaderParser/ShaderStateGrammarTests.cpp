// The render-state commands, the fog, material and stencil blocks, program and sub-program
// blocks and the fixed-function texture stages, checked against dumps of the parser tree.

#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserDump.h"
#include "tests/Runtime/Shaders/ShaderParser/ShaderGrammarTestFixture.h"
#include "tests/Runtime/Shaders/ShaderParser/ShaderParseTestDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Vistrel::ParserShader;

std::string IdOf(const char* name) { return std::to_string(Vistrel::FastPropertyName(name).index); }

class ShaderStateGrammarTest : public shaderparsetest::GrammarFixture
{
protected:
    // The state changes and anything below the one pass of a shader whose pass holds body.
    std::string PassOf(const std::string& body)
    {
        const std::string dump = DumpOf("Shader \"S\" { SubShader { Pass { " + body + " } } }");
        const std::string head = "shader \"S\"\n  subshader lod=0 tags={}\n    pass ";
        if (dump.compare(0, head.size(), head) != 0)
            return "<" + dump + ">";
        return dump.substr(head.size());
    }

    void ExpectSyntaxError(const std::string& text)
    {
        std::string message;
        EXPECT_EQ(FailureOf(text, &message), 1) << text;
        EXPECT_EQ(message, "Parse error: syntax error") << text;
    }
};

TEST_F(ShaderStateGrammarTest, RenderStateCommands)
{
    struct Case
    {
        std::string text;
        std::string state;
    };
    const Case cases[] = {
        {"ZTest Less ZTest LEqual", ""},
        {"ZTest Less ZTest On", ""},
        {"ZTest Off", "zTest=0"},
        {"ZTest Always", "zTest=8"},
        {"ZTest [_ZTest]", "zTest=0@" + IdOf("_ZTest")},
        {"ZWrite Off", "zWrite=0"},
        {"ZWrite [_ZWrite]", "zWrite=0@" + IdOf("_ZWrite")},
        {"Blend SrcAlpha OneMinusSrcAlpha", "srcBlend=5 dstBlend=10 srcBlendAlpha=5 dstBlendAlpha=10"},
        {"Blend One One, Zero One", "dstBlend=1 srcBlendAlpha=0 dstBlendAlpha=1"},
        {"Blend [_Src] DstColor", "srcBlend=0@" + IdOf("_Src") + " dstBlend=2 srcBlendAlpha=0@" + IdOf("_Src") +
                                      " dstBlendAlpha=2"},
        {"Blend SrcAlpha One Blend Off", ""},
        {"BlendOp Max", "blendOp=4 blendOpAlpha=4"},
        {"BlendOp Sub, RevSub", "blendOp=1 blendOpAlpha=2"},
        {"BlendOp [_Op]", "blendOp=0@" + IdOf("_Op") + " blendOpAlpha=0@" + IdOf("_Op")},
        {"Cull Front", "cull=1"},
        {"Cull Off", "cull=0"},
        {"Cull [_Cull]", "cull=0@" + IdOf("_Cull")},
        {"AlphaTest Greater 0.5", "alphaTestFunc=5 alphaTestRef=0.5"},
        {"AlphaTest Greater [_Cutoff]", "alphaTestFunc=5 alphaTestRef=0@" + IdOf("_Cutoff")},
        {"AlphaTest On 0.25", "alphaTestFunc=4 alphaTestRef=0.25"},
        {"AlphaTest Less 1 AlphaTest Off", "alphaTestRef=1"},
        {"AlphaTest [_Func] 0.5", "alphaTestRef=0.5"},
        {"Color (1, 0, 0)", "color=(1,0,0,1)"},
        {"Color (1, [_G], 0, 0.5)", "color=(1,0@" + IdOf("_G") + ",0,0.5)"},
        {"Color [_Color]", "color=(0,0,0,0)@" + IdOf("_Color")},
        {"Lighting On", "lighting=1"},
        {"Lighting On Lighting Off", ""},
        {"SeparateSpecular On", "separateSpecular=1"},
        {"AlphaToMask On", "alphaToMask=1"},
        {"Offset -1, [_Units]", "offsetFactor=-1 offsetUnits=0@" + IdOf("_Units")},
        {"GpuProgramID 12.9", "gpuProgramID=12"},
        {"GpuProgramID 99999999999", "gpuProgramID=2147483647"},
        {"ColorMask RGB", "colorMask=14"},
        {"ColorMask A", "colorMask=1"},
        {"ColorMask 0", "colorMask=0"},
        {"ColorMask Off", "colorMask=0"},
        {"ColorMask [_Mask]", "colorMask=0@" + IdOf("_Mask")},
        {"ColorMaterial AmbientAndDiffuse", "colorMaterial=2"},
        {"ColorMaterial Emission", "colorMaterial=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassOf(c.text), c.state + "\n") << c.text;
}

TEST_F(ShaderStateGrammarTest, BlocksChangeOnlyTheirOwnFields)
{
    struct Case
    {
        std::string text;
        std::string state;
    };
    const Case cases[] = {
        {"Stencil { Ref 2 Comp Equal }", "stencilOp=(0,0,0,3) stencilRef=2"},
        {"Stencil { Ref [_Ref] ReadMask 15 WriteMask 3 Pass Replace Fail Zero ZFail IncrSat\n"
         "CompFront Less PassFront DecrSat FailFront Invert ZFailFront IncrWrap\n"
         "CompBack [_Comp] PassBack DecrWrap FailBack Keep ZFailBack Replace }",
         "stencilOp=(2,1,3,8) stencilOpFront=(4,5,6,2) stencilOpBack=(7,0,2,0@" + IdOf("_Comp") +
             ") stencilReadMask=15 stencilWriteMask=3 stencilRef=0@" + IdOf("_Ref")},
        {"Fog { Mode Linear Color (1, 1, 1, 1) Density 0.5 Range 1, 10 }",
         "fogStart=1 fogEnd=10 fogDensity=0.5 fogColor=(1,1,1,1) fogMode=1"},
        {"Fog { Mode Off }", "fogMode=0"},
        {"Fog { Color [_FogColor] Mode Global }", "fogColor=(0,0,0,0)@" + IdOf("_FogColor")},
        {"Material { Diffuse (1, 0, 0, 1) Ambient (0.5, 0.5, 0.5) Specular [_Spec] Emission (0, 0, 1, 0)"
         " Shininess 0.7 }",
         "shininess=0.7 diffuse=(1,0,0,1) ambient=(0.5,0.5,0.5,1) specular=(0,0,0,0)@" + IdOf("_Spec") +
             " emission=(0,0,1,0)"},
        {"Material { }", ""},
        // Commands after a block change the pass again, not the block's popped copy.
        {"Stencil { Ref 2 } Cull Front Fog { Density 1 } ZWrite Off Material { Shininess 1 } Lighting On",
         "zWrite=0 shininess=1 cull=1 lighting=1 stencilRef=2 fogDensity=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassOf(c.text), c.state + "\n") << c.text;

    // Blocks at the subshader and category levels are inherited by the passes.
    EXPECT_EQ(DumpOf("Shader \"S\" { Category { Fog { Mode Exp2 } SubShader { Stencil { Ref 1 } Pass { }"
                     " Material { Shininess 2 } Pass { Stencil { Ref 3 } } } } }"),
              "shader \"S\"\n  subshader lod=0 tags={}\n"
              "    pass stencilRef=1 fogMode=3\n"
              "    pass shininess=2 stencilRef=3 fogMode=3\n");
}

TEST_F(ShaderStateGrammarTest, ProgramSlots)
{
    EXPECT_EQ(PassOf("Program \"fp\" { SubProgram \"gles \" { \"frag\" } }"
                     " Program \"vp\" { SubProgram \"gles \" { \"vert\" } SubProgram { \"any\" } }"
                     " Program \"gp\" { } Program \"hp\" { } Program \"dp\" { }"),
              "\n"
              "      program 1 subprograms=2\n"
              "        subprogram data=\"vert\"\n"
              "        subprogram data=\"any\"\n"
              "      program 2 subprograms=1\n"
              "        subprogram data=\"frag\"\n"
              "      program 3 subprograms=0\n"
              "      program 4 subprograms=0\n"
              "      program 5 subprograms=0\n");

    // Outside a pass the slots are filled but the next pass clears them.
    EXPECT_EQ(DumpOf("Shader \"S\" { Category { Program \"vp\" { SubProgram \"a\" { \"x\" } }\n"
                     "SubShader { Program \"fp\" { } Pass { } Program \"fp\" { } Pass { Program \"vp\" { } } } } }"),
              "shader \"S\"\n  subshader lod=0 tags={}\n    pass \n    pass \n      program 1 subprograms=0\n");
}

TEST_F(ShaderStateGrammarTest, ProgramErrors)
{
    struct Case
    {
        std::string type;
        std::string message;
    };
    const Case cases[] = {
        {"VP", "Shader program had errors"},
        {"xp", "Shader program had errors"},
        {"", "Shader program had errors"},
        {std::string(100000, 'v'), "Shader program had errors"},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(DumpWithMessages("Shader \"S\" { SubShader { Pass {\nProgram \"" + c.type +
                                       "\" { SubProgram \"gles \" { \"x\" Vector 0 [_V] } } } } }",
                                   errors),
                  "shader \"S\"\n  subshader lod=0 tags={}\n    pass \n");
        int line = 0;
        EXPECT_EQ(shaderparsetest::FirstMessage(errors, &line), c.message);
        EXPECT_EQ(line, 2);
        EXPECT_TRUE(errors.HasErrors());
        EXPECT_EQ(errors.GetCount(), 1u);
    }

    // A second program of one type replaces the first, with an error.
    ShaderErrors errors;
    EXPECT_EQ(DumpWithMessages("Shader \"S\" { SubShader { Pass { Program \"vp\" { SubProgram { \"first\" } }\n"
                               "Program \"vp\" { SubProgram { \"second\" } } } } }",
                               errors),
              "shader \"S\"\n  subshader lod=0 tags={}\n    pass \n"
              "      program 1 subprograms=1\n        subprogram data=\"second\"\n");
    int line = 0;
    EXPECT_EQ(shaderparsetest::FirstMessage(errors, &line), "Shader program of type 'vp' already exists");
    EXPECT_EQ(line, 2);
    EXPECT_TRUE(errors.HasErrors());
}

TEST_F(ShaderStateGrammarTest, SubProgramsOfOtherPlatformsAreIgnored)
{
    shaderparsetest::SetIgnoredPlatforms({"d3d9 "});
    const char* ignoredBody = "\"skip\" GpuProgramIndex 3 Bind \"vertex\" vertex Keywords { \"K\" }"
                              " ConstBuffer \"C\" 16 Vector 0 [_V] Matrix 0 [_M] SetTexture 0 [_T] 2D 0"
                              " SetBuffer 0 [_B] BindCB \"C\" 0";
    EXPECT_EQ(PassOf(std::string("Program \"vp\" { SubProgram \"gles \" { \"one\" } SubProgram \"d3d9 \" { ") +
                     ignoredBody + " } SubProgram \"gles \" { \"two\" } SubProgram { \"none\" } }"),
              "\n      program 1 subprograms=3\n"
              "        subprogram data=\"one\"\n"
              "        subprogram data=\"two\"\n"
              "        subprogram data=\"none\"\n");
    EXPECT_EQ(PassOf(std::string("Program \"fp\" { SubProgram \"d3d9 \" { ") + ignoredBody + " } }"),
              "\n      program 2 subprograms=0\n");
}

TEST_F(ShaderStateGrammarTest, SubProgramStatements)
{
    EXPECT_EQ(PassOf("Program \"vp\" { SubProgram \"gles \" {\n"
                     "\"old\" \"code\" GpuProgramIndex 7.5 Bind \"texcoord\" texcoord0 Bind \"vertex\" normal\n"
                     "Vector 0 [_Own] Float 1 [_F] Int 2 [_I] Vector 3 [_V3] 3\n"
                     "ScalarInt 4 [_SI] VectorInt 5 [_VI] 2 ScalarBool 6 [_SB] VectorBool 7 [_VB] 3\n"
                     "ScalarHalf 8 [_SH] VectorHalf 9 [_VH] 4 ScalarShort 10 [_SS] VectorShort 11 [_VS] 2\n"
                     "Matrix 0 [_M] Matrix 4 [_M3] 3 MatrixHalf 8 [_MH] MatrixHalf 12 [_MH2] 2\n"
                     "ConstBuffer \"Globals\" 64 Vector 16 [_InCB] Matrix 0 [_MInCB]\n"
                     "BindCB \"Globals\" 1 SetBuffer 2 [_Buf]\n"
                     "SetTexture 3 [_A] 2D 1 SetTexture 4 [_B] Cube SetTexture [_C] 3D\n"
                     "} }"),
              "\n      program 1 subprograms=1\n"
              "        subprogram data=\"code\" index=7 channels={0>2,3>4} comp=0x14 chan=0x9"
              " vec(_Own t0 i0 d4) vec(_F t0 i1 d1) vec(_I t0 i2 d1) vec(_V3 t0 i3 d3)"
              " vec(_SI t1 i4 d1) vec(_VI t1 i5 d2) vec(_SB t2 i6 d1) vec(_VB t2 i7 d3)"
              " vec(_SH t3 i8 d1) vec(_VH t3 i9 d4) vec(_SS t4 i10 d1) vec(_VS t4 i11 d2)"
              " mat(_M t0 i0 r4) mat(_M3 t0 i4 r3) mat(_MH t3 i8 r4) mat(_MH2 t3 i12 r2)"
              " tex(_A i3 s1 d2) tex(_B i4 s4 d4) tex(_C i2 s2 d3) buf(_Buf i2)"
              " cb(Globals size64 vec(_InCB t0 i16 d4) mat(_MInCB t0 i0 r4)) bindcb(Globals i1)\n");
}

TEST_F(ShaderStateGrammarTest, KeywordsSetTheirBits)
{
    ShaderErrors errors;
    std::unique_ptr<ParserShader> shader(shaderparsetest::Parse(
        "Shader \"S\" { SubShader { Pass { Program \"vp\" { SubProgram { Keywords { \"KW_ONE\" \"KW_TWO\" } } "
        "SubProgram { Keywords { } } } } } }",
        errors));
    ASSERT_NE(shader, nullptr);
    const auto* pass = static_cast<const Vistrel::ParserPass*>(shader->subShaders[0]->passes[0]);
    ASSERT_NE(pass->programs[1], nullptr);
    ASSERT_EQ(pass->programs[1]->subPrograms.size(), 2u);
    const ShaderKeywordSet& set = pass->programs[1]->subPrograms[0]->keywords;
    EXPECT_TRUE(set.IsEnabled(keywords::Create("KW_ONE")));
    EXPECT_TRUE(set.IsEnabled(keywords::Create("KW_TWO")));
    EXPECT_EQ(set.CountEnabled(), 2);
    EXPECT_EQ(pass->programs[1]->subPrograms[1]->keywords.CountEnabled(), 0);
}

TEST_F(ShaderStateGrammarTest, TextureStageCombiners)
{
    struct Case
    {
        const char* commands;
        const char* words;
        const char* warning;
    };
    const Case cases[] = {
        {"Combine texture * primary Double", "color=0x02010103 alpha=0x02010103", ""},
        {"Combine texture", "color=0x01010000 alpha=0x01010000", ""},
        {"Combine previous lerp(texture) constant", "color=0x01008102 alpha=0x01008102", ""},
        {"Combine texture, texture", "color=0x01010000 alpha=0x01050004", ""},
        {"Combine texture * primary + constant Quad", "color=0x0401a302 alpha=0x0401a302", ""},
        {"Combine one - texture + primary", "color=0x01090203 alpha=0x01090203", ""},
        {"Combine texture - primary", "color=0x01010403 alpha=0x01010403", ""},
        {"Combine texture alpha * one - primary alpha", "color=0x0105010f alpha=0x0105010f", ""},
        {"Combine texture * primary + - constant", "color=0x0101a302 alpha=0x0101a302",
         "Support for SetTexture combiner *+- has been removed"},
        {"Combine texture * primary - constant", "color=0x0101a302 alpha=0x0101a302",
         "Support for SetTexture combiner *- has been removed"},
        {"Combine texture + - primary", "color=0x01010203 alpha=0x01010203",
         "Support for SetTexture combiner +- has been removed"},
        {"Combine texture dot3 primary", "color=0x01010203 alpha=0x01010203",
         "Support for SetTexture combiner dot3 has been removed"},
        {"Combine texture dot3rgba primary", "color=0x01010203 alpha=0x01010203",
         "Support for SetTexture combiner dot3rgba has been removed"},
        {"Matrix [_Other]", "color=0x01010000 alpha=0x01050004",
         "Fixed function texture matrix '_Other' used; they don't do anything now"},
        {"Matrix [korvo_LightmapMatrix]", "color=0x01010000 alpha=0x01050004 lightmapMatrix", ""},
        {"ConstantColor (1, 0, 0, 1) Combine constant", "color=0x01020000 alpha=0x01020000 constant=(1,0,0,1)", ""},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        const std::string dump = DumpWithMessages(
            std::string("Shader \"S\" { SubShader { Pass { SetTexture [_MainTex] { ") + c.commands + " } } } }",
            errors);
        EXPECT_EQ(dump, "shader \"S\"\n  subshader lod=0 tags={}\n    pass \n      stage " + IdOf("_MainTex") + " " +
                            c.words + "\n")
            << c.commands;
        EXPECT_EQ(shaderparsetest::FirstMessage(errors), c.warning) << c.commands;
        EXPECT_FALSE(errors.HasErrors()) << c.commands;
    }
    EXPECT_EQ(PassOf("SetTexture [_A] { ConstantColor [_Tint] }"),
              "\n      stage " + IdOf("_A") + " color=0x01010000 alpha=0x01050004 constant=(0,0,0,0)@" +
                  IdOf("_Tint") + "\n");
}

TEST_F(ShaderStateGrammarTest, UnbalancedBracesInBlocks)
{
    const char* texts[] = {
        "Shader \"A\" { SubShader { Pass { Stencil { Ref 2 } } }",
        "Shader \"A\" { SubShader { Pass { Stencil { Ref 2 } } } } }",
        "Shader \"A\" { SubShader { Pass { Stencil { Ref 2 { } } } }",
        "Shader \"A\" { SubShader { Pass { Fog { Mode Linear } } }",
        "Shader \"A\" { SubShader { Pass { Fog { Color (1,1,1,1) } } } } }",
        "Shader \"A\" { SubShader { Fog { Fog { } } Pass { } } }",
        "Shader \"A\" { SubShader { Pass { Material { Diffuse (1,1,1,1) } } }",
        "Shader \"A\" { SubShader { Pass { Material { Diffuse (1,1,1,1) } } } } }",
        "Shader \"A\" { Category { Material { Material { } } SubShader { Pass { } } } }",
        "Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram \"x\" { \"code\" } } } }",
        "Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram \"x\" { Keywords { \"A\" } } } } }",
        "Shader \"A\" { SubShader { Pass { SetTexture [_A] { Combine texture * } } } }",
        "Shader \"A\" { SubShader { Pass { Color (1, 2 } } }",
    };
    for (const char* text : texts)
        ExpectSyntaxError(text);
}

TEST_F(ShaderStateGrammarTest, NumbersInEveryValuePosition)
{
    const std::vector<std::string> templates = {
        "LOD N",
        "GpuProgramID N",
        "Offset N, N",
        "AlphaTest Greater N",
        "AlphaTest On N",
        "Color (N, N, N, N)",
        "Color (N, N, N)",
        "Stencil { Ref N ReadMask N WriteMask N }",
        "Fog { Density N Range N, N Color (N, N, N) }",
        "Material { Shininess N Diffuse (N, N, N, N) }",
        "SetTexture [_T] { ConstantColor (N, N, N, N) }",
        "Program \"vp\" { SubProgram \"x\" { GpuProgramIndex N Float N [_F] Vector N [_V] N Matrix N [_M] N"
        " SetTexture N [_T] 2D N ConstBuffer \"c\" N BindCB \"c\" N SetBuffer N [_B] } }",
    };
    for (const std::string& t : templates)
    {
        for (const char* number : {"-0", "99999999999", "."})
        {
            std::string body = t;
            for (size_t at = body.find('N'); at != std::string::npos; at = body.find('N', at + 1))
            {
                // Only the placeholders: single N between spaces, commas or brackets.
                if ((at > 0 && isalpha(static_cast<unsigned char>(body[at - 1]))) ||
                    (at + 1 < body.size() && isalpha(static_cast<unsigned char>(body[at + 1]))))
                    continue;
                body.replace(at, 1, number);
            }
            const std::string text = "Shader \"N\" { SubShader { Pass { " + body + " } } }";
            if (std::string(number) == ".")
                ExpectSyntaxError(text);
            else
                EXPECT_NE(DumpOf(text), "") << text;
        }
    }
    EXPECT_EQ(PassOf("Offset -0, 99999999999 Stencil { Ref 99999999999 }"),
              "offsetFactor=-0 offsetUnits=1e+11 stencilRef=1e+11\n");
    EXPECT_EQ(PassOf("Program \"vp\" { SubProgram { GpuProgramIndex 99999999999 SetTexture -0 [_T] 2D -0 } }"),
              "\n      program 1 subprograms=1\n        subprogram index=2147483647 tex(_T i0 s0 d2)\n");
}

TEST_F(ShaderStateGrammarTest, FailuresInsideBlocksReleaseEverything)
{
    // Each text stops with new kinds of values on the parse stack: value records, colours,
    // programs, sub-programs and keyword lists, inside pushed block states.
    const char* texts[] = {
        "Shader \"A\" { SubShader { Pass { Stencil { Ref [_R] ReadMask ! } } } }",
        "Shader \"A\" { SubShader { Pass { Fog { Range 1, [_E] Color (1, [_G], ! } } } }",
        "Shader \"A\" { SubShader { Pass { Material { Diffuse [_D] Ambient (1, 1, 1 ! } } } }",
        "Shader \"A\" { SubShader { Pass { Blend [_S] [_D], [_S2] ! } } }",
        "Shader \"A\" { SubShader { Pass { AlphaTest [_F] ! } } }",
        "Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram \"p\" { \"c\" Vector 0 [_V] ! } } } } }",
        "Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram { Keywords { \"A\" \"B\" ! } } } } } }",
        "Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram { } } Program \"fp\" { ! } } } }",
        "Shader \"A\" { SubShader { Pass { SetTexture [_A] { ConstantColor [_C] Combine texture * ! } } } }",
    };
    for (const char* text : texts)
        ExpectSyntaxError(text);
}

TEST_F(ShaderStateGrammarTest, CorpusTextsParse)
{
    struct Case
    {
        const char* file;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"structure", {"careful"}},
        {"properties",
         {"Fixed function TexGen used; it doesn't do anything now",
          "Fixed function texture matrix 'm' used; they don't do anything now"}},
        {"renderstate", {}},
        {"programs",
         {"Shader program of type 'fp' already exists", "Shader program had errors"}},
        {"stages",
         {"Fixed function texture matrix '_Other' used; they don't do anything now",
          "Support for SetTexture combiner *- has been removed", "Support for SetTexture combiner +- has been removed",
          "Support for SetTexture combiner dot3 has been removed",
          "Support for SetTexture combiner *+- has been removed",
          "Support for SetTexture combiner dot3rgba has been removed"}},
    };
    // Messages of one line come in the error list's own order.
    for (const Case& c : cases)
    {
        std::ifstream in(std::string(KORVO_SHADERPARSER_CORPUS_DIR) + "/" + c.file, std::ios::binary);
        ASSERT_TRUE(in.good()) << c.file;
        std::stringstream text;
        text << in.rdbuf();
        ShaderErrors errors;
        const std::string dump = DumpWithMessages(text.str(), errors);
        EXPECT_NE(dump, "") << c.file;
        std::vector<std::string> messages;
        for (const auto& e : errors)
            messages.push_back(e.message);
        EXPECT_EQ(messages, c.messages) << c.file;
    }
}
} // namespace
