// The parser records: the default state, new sub-programs, channel binding checks and merges,
// property flags and the sub-program's parameter lists.

#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserDump.h"
#include "tests/Runtime/Shaders/ShaderParser/ShaderParseTestDriver.h"

#include <gtest/gtest.h>

namespace
{
using namespace Vistrel;

class ShaderParserDataTest : public ::testing::Test
{
protected:
    ShaderParserDataTest() { shaderparsetest::ResetRegistries(); }

    static void ExpectLiteral(const FloatVal& v, float value)
    {
        EXPECT_EQ(v.value, value);
        EXPECT_EQ(v.propertyName, -1);
    }
};

TEST_F(ShaderParserDataTest, DefaultStateValues)
{
    ParserShaderState s;
    // Constructed: every number a zero literal, nothing bound.
    ExpectLiteral(s.zTest, 0);
    ExpectLiteral(s.color.val[3], 0);
    EXPECT_EQ(s.channels.componentMask, 0u);

    CreateDefaultShaderState(s);
    ExpectLiteral(s.zTest, 4);
    ExpectLiteral(s.zWrite, 1);
    EXPECT_EQ(s.alphaTestFunc, 0);
    ExpectLiteral(s.cull, 2);
    ExpectLiteral(s.srcBlend, 1);
    ExpectLiteral(s.dstBlend, 0);
    ExpectLiteral(s.srcBlendAlpha, 1);
    ExpectLiteral(s.dstBlendAlpha, 0);
    ExpectLiteral(s.colorMask, 15);
    ExpectLiteral(s.color.val[0], 0);
    ExpectLiteral(s.color.val[3], 1.1f);
    EXPECT_EQ(s.color.propertyName, -1);
    ExpectLiteral(s.diffuse.val[3], 1);
    ExpectLiteral(s.emission.val[3], 1);
    for (const ParsedStencilOp* op : {&s.stencilOp, &s.stencilOpFront, &s.stencilOpBack})
    {
        ExpectLiteral(op->pass, 0);
        ExpectLiteral(op->fail, 0);
        ExpectLiteral(op->zFail, 0);
        ExpectLiteral(op->comp, 8);
    }
    ExpectLiteral(s.stencilReadMask, 255);
    ExpectLiteral(s.stencilWriteMask, 255);
    ExpectLiteral(s.stencilRef, 0);
    EXPECT_EQ(s.fogStart.propertyName, GetFastPropertyIndexByName("korvo_FogStart"));
    EXPECT_EQ(s.fogEnd.propertyName, GetFastPropertyIndexByName("korvo_FogEnd"));
    EXPECT_EQ(s.fogDensity.propertyName, GetFastPropertyIndexByName("korvo_FogDensity"));
    EXPECT_EQ(s.fogColor.propertyName, GetFastPropertyIndexByName("korvo_FogColor"));
    ExpectLiteral(s.fogColor.val[3], 0);
    EXPECT_EQ(s.fogMode, -1);
    EXPECT_EQ(s.gpuProgramID, -1);
    EXPECT_EQ(s.lod, 0);
    EXPECT_TRUE(s.tags.empty());
    EXPECT_EQ(DumpParserShaderStateChanges(s), "");
}

TEST_F(ShaderParserDataTest, NewRecords)
{
    ParserSubProgram sub;
    EXPECT_EQ(sub.gpuProgramIndex, 0xFFFFFFFFu);
    EXPECT_EQ(sub.programType, 0);
    EXPECT_EQ(sub.keywords.CountEnabled(), 0);
    EXPECT_EQ(sub.channels.componentMask, 0u);
    EXPECT_GE(sub.vectorParams.capacity(), 8u);

    ParserSetTexture stage;
    EXPECT_EQ(stage.textureName, -1);
    EXPECT_EQ(stage.colorCombiner, 0x01010000u);
    EXPECT_EQ(stage.alphaCombiner, 0x01050004u);

    ParserBindChannels channels;
    for (int c = 0; c < kVertexCompCount; ++c)
        EXPECT_EQ(channels.sourceMap[c], -1);

    ParserTextureProperty texture;
    EXPECT_EQ(texture.dimension, 5);
    ParserProperty property("_A", "a", ParserProperty::kFloat, {});
    EXPECT_EQ(property.textureDimension, 5);
}

TEST_F(ShaderParserDataTest, CheckChannelBindingTable)
{
    struct Case
    {
        int channel;
        int component;
        bool valid;
    };
    const Case cases[] = {
        {0, 0, true},   {0, 2, false},  {1, 2, true},  {2, 1, true},   {1, 1, false}, {-1, 4, false},
        {5, 17, true},  {-1, 17, true}, {0, 12, true}, {7, 27, true},  {3, 3, true},  {7, 11, true},
        {3, 2, false},  {8, 4, false},  {2, 4, false}, {0, -1, true},  {-1, -1, true}, {4, 28, false},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(CheckChannelBinding(ShaderChannel(c.channel), VertexComponent(c.component), &errors), c.valid)
            << c.channel << " to " << c.component;
        if (c.valid)
        {
            EXPECT_TRUE(errors.IsEmpty());
            continue;
        }
        ASSERT_EQ(errors.GetCount(), 1u);
        EXPECT_EQ(errors.begin()->message,
                  "Invalid channel binding (" + std::to_string(c.channel) + " to " + std::to_string(c.component) + ")");
        EXPECT_EQ(errors.begin()->line, 0);
        EXPECT_FALSE(errors.begin()->isWarning);
    }
    // No error list: the answer alone.
    EXPECT_FALSE(CheckChannelBinding(kShaderChannelVertex, kVertexCompNormal, nullptr));
}

TEST_F(ShaderParserDataTest, BindAndMerge)
{
    ShaderErrors errors;
    ParserBindChannels a;
    a.Bind(kShaderChannelVertex, kVertexCompVertex, true, &errors);
    a.Bind(kShaderChannelNormal, kVertexCompNormal, true, &errors);
    a.Bind(kShaderChannelVertex, kVertexCompNormal, true, &errors); // refused
    EXPECT_EQ(a.sourceMap[2], 1);
    EXPECT_EQ(a.componentMask, 0x5u);
    EXPECT_EQ(a.channelMask, 0x3u);
    EXPECT_EQ(errors.GetCount(), 1u);

    // Unchecked: an unknown channel binds the component but marks no channel; out-of-table
    // components are not stored.
    ParserBindChannels unchecked;
    unchecked.Bind(kShaderChannelNone, kVertexCompTexCoord0, false, nullptr);
    unchecked.Bind(kShaderChannelColor, VertexComponent(40), false, nullptr);
    EXPECT_EQ(unchecked.sourceMap[4], -1);
    EXPECT_EQ(unchecked.componentMask, 0x10u);
    EXPECT_EQ(unchecked.channelMask, 0x4u);

    ParserBindChannels b;
    b.Bind(kShaderChannelTexCoord0, VertexComponent(3), true, &errors);
    a.MergeWith(b);
    EXPECT_EQ(a.sourceMap[0], 0);
    EXPECT_EQ(a.sourceMap[2], 1);
    EXPECT_EQ(a.sourceMap[3], 3);
    EXPECT_EQ(a.componentMask, 0xDu);
    EXPECT_EQ(a.channelMask, 0xBu);
    // Merging over a bound component replaces it.
    ParserBindChannels c;
    c.Bind(kShaderChannelTexCoord1, VertexComponent(3), true, &errors);
    a.MergeWith(c);
    EXPECT_EQ(a.sourceMap[3], 4);
    EXPECT_EQ(a.channelMask, 0x1Bu);
}

TEST_F(ShaderParserDataTest, PropertyFlagsFromAttributes)
{
    ParserProperty p("_P", "p", ParserProperty::kColor, {"hdr", "Toggle", "SRGB", "Enum(A,1,B,2)", "HDR", "gamma"});
    EXPECT_EQ(p.flags, 0x30u);
    ASSERT_EQ(p.attributes.size(), 2u);
    EXPECT_EQ(p.attributes[0], "Toggle");
    EXPECT_EQ(p.attributes[1], "Enum(A,1,B,2)");

    ParserProperties list;
    list.AddRangeProperty("_R", "r", {"perrendererdata", "hideininspector"}, 0.5f, -1, 2);
    list.AddTextureProperty("_T", "t", {}, ParserTextureProperty{"white", 4});
    ASSERT_EQ(list.properties.size(), 2u);
    EXPECT_EQ(list.properties[0].flags, 0x3u);
    EXPECT_EQ(list.properties[0].defaultValue.x, 0.5f);
    EXPECT_EQ(list.properties[0].defaultValue.y, -1.0f);
    EXPECT_EQ(list.properties[0].defaultValue.z, 2.0f);
    EXPECT_EQ(list.properties[1].type, ParserProperty::kTexture);
    EXPECT_EQ(list.properties[1].defaultTextureName, "white");
    EXPECT_EQ(list.properties[1].textureDimension, 4);
}

TEST_F(ShaderParserDataTest, SubProgramParameterLists)
{
    ParserSubProgram sub;
    sub.AddVectorParam(0, 0, 4, "_Before");
    sub.AddMatrixParam(0, 1, "_M", 4);
    sub.SetConstBuffer("CB0", 64);
    sub.AddVectorParam(1, 2, 2, "_InBuffer");
    sub.SetConstBuffer("CB1", 32);
    sub.AddMatrixParam(3, 0, "_InSecond", 3);
    sub.BindCB("CB0", 1);
    sub.AddTextureParam(0, "_MainTex", 2, 0);
    sub.AddBufferParam(2, "_Buf");
    ASSERT_EQ(sub.vectorParams.size(), 1u);
    EXPECT_EQ(sub.vectorParams[0].name, "_Before");
    ASSERT_EQ(sub.matrixParams.size(), 1u);
    ASSERT_EQ(sub.constantBuffers.size(), 2u);
    ASSERT_EQ(sub.constantBuffers[0].vectorParams.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[0].vectorParams[0].dim, 2);
    EXPECT_EQ(sub.constantBuffers[0].size, 64);
    ASSERT_EQ(sub.constantBuffers[1].matrixParams.size(), 1u);
    EXPECT_EQ(sub.constantBuffers[1].matrixParams[0].rowCount, 3);
    ASSERT_EQ(sub.constantBufferBindings.size(), 1u);
    EXPECT_EQ(sub.constantBufferBindings[0].index, 1);
    ASSERT_EQ(sub.textureParams.size(), 1u);
    EXPECT_EQ(sub.textureParams[0].dim, 2);
    ASSERT_EQ(sub.bufferParams.size(), 1u);

    sub.SetKeywords({"FOO_ON", "BAR_ON"});
    EXPECT_EQ(sub.keywords.CountEnabled(), 2);
    EXPECT_TRUE(sub.keywords.IsEnabled(keywords::Create("FOO_ON")));
    sub.SetKeywords({"BAR_ON"});
    EXPECT_EQ(sub.keywords.CountEnabled(), 1);
}
} // namespace
