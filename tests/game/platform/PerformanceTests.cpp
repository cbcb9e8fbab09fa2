// Adaptive quality: the start-up level by memory and screen with the server's overlay, applying a
// level to the engine, the cameras and the flotsam field, the frame-rate watch and its steps, the
// effect ladders, and the level's saved record.
#include "tests/game/platform/DeviceWorld.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/features/map/Flotsam.h"
#include "game/features/map/Map.h"
#include "game/platform/OutsideServices.h"
#include "game/platform/Performance.h"
#include "game/presentation/ImageEffects.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/RenderTexture.h"
#include "Runtime/Shaders/Shader.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_CameraRegistered = (RegisterClass_Camera(), true);

class PerformanceTest : public DeviceWorld
{
protected:
    void SetUp() override
    {
        DeviceWorld::SetUp();
        (void)s_CameraRegistered;
        SetDevice(2048);
        Phone();
    }
    // A 4.7-inch phone (1334 x 750 at 326 dpi), a 9.7-inch tablet (2048 x 1536 at 264 dpi).
    void Phone()
    {
        screen.SetResolutionImmediate(1334, 750, true, 60);
        screen.dpi = 326;
    }
    void Tablet()
    {
        screen.SetResolutionImmediate(2048, 1536, true, 60);
        screen.dpi = 264;
    }
    // The manager started and past its first pause.
    Ref<PerformanceManager> Started()
    {
        const Ref<PerformanceManager> manager = PerformanceManager::get_instance();
        FrameOf(0.02);
        manager->OnEnable();
        manager->cooldown = 0;
        return manager;
    }
    // One window of 31 frames over the seconds.
    void Window(double seconds)
    {
        for (int i = 0; i < 31; ++i)
            FrameOf(seconds / 31);
    }
    static Ref<Level> Current() { return PerformanceManager::get_currentLevel(); }
    static void Raise(Level& level)
    {
        level.bloom = level.vignette = level.vignetteBlur = level.offScreenParticles = level.fog = level.distortion = level.flotsam = true;
        level.shaderQuality = ShaderLevel::Medium;
        level.offScreenFactor = Factor::Quarter;
        level.bloomIterations = 4;
        level.bundleVariant = BundleVariantLevel::High;
    }
};

TEST_F(PerformanceTest, StartUpTiersAndVariantsByMemoryAndDiagonal)
{
    struct Case
    {
        int memory;
        bool tablet;
        int tier; // by the effects it leaves
        BundleVariantLevel variant;
    };
    const Case cases[] = {
        {699, false, 0, BundleVariantLevel::Lowest}, {699, true, 0, BundleVariantLevel::Lowest},
        {700, false, 1, BundleVariantLevel::Lowest}, {700, true, 1, BundleVariantLevel::Lowest},
        {1199, true, 1, BundleVariantLevel::Low},    {1200, false, 2, BundleVariantLevel::Low},
        {1200, true, 2, BundleVariantLevel::High},
    };
    for (const Case& c : cases)
    {
        SetDevice(c.memory);
        c.tablet ? Tablet() : Phone();
        PerformanceManager::Init();
        const Level& level = *Current();
        const std::string where = std::to_string(c.memory) + (c.tablet ? " MB tablet" : " MB phone");
        EXPECT_EQ(c.variant, level.bundleVariant) << where;
        EXPECT_EQ(c.tier == 0 ? ShaderLevel::Lowest : c.tier == 1 ? ShaderLevel::Low : ShaderLevel::Medium, level.shaderQuality) << where;
        EXPECT_EQ(c.tier == 2, level.bloom && level.vignette) << where;
        EXPECT_EQ(c.tier > 0, level.fog && level.offScreenParticles && level.flotsam) << where;
        EXPECT_EQ(c.tier == 1 ? Factor::Eighth : Factor::Quarter, level.offScreenFactor) << where;
        EXPECT_FALSE(level.vignetteBlur) << where;
        EXPECT_NEAR(c.tablet ? 230.0f / 264 : 230.0f / 326, level.screenScale, 1e-6) << where;
    }
    SetDevice(2048, 8, "iPad3,1");
    Tablet();
    PerformanceManager::Init();
    EXPECT_EQ(BundleVariantLevel::Lowest, Current()->bundleVariant) << "the third-generation iPad";
    EXPECT_TRUE(PerformanceManager::get_IsLowMemory() == false);
    SetDevice(699);
    EXPECT_TRUE(PerformanceManager::get_IsLowMemory());
}

