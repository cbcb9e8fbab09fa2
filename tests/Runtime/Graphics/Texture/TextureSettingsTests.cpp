#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "tests/Shared/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace texsettingstests
{
class TextureSettingsApply : public GfxDeviceTestFixture
{
protected:
    ~TextureSettingsApply() override { TextureSettings::SetAnisoLimits(1, 16); }
    // The anisotropy level the device receives for the settings.
    int AppliedAniso(const TextureSettings& s)
    {
        device.Log().Clear();
        s.Apply(device, 5, kTexDim2D, true, 0, 2, false);
        const std::string args = device.Log().Calls().at(0).args;
        // texture, dim, filter, wrap, aniso, ...
        size_t p = 0;
        for (int i = 0; i < 4; ++i)
            p = args.find(", ", p) + 2;
        return std::stoi(args.substr(p));
    }
    RecordingGfxDevice device;
};

TEST_F(TextureSettingsApply, AnisoIsClampedToTheLimitsAndPointFilterGetsOne)
{
    struct Case
    {
        int minAniso, maxAniso, filter, aniso, expected;
    };
    const Case cases[] = {
        {1, 1, kTexFilterBilinear, 8, 1},    // disabled
        {9, 16, kTexFilterBilinear, 2, 9},   // forced
        {1, 16, kTexFilterTrilinear, 20, 16}, // enabled
        {9, 16, kTexFilterNearest, 8, 1},    // point filter
        {9, 16, kTexFilterBilinear, 0, 1},   // level 0
    };
    for (const Case& c : cases)
    {
        TextureSettings::SetAnisoLimits(c.minAniso, c.maxAniso);
        TextureSettings s;
        s.m_FilterMode = c.filter;
        s.m_Aniso = c.aniso;
        EXPECT_EQ(AppliedAniso(s), c.expected) << c.minAniso << ".." << c.maxAniso << " aniso " << c.aniso;
    }
}

TEST_F(TextureSettingsApply, OutOfRangeLimitsLogAndStay)
{
    TextureSettings::SetAnisoLimits(0, 17);
    int mn = 0, mx = 0;
    TextureSettings::GetAnisoLimits(mn, mx);
    EXPECT_EQ(mn, 0);
    EXPECT_EQ(mx, 17);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"gUserMinAniso < 1", "gUserMaxAniso > 16"}));
}

TEST_F(TextureSettingsApply, RepeatGoesOutAsClampOnlyForForcedNPOT2DOnRestrictedDevice)
{
    TextureSettings s;
    s.m_WrapMode = kTexWrapRepeat;
    struct Case
    {
        int npot;
        TextureDimension dim;
        bool force;
        int expectedWrap;
    };
    const Case cases[] = {{1, kTexDim2D, true, 1}, {0, kTexDim2D, true, 1}, {2, kTexDim2D, true, 0},
                          {1, kTexDim2D, false, 0}, {1, kTexDim3D, true, 0}};
    for (const Case& c : cases)
    {
        GetGraphicsCaps().npotTextures = c.npot;
        device.Log().Clear();
        s.Apply(device, 3, c.dim, false, 1, 2, c.force);
        ASSERT_EQ(device.Log().Size(), 1u);
        EXPECT_EQ(device.Log().Calls()[0].args,
                  "3, " + std::to_string(int(c.dim)) + ", 1, " + std::to_string(c.expectedWrap) + ", 1, 0, false, 1, 2");
    }
}

TEST(TextureSettings, CheckConsistencyClampsFilterAndWrap)
{
    TextureSettings s;
    s.m_FilterMode = 7;
    s.m_WrapMode = -3;
    s.m_Aniso = 99;
    s.CheckConsistency();
    EXPECT_EQ(s.m_FilterMode, 2);
    EXPECT_EQ(s.m_WrapMode, 0);
    EXPECT_EQ(s.m_Aniso, 99);
    s.m_FilterMode = -1;
    s.m_WrapMode = 4;
    s.CheckConsistency();
    EXPECT_EQ(s.m_FilterMode, 0);
    EXPECT_EQ(s.m_WrapMode, 1);
}

TEST(TextureSettings, TransfersFilterAnisoBiasWrapInOrder)
{
    TextureSettings s;
    s.m_FilterMode = 2;
    s.m_Aniso = 4;
    s.m_MipBias = -0.5f;
    s.m_WrapMode = 1;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter cacher(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection()).InitWrite(cacher);
    writer.Transfer(s, "m_TextureSettings");
    writer.GetCachedWriter().CompleteWriting();
    ASSERT_EQ(bytes.size(), 16u);
    int32_t words[4];
    std::memcpy(words, bytes.data(), 16);
    float bias;
    std::memcpy(&bias, &words[2], 4);
    EXPECT_EQ(words[0], 2);
    EXPECT_EQ(words[1], 4);
    EXPECT_EQ(bias, -0.5f);
    EXPECT_EQ(words[3], 1);

    TextureSettings back;
    MemoryCacheReader readCacher(bytes);
    StreamedBinaryRead<false> reader(0);
    reader.GetCachedReader().InitRead(readCacher, 0, bytes.size());
    reader.Transfer(back, "m_TextureSettings");
    EXPECT_EQ(back.m_FilterMode, 2);
    EXPECT_EQ(back.m_Aniso, 4);
    EXPECT_EQ(back.m_MipBias, -0.5f);
    EXPECT_EQ(back.m_WrapMode, 1);
}
} // namespace texsettingstests
