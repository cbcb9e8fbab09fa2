// The applied quality state: each setter against the engine setting it writes, the screen scale and
// the resolution it asks for, the default scale and densities, and the device snapshot's record.
#include "tests/game/platform/DeviceWorld.h"

#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/json/JsonReader.h"
#include "game/platform/Quality.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using Game::QualityManager;
using Game::ScreenUtl;
using ScriptRuntime::Ref;

class QualityTest : public DeviceWorld
{
protected:
    Ref<QualityManager> Manager()
    {
        const Ref<QualityManager> manager = QualityManager::get_instance();
        manager->screenSizeChanged += QualityManager::QualityEventHandler::From([this] { ++resized; });
        manager->shaderQualityChanged += QualityManager::QualityEventHandler::From([this] { ++shaderNotices; });
        manager->msaaLevelChanged += QualityManager::QualityEventHandler::From([this] { ++msaaNotices; });
        manager->textureScaleChanged += QualityManager::QualityEventHandler::From([this] { ++textureNotices; });
        return manager;
    }
    int resized = 0, shaderNotices = 0, msaaNotices = 0, textureNotices = 0;
};

TEST_F(QualityTest, ShaderQualityAppliesItsLodOnceAndNotifiesBeforeIt)
{
    const Ref<QualityManager> manager = Manager();
    EXPECT_EQ(3, manager->get_shaderQuality());
    struct Case
    {
        int quality, lod;
    };
    for (const Case c : {Case{0, 200}, Case{1, 250}, Case{2, 500}, Case{3, 1000}, Case{7, 1000}, Case{0, 200}})
    {
        manager->set_shaderQuality(c.quality);
        EXPECT_EQ(c.lod, Shader::GetGlobalMaximumShaderLOD()) << c.quality;
    }
    EXPECT_EQ(6, shaderNotices);
    manager->set_shaderQuality(0);
    EXPECT_EQ(6, shaderNotices) << "the same value twice notifies once";

    int lodSeen = -1;
    manager->shaderQualityChanged += QualityManager::QualityEventHandler::From([&] { lodSeen = Shader::GetGlobalMaximumShaderLOD(); });
    manager->set_shaderQuality(2);
    EXPECT_EQ(200, lodSeen) << "listeners hear the change before the LOD moves";
}

TEST_F(QualityTest, TextureScaleAndMsaaReachTheEngineWhereThePlatformAllows)
{
    const Ref<QualityManager> manager = Manager();
    manager->set_textureScale(2);
    EXPECT_EQ(2, Texture::GetMasterTextureLimit());
    EXPECT_EQ(1, textureNotices);
    manager->set_textureScale(0);
    EXPECT_EQ(0, Texture::GetMasterTextureLimit());

    for (const int platform : {8, 11})
    {
        SetDevice(0, platform);
        quality->SetAntiAliasing(0);
        const int before = msaaNotices;
        manager->set_MSAALevel(manager->get_MSAALevel() == 4 ? 2 : 4);
        EXPECT_EQ(0, quality->GetCurrent().antiAliasing) << "platform " << platform;
        EXPECT_EQ(before + 1, msaaNotices) << "listeners still hear it on " << platform;
    }
    SetDevice(0, 13);
    manager->set_MSAALevel(8);
    EXPECT_EQ(8, quality->GetCurrent().antiAliasing);
}

TEST_F(QualityTest, ScreenScaleComparesTheRawValueAndCapturesTheNativeResolutionOnce)
{
    const Ref<QualityManager> manager = Manager();
    manager->allowResolutionChange = true;
    manager->ApplyScreenSize();
    EXPECT_FALSE(screen.SetRequestedResolution()) << "nothing before the native resolution is known";
    EXPECT_EQ(0, resized);

    manager->SetScreenScale(1.0f, true);
    EXPECT_EQ(1136, manager->get_originalResolution().width);
    EXPECT_EQ(640, manager->get_originalResolution().height);
    EXPECT_EQ(0, resized) << "the start-up scale changes nothing";
    EXPECT_FALSE(screen.SetRequestedResolution());

    manager->SetScreenScale(0.3f, true);
    EXPECT_FLOAT_EQ(0.5f, manager->get_screenScale());
    ASSERT_TRUE(screen.SetRequestedResolution());
    EXPECT_EQ(852, screen.width) << "568 x 320 lifted to 480 lines";
    EXPECT_EQ(480, screen.height);
    manager->SetScreenScale(0.3f, true);
    EXPECT_EQ(2, resized) << "the raw 0.3 differs from the stored 0.5: applied again";

    screen.SetResolutionImmediate(2000, 1000, true, 60);
    manager->SetScreenScale(1.0f, true);
    ASSERT_TRUE(screen.SetRequestedResolution());
    EXPECT_EQ(1136, screen.width) << "always from the first native resolution";

    manager->allowResolutionChange = false;
    manager->SetScreenScale(0.8f, true);
    EXPECT_FLOAT_EQ(0.8f, manager->get_screenScale());
    EXPECT_FLOAT_EQ(326.0f * 0.8f, manager->get_currentDPI());
    EXPECT_FALSE(screen.SetRequestedResolution());
    EXPECT_EQ(3, resized);
}