TEST_F(PerformanceTest, TheServerLevelOverlaysOnlyItsFieldsAndKeepsABadOneAsItWas)
{
    PerformanceManager::Init();
    const Json::Value plain = JsonSerializable::Serialize(Current().Get());
    NetMsg::ApplyResponse(Json::Read(R"({"action":"create","config":{"id":1,"quality_level":{"screenScale":0.75}}})"), nullptr);
    PerformanceManager::Init();
    EXPECT_FLOAT_EQ(0.75f, Current()->screenScale);
    Json::Value overlaid = JsonSerializable::Serialize(Current().Get());
    overlaid.AsDict()->set_Item("screenScale", plain.AsDict()->get_Item("screenScale"));
    EXPECT_EQ(Json::Write(plain), Json::Write(overlaid)) << "nothing else moved";

    NetMsg::ApplyResponse(
        Json::Read(R"({"action":"update","config":{"id":1,"quality_level":{"shaderQuality":"Ultra","offScreenFactor":8,"autoMode":"Never"}}})"),
        nullptr);
    PerformanceManager::Init();
    EXPECT_EQ(ShaderLevel::Medium, Current()->shaderQuality) << "an unknown name leaves the field";
    EXPECT_EQ(Factor::Eighth, Current()->offScreenFactor) << "numbers are accepted";
    EXPECT_EQ(AutoMode::Never, Current()->autoMode);
    EXPECT_GE(log->TakeAll(0), 1);
}

