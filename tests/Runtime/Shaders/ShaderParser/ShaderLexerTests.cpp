// The shader scanner: tokens and their values per start condition, line counting, directives,
// block comments and hostile bytes.

#include "Runtime/Shaders/ShaderParser/ShaderGrammar.h"
#include "tests/Runtime/Shaders/ShaderParser/ShaderParseTestDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{
using shaderparsetest::ScannedToken;

const std::map<int, const char*>& LexerTokenNames()
{
    static const std::map<int, const char*> names = {
        {TOK_PROPERTIES, "Properties"}, {TOK_RANGE, "Range"},       {TOK_BIND, "Bind"},
        {TOK_TAGS, "Tags"},             {TOK_SHADER, "Shader"},     {TOK_SUBSHADER, "SubShader"},
        {TOK_ON, "On"},                 {TOK_OFF, "Off"},           {TOK_ZTEST, "ZTest"},
        {TOK_ALPHATEST, "AlphaTest"},   {TOK_CULL, "Cull"},         {TOK_BLEND, "Blend"},
        {TOK_BLENDOP, "BlendOp"},       {TOK_PASS, "Pass"},         {TOK_GRABPASS, "GrabPass"},
        {TOK_COLOR, "Color"},           {TOK_PROGRAM, "Program"},   {TOK_SETTEXTURE, "SetTexture"},
        {TOK_FLOAT, "Float"},           {TOK_MATRIX, "Matrix"},     {TOK_FOG, "Fog"},
        {TOK_MODE, "Mode"},             {TOK_STENCIL, "Stencil"},   {TOK_REF, "Ref"},
        {TOK_COMP, "Comp"},             {TOK_STENCIL_PASS, "StencilPass"}, {TOK_COLORMATERIAL, "ColorMaterial"},
        {TOK_COMBINE, "Combine"},       {TOK_ONE, "One"},           {TOK_TEXGEN, "TexGen"},
        {TOK_LOD, "LOD"},               {TOK_LIGHTING, "Lighting"}, {TOK_INVALID_BYTE, "ZeroByte"},
        {TOK_DOUBLE, "Double"},
    };
    return names;
}

const std::map<int, const char*>& LexerValueTokenNames()
{
    static const std::map<int, const char*> names = {
        {CULL_FACE, "CULL_FACE"},       {BLEND_FACTOR, "BLEND_FACTOR"},       {BLEND_OP, "BLEND_OP"},
        {COMPARE_FUNC, "COMPARE_FUNC"}, {STENCIL_OP, "STENCIL_OP"},           {FOG_MODE, "FOG_MODE"},
        {CHANNEL, "CHANNEL"},           {COLOR_MASK, "COLOR_MASK"},           {COMBINER_SOURCE, "COMBINER_SOURCE"},
        {TEXTURE_DIMENSION, "TEXTURE_DIMENSION"}, {COLOR_MATERIAL_MODE, "COLOR_MATERIAL_MODE"},
        {TEXGEN_MODE, "TEXGEN_MODE"},           {TOK_COLORMASK, "ColorMask"},
    };
    return names;
}

std::string DescribeToken(const ScannedToken& t)
{
    char number[32];
    switch (t.token)
    {
        case IDENTIFIER: return "ID:" + t.text;
        case STRING: return "STR:" + t.text;
        case BRACKETED_NAME: return "BR:" + t.text;
        case NUMBER: std::snprintf(number, sizeof(number), "NUM:%g", t.number); return number;
        default: break;
    }
    if (t.token < 256)
        return std::string("'") + char(t.token) + "'";
    const auto value = LexerValueTokenNames().find(t.token);
    if (value != LexerValueTokenNames().end())
        return std::string(value->second) + ":" + std::to_string(t.value);
    const auto keyword = LexerTokenNames().find(t.token);
    return keyword != LexerTokenNames().end() ? keyword->second : "token" + std::to_string(t.token);
}

std::string ScanToText(const std::string& text, ShaderErrors& errors)
{
    std::string out;
    for (const ScannedToken& t : shaderparsetest::Scan(text, errors))
        out += (out.empty() ? "" : " ") + DescribeToken(t);
    return out;
}

std::string ScanToText(const std::string& text)
{
    ShaderErrors errors;
    return ScanToText(text, errors);
}