TEST_F(QualityTest, DefaultScaleAndDensities)
{
    struct Case
    {
        int platform;
        float dpi, scale, utlDpi;
    };
    for (const Case c : {Case{8, 326, 0.705521f, 326}, Case{11, 401, 0.573566f, 401}, Case{8, 0, 1.0f, 150},
                         Case{8, 200, 1.0f, 200}, Case{13, 326, 1.0f, 326}, Case{8, 1200, 230.0f / 1200, 150},
                         Case{8, 24, 1.0f, 150}, Case{8, -5, 1.0f, 150}})
    {
        SetDevice(0, c.platform);
        screen.dpi = c.dpi;
        EXPECT_NEAR(c.scale, QualityManager::CalculateDefaultScreenSize(), 1e-6) << c.platform << " at " << c.dpi;
        EXPECT_FLOAT_EQ(c.utlDpi, ScreenUtl::get_DPI()) << c.dpi;
    }
    screen.dpi = 1200;
    const Ref<QualityManager> manager = Manager();
    manager->SetScreenScale(0.5f, false);
    EXPECT_FLOAT_EQ(600.0f, manager->get_currentDPI()) << "the raw density";

    screen.dpi = 0;
    screen.SetResolutionImmediate(-3, 4, true, 60);
    EXPECT_NEAR(5.0f / 150.0f, ScreenUtl::CalcDiagonalScreenSize(), 1e-6);
}

TEST_F(QualityTest, SetToDefaultsLowersTheShaderQualityOnlyBelowLevel30)
{
    screen.dpi = 326;
    GetGraphicsCaps().shaderLevel = 30;
    const Ref<QualityManager> manager = Manager();
    manager->SetToDefaults();
    EXPECT_EQ(3, manager->get_shaderQuality());
    EXPECT_NEAR(0.705521f, manager->get_screenScale(), 1e-6);
    EXPECT_EQ(0, shaderNotices + resized);
    GetGraphicsCaps().shaderLevel = 20;
    manager->SetToDefaults();
    EXPECT_EQ(1, manager->get_shaderQuality());
    EXPECT_EQ(1, shaderNotices);
}

TEST_F(QualityTest, DeviceInfoWritesItsFieldsInOrderAndReadsBackWhatIsPresent)
{
    namespace K = Game::Protocol::Quality;
    const Ref<QualityManager> manager = Manager();
    ASSERT_TRUE(manager->deviceInfo);
    const Game::Json::Value saved = Game::JsonSerializable::Serialize(manager->deviceInfo.Get());
    std::vector<std::string> keys;
    for (int32_t i = 0; i < saved.AsDict()->get_Count(); ++i)
        keys.emplace_back(saved.AsDict()->KeyAt(i));
    const std::vector<std::string> expected = {
        K::kDeviceModel, K::kDeviceType, K::kDeviceName, K::kGraphicsDeviceId, K::kGraphicsDeviceName,
        K::kGraphicsDeviceVendor, K::kGraphicsDeviceVendorId, K::kGraphicsMemorySize, K::kGraphicsShaderLevel,
        K::kOperatingSystem, K::kProcessorType, K::kProcessorCount, K::kSystemMemorySize, K::kScreenSizeInches,
        K::kCompressionVariant, K::kOriginalResolution, K::kDefaultScreenScale, K::kGraphicsMultiThreaded,
        K::kNpotSupport, K::kSupportsRenderTextures, K::kSupportsRenderToCubemap, K::kGeneration, K::kSystemVersion,
    };
    EXPECT_EQ(expected, keys);
    EXPECT_EQ("iPhone7,2", manager->deviceInfo->deviceModel.ToUTF8());
    EXPECT_EQ("IPhonePlayer", manager->deviceInfo->platform.ToUTF8());

    const Ref<Game::DeviceInfo> copy = ScriptRuntime::New<Game::DeviceInfo>();
    copy->processorCount = 99;
    Game::JsonSerializable::Deserialize(copy.Get(), Game::Json::Read(R"({"deviceModel":"X","npotSupport":"Full"})"), 0);
    EXPECT_EQ("X", copy->deviceModel.ToUTF8());
    EXPECT_EQ(Game::NPOTSupport::Full, copy->npotSupport);
    EXPECT_EQ(99, copy->processorCount) << "absent keys keep their values";
    EXPECT_NE(std::string::npos, manager->deviceInfo->ToString().find("Device model: iPhone7,2"));
}
}
}