TEST_F(PerformanceTest, ApplyingPushesTheLevelToTheEngineCamerasAndFlotsam)
{
    const Ref<ReravUveruv::GameObject> eye = ReravUveruv::GameObject::New(String("Eye"));
    const Ref<ReravUveruv::Camera> camera = eye->AddComponent<ReravUveruv::Camera>();
    const Ref<VignetteAndChromaticAberration> vignette = eye->AddComponent<VignetteAndChromaticAberration>();
    const Ref<LensDirtiness> dirt = eye->AddComponent<LensDirtiness>();
    const Ref<Bloom> bloom = eye->AddComponent<Bloom>();
    const Ref<OffScreenParticleCamera> particles = eye->AddComponent<OffScreenParticleCamera>();
    const Ref<AlphaSortedGlobalFog> fog = eye->AddComponent<AlphaSortedGlobalFog>();
    const Ref<Fisheye> fisheye = eye->AddComponent<Fisheye>();
    const Ref<DistortionImageEffect> distortion = eye->AddComponent<DistortionImageEffect>();
    const Ref<StencilCapture> stencil = eye->AddComponent<StencilCapture>();
    const Ref<FlotsamDescriptor> flotsam = ReravUveruv::GameObject::New(String("Flotsam"))->AddComponent<FlotsamDescriptor>();
    const Ref<LODCamera> lod = eye->AddComponent<LODCamera>();
    const Ref<PerformanceManager> manager = PerformanceManager::get_instance();
    ASSERT_EQ(1u, manager->cameras.size());

    const Ref<Level> level = ScriptRuntime::New<Level>();
    Raise(*level);
    level->bloom = false;
    level->offScreenFactor = Factor::Half;
    level->vignetteBlur = true;
    level->lodBias = 3.0f;
    level->flotsam = false;
    level->screenScale = 0.75f;
    manager->ApplyLevel(level, true, true);
    EXPECT_EQ(2, AssetBundleManager::get_variantLevel());
    EXPECT_TRUE(vignette->get_enabled());
    EXPECT_FLOAT_EQ(0.5f, vignette->blur);
    EXPECT_FALSE(dirt->get_enabled());
    EXPECT_FALSE(stencil->get_enabled());
    EXPECT_FALSE(bloom->get_enabled());
    EXPECT_EQ(2, particles->factor);
    EXPECT_TRUE(particles->get_enabled() && fog->get_enabled() && fisheye->get_enabled() && distortion->get_enabled());
    EXPECT_EQ(ReravUveruv::DepthTextureMode::Depth, camera->get_depthTextureMode());
    EXPECT_FLOAT_EQ(1.0f, ReravUveruv::QualitySettings::get_lodBias()) << "clamped to [0, 1]";
    EXPECT_EQ(500, Shader::GetGlobalMaximumShaderLOD());
    EXPECT_FLOAT_EQ(0.75f, QualityManager::get_instance()->get_screenScale());
    EXPECT_FALSE(flotsam->get_gameObject()->get_activeSelf());

    // Exactly 700 MB: variant 0, so applying strips the level itself.
    SetDevice(700);
    PerformanceManager::Init();
    manager->ApplyLevel(nullptr, true, true);
    const Level& stripped = *Current();
    EXPECT_FALSE(stripped.fog || stripped.distortion || stripped.flotsam || stripped.bloom || stripped.offScreenParticles ||
                 stripped.vignette || stripped.vignetteBlur);
    EXPECT_EQ(ShaderLevel::Lowest, stripped.shaderQuality);
    EXPECT_EQ(200, Shader::GetGlobalMaximumShaderLOD());
    EXPECT_FALSE(vignette->get_enabled() || particles->get_enabled() || fog->get_enabled() || fisheye->get_enabled() ||
                 distortion->get_enabled());
    EXPECT_EQ(ReravUveruv::DepthTextureMode::None, camera->get_depthTextureMode());

    // A camera destroyed from the scene is gone from the list; the apply goes on without it.
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(eye.Get()));
    EXPECT_TRUE(manager->cameras.empty());
    manager->ApplyLevel(nullptr, false, false);
}

TEST_F(PerformanceTest, SlowWindowsStepTheScaleByTheirRate)
{
    struct Case
    {
        double seconds;
        float scale; // after four windows at 326 dpi
    };
    for (const Case c : {Case{1.55, 0.95f}, Case{2.6, 0.90f}, Case{3.875, 0.85f}})
    {
        const Ref<PerformanceManager> manager = Started();
        Current()->screenScale = 1.0f;
        manager->ApplyLevel(nullptr, true, false);
        for (int w = 0; w < 3; ++w)
            Window(c.seconds);
        EXPECT_EQ(3, manager->slowWindows);
        Window(c.seconds);
        EXPECT_NEAR(31.0 / c.seconds, manager->fps, 0.01);
        EXPECT_NEAR(c.scale, Current()->screenScale, 1e-5) << c.seconds;
        EXPECT_EQ(0, manager->slowWindows);
        EXPECT_FLOAT_EQ(1.0f, manager->cooldown);
    }
}

TEST_F(PerformanceTest, MiddleRatesKeepTheSlowCountAndNeverModeChangesNothing)
{
    const Ref<PerformanceManager> manager = Started();
    Current()->screenScale = 1.0f;
    Window(1.55);
    Window(31.0 / 26);
    Window(1.55);
    EXPECT_EQ(2, manager->slowWindows) << "26 fps does not reset it";
    Window(31.0 / 26);
    Window(1.55);
    EXPECT_FLOAT_EQ(1.0f, Current()->screenScale);
    Window(31.0 / 26);
    Window(1.55);
    EXPECT_NEAR(0.95f, Current()->screenScale, 1e-5) << "the fourth slow window triggers";

    manager->autoMode = AutoMode::Never;
    manager->cooldown = 0;
    for (int w = 0; w < 6; ++w)
        Window(1.55);
    EXPECT_EQ(6, manager->slowWindows);
    EXPECT_NEAR(0.95f, Current()->screenScale, 1e-5);
    manager->OnEnable();
    EXPECT_EQ(0, manager->slowWindows);
    EXPECT_FLOAT_EQ(2.0f, manager->cooldown);
}