class ShaderLexerTest : public ::testing::Test
{
protected:
    ShaderLexerTest() { shaderparsetest::ResetRegistries(); }
};

TEST_F(ShaderLexerTest, TokensPerStartCondition)
{
    struct Case
    {
        const char* text;
        const char* tokens;
    };
    const Case cases[] = {
        // Comparison words after ZTest and AlphaTest, in any case.
        {"ZTEST less", "ZTest COMPARE_FUNC:2"},
        {"ztest LEqual", "ZTest COMPARE_FUNC:4"},
        {"AlphaTest Greater 0.5", "AlphaTest COMPARE_FUNC:5 NUM:0.5"},
        // On and Off stay in the comparison context; Float and SetTexture are words there.
        {"ZTest Off Float SetTexture", "ZTest Off ID:Float ID:SetTexture"},
        {"ZTest On Pass Float", "ZTest On Pass Float"},
        {"ZTest Off Blend Float", "ZTest Off Blend Float"},
        {"ZTest Off Less Float", "ZTest Off COMPARE_FUNC:2 Float"},
        {"Less", "ID:Less"},
        {"Cull Back", "Cull CULL_FACE:2"},
        {"Cull Front", "Cull CULL_FACE:1"},
        {"Cull Off", "Cull Off"},
        {"True False", "On Off"},
        // Channel masks.
        {"ColorMask RGB", "ColorMask:0 COLOR_MASK:14"},
        {"ColorMask 0", "ColorMask:0 COLOR_MASK:0"},
        {"ColorMask A", "ColorMask:0 COLOR_MASK:1"},
        {"ColorMask rgba Float", "ColorMask:0 COLOR_MASK:15 Float"},
        {"ColorMask GRAB", "ColorMask:0 COLOR_MASK:15"},
        {"ColorMask GrabPass", "ColorMask:0 GrabPass"},
        {"ColorMask [_Mask] Float", "ColorMask:0 BR:_Mask ID:Float"},
        // Blend factors and operations.
        {"Blend OneMinusConstantAlpha", "Blend BLEND_FACTOR:0"},
        {"Blend SrcAlpha OneMinusSrcAlpha", "Blend BLEND_FACTOR:5 BLEND_FACTOR:10"},
        {"Blend ConstantColor", "Blend BLEND_FACTOR:1"},
        {"BlendOp RevSub, HSLLuminosity", "BlendOp BLEND_OP:2 ',' BLEND_OP:35"},
        // Channel names after Bind.
        {"Bind \"x\", texcoord1", "Bind STR:x ',' CHANNEL:5"},
        {"Bind \"x\", texcoord1 Color", "Bind STR:x ',' CHANNEL:5 Color"},
        {"Bind \"c\", Color", "Bind STR:c ',' CHANNEL:1"},
        {"Bind \"a\", attr15", "Bind STR:a ',' CHANNEL:27"},
        {"Bind \"a\", Attr9", "Bind STR:a ',' CHANNEL:21"},
        {"Bind \"t\", TexCoord", "Bind STR:t ',' CHANNEL:3"},
        {"Bind \"v\", vertex", "Bind STR:v ',' CHANNEL:0"},
        // Bracketed names and numbers.
        {"[_MainTex]", "BR:_MainTex"},
        {"[_Color (RGB)]", "BR:_Color (RGB)"},
        {"[Enum(A,1,B,2.5)]", "BR:Enum(A,1,B,2.5)"},
        {"[1A]", "'[' NUM:1 ID:A ']'"},
        {"[ _X]", "'[' ID:_X ']'"},
        {"-.5", "NUM:-0.5"},
        {"2.", "NUM:2"},
        {"-3.25", "NUM:-3.25"},
        {"1e5", "NUM:1 ID:e5"},
        {"1.5f", "NUM:1.5 ID:f"},
        // Identifiers that merely start like keywords or directives.
        {"Shaderx", "ID:Shaderx"},
        {"#line7", "ID:#line7"},
        {"#pragma vertex", "ID:#pragma ID:vertex"},
        {"Pass_1", "ID:Pass_1"},
        // Texture dimensions only where textures are declared.
        {"2D", "TEXTURE_DIMENSION:2"},
        {"Cube Rect Any 3D", "TEXTURE_DIMENSION:4 TEXTURE_DIMENSION:2 TEXTURE_DIMENSION:5 TEXTURE_DIMENSION:3"},
        {"ZTest 2D", "ZTest NUM:2 ID:D"},
        {"ColorMask 2D", "ColorMask:0 NUM:2 ID:D"},
        // A texture dimension opens the texture block: Color and Range are words there.
        {"2D Color Range Float }", "TEXTURE_DIMENSION:2 ID:Color ID:Range Float '}'"},
        {"2D } Color", "TEXTURE_DIMENSION:2 '}' Color"},
        // The texture block.
        {"SetTexture [_T] { Combine texture * primary Double }",
         "SetTexture BR:_T '{' Combine COMBINER_SOURCE:1 '*' COMBINER_SOURCE:3 Double '}'"},
        {"SetTexture [_T] { combine Previous Alpha One }",
         "SetTexture BR:_T '{' Combine COMBINER_SOURCE:4 One '}'"},
        {"SetTexture [_T] { Texture  Alpha }", "SetTexture BR:_T '{' COMBINER_SOURCE:1 ID:Alpha '}'"},
        {"SetTexture [_T] { Texture\tAlpha }", "SetTexture BR:_T '{' COMBINER_SOURCE:1 ID:Alpha '}'"},
        {"SetTexture [_T] { TexGen SphereMap Matrix [m] }",
         "SetTexture BR:_T '{' TexGen TEXGEN_MODE:0 Matrix BR:m '}'"},
        {"SetTexture Bind", "SetTexture Bind"},
        // Fog and stencil blocks.
        {"Fog { Mode Exp2 Color Range } Off", "Fog '{' Mode FOG_MODE:3 Color Range '}' Off"},
        {"Fog { Mode Global }", "Fog '{' Mode FOG_MODE:-1 '}'"},
        {"Stencil { Ref 2 Comp Equal Pass Zero } Pass",
         "Stencil '{' Ref NUM:2 Comp COMPARE_FUNC:3 StencilPass STENCIL_OP:1 '}' Pass"},
        {"Stencil { Comp Always DecrWrap } Zero", "Stencil '{' Comp COMPARE_FUNC:8 STENCIL_OP:7 '}' BLEND_FACTOR:0"},
        // Colour material skips everything but its two modes.
        {"ColorMaterial xx ( AmbientAndDiffuse Lighting", "ColorMaterial COLOR_MATERIAL_MODE:2 Lighting"},
        {"ColorMaterial Emission", "ColorMaterial COLOR_MATERIAL_MODE:1"},
        // Common rules: comments and single characters.
        {"Pass // Shader\nLOD", "Pass LOD"},
        {"/* a /* b */ c */ Pass", "Pass"},
        {"/* a */*/ Pass", "'*' '/' Pass"},
        {"{ } ( ) , = * + - ~", "'{' '}' '(' ')' ',' '=' '*' '+' '-' '~'"},
        {"\"unterminated", "'\"' ID:unterminated"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanToText(c.text), c.tokens) << c.text;
}

TEST_F(ShaderLexerTest, LineCounting)
{
    struct Case
    {
        const char* text;
        int lastLine;
    };
    const Case cases[] = {
        {"a\nb", 2},
        {"a\r\nb", 2},
        {"a\n\rb", 2},
        {"a\rb", 2},
        {"a\n\nb", 3},
        {"a\r\r\nb", 3},
        {"\"one\ntwo\nthree\" b", 3},
        {"/* x\n y\r\n z */ b", 3},
        {"/* x\r\r */ b", 3},
        {"a\n#LINE 40\nb", 40},
        {"#line 12\r\nb", 13}, // the CR ends the directive, the LF is a line of its own
        {"#LINE\t 1 2\nb", 12},
        {"#LINE x\nb", 1},
        {"// c\n// d\nb", 3},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        const auto tokens = shaderparsetest::Scan(c.text, errors);
        ASSERT_FALSE(tokens.empty()) << c.text;
        EXPECT_EQ(tokens.back().line, c.lastLine) << c.text;
        EXPECT_TRUE(errors.IsEmpty()) << c.text;
    }

    // A string over three lines raises the line by 2.
    ShaderErrors errors;
    const auto tokens = shaderparsetest::Scan("x\n\"a\nb\nc\" y", errors);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].line, 1);
    EXPECT_EQ(tokens[2].line, 4);
    // #LINE 40 on line 3: the next token is on line 40.
    const auto lined = shaderparsetest::Scan("a\nb\n#LINE 40\nc", errors);
    ASSERT_EQ(lined.size(), 3u);
    EXPECT_EQ(lined[1].line, 2);
    EXPECT_EQ(lined[2].line, 40);
}

