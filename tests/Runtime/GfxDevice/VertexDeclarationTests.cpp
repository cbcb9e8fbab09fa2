#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

class VertexDeclarations : public GfxDeviceTestFixture
{
};

TEST_F(VertexDeclarations, BindingWithoutATargetOnlyMarksTheChannelRead)
{
    ChannelAssigns assigns;
    EXPECT_EQ(assigns.GetTargetMap(), 0u);
    EXPECT_EQ(assigns.GetSourceMap(), 0u);
    assigns.Bind(kShaderChannelTexCoord0, kVertexCompNone);
    EXPECT_EQ(assigns.GetTargetMap(), 0u);
    EXPECT_EQ(assigns.GetSourceMap(), 1u << kShaderChannelTexCoord0);
    assigns.Bind(kShaderChannelNormal, kVertexCompNormal);
    EXPECT_EQ(assigns.GetTargetMap(), 1u << kVertexCompNormal);
    EXPECT_EQ(assigns.GetSourceForTarget(kVertexCompNormal), kShaderChannelNormal);
    EXPECT_EQ(assigns.GetSourceForTarget(kVertexCompVertex), kShaderChannelNone);
    ChannelAssigns copy = assigns;
    EXPECT_EQ(copy, assigns);
    copy.Unbind(kVertexCompNormal);
    EXPECT_NE(copy, assigns);
}

TEST_F(VertexDeclarations, ChannelNamesAreMatchedWithoutCase)
{
    struct Case
    {
        const char* name;
        ShaderChannel channel;
    } cases[] = {{"TexCoord1", kShaderChannelTexCoord1}, {"texcoord1", kShaderChannelTexCoord1},
                 {"VERTEX", kShaderChannelVertex},      {"tangent", kShaderChannelTangent},
                 {"TexCoord4", kShaderChannelNone},     {"", kShaderChannelNone}};
    for (const Case& c : cases)
        EXPECT_EQ(GetShaderChannelFromName(c.name), c.channel) << c.name;
}

TEST_F(VertexDeclarations, EqualLayoutsShareOneDeclaration)
{
    RecordingGfxDevice device;
    VertexChannelsInfo a = {};
    a.channels[kShaderChannelVertex] = {0, 0, 0, 3};
    a.channels[kShaderChannelNormal] = {0, 12, 0, 3};
    VertexChannelsInfo b = a;
    VertexChannelsInfo c = a;
    c.channels[kShaderChannelColor] = {0, 24, 2, 4};
    VertexDeclaration* first = device.GetVertexDeclaration(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(device.GetVertexDeclaration(b), first);
    EXPECT_NE(device.GetVertexDeclaration(c), first);
    EXPECT_EQ(device.DeclarationCount(), 2u);
    EXPECT_TRUE(a < c || c < a);
    EXPECT_FALSE(a < b || b < a);
}