TEST_F(PerformanceTest, FastWindowsRaiseTheScaleOrClimbTheLadder)
{
    const Ref<PerformanceManager> manager = Started();
    Raise(*Current());
    Current()->screenScale = 0.7f;
    manager->ApplyLevel(nullptr, true, true);
    for (int w = 0; w < 4; ++w)
        Window(0.5); // 62 fps
    EXPECT_NEAR(0.8f, Current()->screenScale, 1e-5) << "fog and particles on at 0.7: the scale goes up";
    EXPECT_FLOAT_EQ(1.0f, manager->cooldown);

    manager->cooldown = 0;
    Current()->screenScale = 1.0f;
    Current()->vignetteBlur = false;
    manager->ApplyLevel(nullptr, true, false);
    for (int w = 0; w < 4; ++w)
        Window(0.5);
    EXPECT_TRUE(Current()->vignetteBlur) << "at full scale the ladder climbs";

    manager->cooldown = 0;
    manager->autoMode = AutoMode::PreferScreenScale;
    Current()->vignetteBlur = false;
    for (int w = 0; w < 4; ++w)
        Window(0.5);
    EXPECT_FALSE(Current()->vignetteBlur) << "preferring the scale: no climb at full scale";
}

TEST_F(PerformanceTest, AMemoryWarningReportsTheCaptainsLocation)
{
    const Ref<PerformanceManager> manager = Started();
    PutOnTheMap("Sol", 0, 0, "Earth");
    const Ref<Account> account = FileAccount();
    ASSERT_TRUE(account->character);
    account->character->location = ScriptRuntime::New<Location>();
    account->character->location->system = String("Sol");
    account->character->location->place = String("Earth");
    const size_t before = PendingCustomEvents().size();
    manager->ReceivedMemoryWarning();
    ASSERT_EQ(before + 1, PendingCustomEvents().size());
    EXPECT_EQ(Protocol::Performance::kMemoryWarningCategory, PendingCustomEvents().back().category);
    EXPECT_EQ("Sol/Earth", PendingCustomEvents().back().value);
}

TEST_F(PerformanceTest, LowDensityDropsEffectsFirstUnlessTheScaleIsPreferred)
{
    screen.dpi = 132;
    const Ref<PerformanceManager> manager = Started();
    Raise(*Current());
    Current()->screenScale = 1.0f;
    manager->ApplyLevel(nullptr, true, true);
    for (int w = 0; w < 4; ++w)
        Window(1.55);
    EXPECT_EQ(2, Current()->bloomIterations) << "the first rung went";
    EXPECT_FLOAT_EQ(1.0f, Current()->screenScale);

    manager->autoMode = AutoMode::PreferScreenScale;
    manager->cooldown = 0;
    for (int w = 0; w < 4; ++w)
        Window(1.55);
    EXPECT_TRUE(Current()->vignetteBlur) << "nothing at 1.0 scale and low density";
}