TEST_F(ShaderLexerTest, DirectivesAndUnclosedComments)
{
    struct Case
    {
        const char* text;
        const char* tokens;
        const char* message; // the first entry of the error list, "" for none
        int line;
        bool isWarning;
    };
    const Case cases[] = {
        {"#warning  careful now\nPass", "Pass", "careful now", 1, true},
        {"a\n#WARNING x y \r\nPass", "ID:a Pass", "x y ", 2, true},
        {"#error bad thing\nPass", "Pass", "bad thing", 1, false},
        {"Pass\n#error\nLOD", "Pass", "Parse error: #error not terminated", 2, false},
        {"#warning   \nLOD", "", "Parse error: #warning not terminated", 1, false},
        {"#warning text at the end", "", "Parse error: #warning not terminated", 1, false},
        {"#error", "", "Parse error: #error not terminated", 1, false},
        {"Pass /* open\n\n", "Pass", "Parse error: Block comment not closed (EOF in comment)", 3, false},
        {"Pass /* /* */", "Pass", "Parse error: Block comment not closed (EOF in comment)", 1, false},
        {"/* x *", "", "Parse error: Block comment not closed (EOF in comment)", 1, false},
        {"/* x */*", "'*'", "", 0, false},
        {"/* x\r", "", "Parse error: Block comment not closed (EOF in comment)", 2, false},
        {"Pass #LINE 9", "Pass", "", 0, false},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(ScanToText(c.text, errors), c.tokens) << c.text;
        int line = 0;
        EXPECT_EQ(shaderparsetest::FirstMessage(errors, &line), c.message) << c.text;
        if (*c.message)
        {
            EXPECT_EQ(line, c.line) << c.text;
            EXPECT_EQ(errors.begin()->isWarning, c.isWarning) << c.text;
            EXPECT_EQ(errors.GetCount(), 1u) << c.text;
        }
    }
}

TEST_F(ShaderLexerTest, HostileBytes)
{
    // Bytes from 0x80 up are single characters; a zero byte is a token the grammar refuses.
    EXPECT_EQ(ScanToText(std::string("a\x80\xff") + "b"), "ID:a '\x80' '\xff' ID:b");
    EXPECT_EQ(ScanToText(std::string("Pass\0LOD", 8)), "Pass ZeroByte LOD");
    // A zero byte ends a comment or a directive like the end of input.
    ShaderErrors errors;
    EXPECT_EQ(ScanToText(std::string("/* \0 */ Pass", 12), errors), "");
    EXPECT_EQ(shaderparsetest::FirstMessage(errors), "Parse error: Block comment not closed (EOF in comment)");

    // The scanner copies the text: no byte past the given length is read.
    const std::string text = "Pass LODxyz";
    EXPECT_EQ(ScanToText(text.substr(0, 7)), "Pass ID:LO");

    // A 1 MB identifier is one token.
    std::string big(1 << 20, 'q');
    const auto tokens = shaderparsetest::Scan(big + " x", errors);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].text.size(), big.size());
}

TEST_F(ShaderLexerTest, EndedStreamStaysEnded)
{
    // After a lexical error the scanner returns 0 until it is set up again.
    ShaderErrors errors;
    EXPECT_EQ(ScanToText("/* open", errors), "");
    EXPECT_EQ(ScanToText("ZTest Less"), "ZTest COMPARE_FUNC:2");
    // A new scan starts in INITIAL at line 1, whatever the last one left.
    EXPECT_EQ(ScanToText("ZTest"), "ZTest");
    const auto tokens = shaderparsetest::Scan("Float", errors);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].token, TOK_FLOAT);
    EXPECT_EQ(tokens[0].line, 1);
}
} // namespace