TEST_F(PerformanceTest, TheLaddersRunFromFullyRaisedToStrippedAndBack)
{
    const Ref<PerformanceManager> manager = Started();
    AssetBundleManager::set_variantLevel(2);
    Level& level = *Current();
    Raise(level);
    int notices = 0;
    QualityManager::get_instance()->shaderQualityChanged += QualityManager::QualityEventHandler::From([&] { ++notices; });
    manager->ApplyLevel(nullptr, false, false);
    const int before = notices;
    manager->IncreaseLevel();
    EXPECT_EQ(before, notices) << "fully raised: nothing applied";

    int steps = 0;
    for (; steps < 20; ++steps)
    {
        const std::string was = Json::Write(JsonSerializable::Serialize(&level));
        manager->ReduceLevel();
        if (Json::Write(JsonSerializable::Serialize(&level)) == was)
            break;
    }
    EXPECT_EQ(10, steps);
    EXPECT_FALSE(level.bloom || level.vignette || level.fog || level.offScreenParticles || level.distortion || level.flotsam);
    EXPECT_EQ(ShaderLevel::Low, level.shaderQuality) << "the climb down stops at 1";
    EXPECT_EQ(Factor::Eighth, level.offScreenFactor);

    for (steps = 0; steps < 20; ++steps)
    {
        const std::string was = Json::Write(JsonSerializable::Serialize(&level));
        manager->IncreaseLevel();
        if (Json::Write(JsonSerializable::Serialize(&level)) == was)
            break;
    }
    EXPECT_EQ(10, steps);
    EXPECT_TRUE(level.bloom && level.vignette && level.vignetteBlur && level.fog && level.offScreenParticles && level.distortion);
    EXPECT_EQ(ShaderLevel::Medium, level.shaderQuality);
    EXPECT_EQ(Factor::Quarter, level.offScreenFactor);
    EXPECT_EQ(4, level.bloomIterations);

    AssetBundleManager::set_variantLevel(0);
    level.bloomIterations = 4;
    manager->ReduceLevel();
    EXPECT_EQ(4, level.bloomIterations) << "variant 0: no step";

    level.shaderQuality = ShaderLevel::Low;
    manager->cooldown = 0;
    EXPECT_TRUE(manager->ReduceShader());
    EXPECT_FLOAT_EQ(3.0f, manager->cooldown) << "a step into 0";
    EXPECT_FALSE(manager->ReduceShader());
    manager->cooldown = 0;
    EXPECT_TRUE(manager->IncreaseShader());
    EXPECT_FLOAT_EQ(3.0f, manager->cooldown) << "a step out of 0";
    level.offScreenFactor = Factor::Full;
    EXPECT_FALSE(manager->IncreaseOffScreen());
    EXPECT_TRUE(manager->ReduceOffScreen());
    EXPECT_EQ(Factor::Half, level.offScreenFactor);
}

TEST_F(PerformanceTest, SavingLiftsALowScaleAtAGoodRateAndOldRecordsGainDistortion)
{
    const Ref<PerformanceManager> manager = Started();
    manager->fps = 40;
    const Ref<Level> level = ScriptRuntime::New<Level>();
    level->screenScale = 0.6f;
    const Json::Value saved = JsonSerializable::Serialize(level.Get());
    EXPECT_FLOAT_EQ(0.7f, level->screenScale);
    EXPECT_FLOAT_EQ(0.7f, float(saved.AsDict()->get_Item("screenScale").NumberAsDouble()));
    EXPECT_EQ(1, saved.AsDict()->get_Item("version").NumberAsInt64());
    EXPECT_FLOAT_EQ(40.0f, float(saved.AsDict()->get_Item("fps").NumberAsDouble()));
    EXPECT_TRUE(saved.AsDict()->ContainsKey("compressionVariant"));

    const Ref<Level> old = ScriptRuntime::New<Level>();
    old->distortion = false;
    JsonSerializable::Deserialize(old.Get(), Json::Read(R"({"version":0,"vignette":true,"compressionVariant":"x"})"), 0);
    EXPECT_TRUE(old->distortion) << "one switch for both in old records";
    EXPECT_EQ("", old->compressionVariant.ToUTF8()) << "the name is read only with its switch";
    const Ref<Level> newer = ScriptRuntime::New<Level>();
    newer->distortion = false;
    JsonSerializable::Deserialize(newer.Get(), Json::Read(R"({"version":1,"vignette":true})"), 0);
    EXPECT_FALSE(newer->distortion);
}
}
}
