#pragma once
// Adaptive quality: PerformanceManager builds a quality level at start from the device's memory
// and screen (the server's level overlaid), applies it to the engine and to every camera with a
// LODCamera, then watches the frame rate in windows and steps quality down or up with cool-downs.
// Level is the serializable quality record; DeviceProfile pairs it with a DeviceInfo.

#include "game/features/tutorial/TutorialCommand.h"
#include "game/platform/Quality.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ReravUveruv
{
class Camera;
}

namespace Game
{
class VignetteAndChromaticAberration;
class LensDirtiness;
class OffScreenParticleCamera;
class StencilCapture;
class Bloom;
class AlphaSortedGlobalFog;
class Fisheye;
class DistortionImageEffect;
class LODCamera;

enum class Factor : int32_t
{
    Full = 0,
    Half = 2,
    Quarter = 4,
    Eighth = 8,
};
enum class ShaderLevel : int32_t
{
    Lowest = 0,
    Low = 1,
    Medium = 2,
    High = 3,
};
enum class BundleVariantLevel : int32_t
{
    Lowest = 0,
    Low = 1,
    High = 2,
};
enum class AutoMode : int32_t
{
    Free = 0,
    PreferScreenScale = 1,
    Never = 2,
};
KORVO_SERIALIZED_ENUM(Factor, {"Full", Factor::Full}, {"Half", Factor::Half}, {"Quarter", Factor::Quarter}, {"Eighth", Factor::Eighth})
KORVO_SERIALIZED_ENUM(ShaderLevel, {"Lowest", ShaderLevel::Lowest}, {"Low", ShaderLevel::Low}, {"Medium", ShaderLevel::Medium},
                      {"High", ShaderLevel::High})
KORVO_SERIALIZED_ENUM(BundleVariantLevel, {"Lowest", BundleVariantLevel::Lowest}, {"Low", BundleVariantLevel::Low},
                      {"High", BundleVariantLevel::High})
KORVO_SERIALIZED_ENUM(AutoMode, {"Free", AutoMode::Free}, {"PreferScreenScale", AutoMode::PreferScreenScale}, {"Never", AutoMode::Never})

// One quality level (the adaptive manager's PerformanceManager.Level).
class Level final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(Level, ScriptingObject)
public:
    Level();

    int32_t version = 0;
    float screenScale = 1.0f;
    float lodBias = 1.0f;
    bool bloom = true;
    int32_t bloomIterations = 4;
    bool vignette = true;
    bool vignetteBlur = true;
    bool offScreenParticles = true;
    Factor offScreenFactor = Factor::Quarter;
    bool fog = true;
    ShaderLevel shaderQuality = ShaderLevel::Medium;
    BundleVariantLevel bundleVariant = BundleVariantLevel::Lowest;
    bool distortion = true;
    bool flotsam = true;
    ScriptRuntime::String compressionVariant;
    AutoMode autoMode = AutoMode::Free;
    float fps = 0;

    // Saving stamps the version and the last measured rate, and lifts a scale below 0.7 to 0.7
    // when that rate is above 30.
    void Serialize(IStreamSerializer& stream) override;
    // Every effect off, shader quality 0, LOD bias 1.
    void Strip();
};

class DeviceProfile final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(DeviceProfile, ScriptingObject)
public:
    ScriptRuntime::Ref<DeviceInfo> device;
    ScriptRuntime::Ref<Level> level;
    void Serialize(IStreamSerializer& stream) override;
};

class PerformanceManager final : public SingletonViroZizuvadez<PerformanceManager, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(PerformanceManager, ReravUveruv::ViroZizuvadez)
public:
    std::vector<ScriptRuntime::Ref<LODCamera>> cameras;
    AutoMode autoMode = AutoMode::Free;
    float fps = 0;
    int32_t windowFrames = 0;
    float windowSize = 30;
    float windowTime = 0;
    int32_t slowWindows = 0;
    int32_t fastWindows = 0;
    float cooldown = 2.0f;
    int64_t lastTotalMemory = 0;
    int32_t lastCollectionFrame = 0;
    float framesBetweenCollections = 0;

    // The current level; the first read builds the start-up level.
    static ScriptRuntime::Ref<Level> get_currentLevel();
    static void set_currentLevel(ScriptRuntime::Ref<Level> level);
    static void Init();
    static bool get_IsLowMemory();
    // Set while a battle scene runs (the battle camera saves, sets and restores it).
    static bool get_inBattle() { return s_InBattle; }
    static void set_inBattle(bool value) { s_InBattle = value; }
    static inline bool s_InBattle = false;

    void Start();
    void OnEnable();
    void Update();
    // Null applies the current level.
    void ApplyLevel(ScriptRuntime::Ref<Level> level, bool applyScreenScale, bool applyVariant);
    void CaptureLevel(const ScriptRuntime::Ref<Level>& target);
    void ReduceLevel();
    void IncreaseLevel();
    bool ReduceOffScreen();
    bool IncreaseOffScreen();
    bool ReduceShader();
    bool IncreaseShader();
    void RegisterCamera(const ScriptRuntime::Ref<LODCamera>& camera);
    void UnregisterCamera(const ScriptRuntime::Ref<LODCamera>& camera);
    void ReceivedMemoryWarning();

private:
    void SlowStep();
    // Applies after a ladder step; false when no step applied.
    bool Ladder(bool down);
};

// On a camera's object: finds its effects when it wakes and takes each applied level while enabled.
class LODCamera final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(LODCamera, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<VignetteAndChromaticAberration> vignette;
    ScriptRuntime::Ref<LensDirtiness> lensDirtiness;
    ScriptRuntime::Ref<OffScreenParticleCamera> offScreenParticles;
    ScriptRuntime::Ref<StencilCapture> stencilCapture;
    ScriptRuntime::Ref<Bloom> bloom;
    ScriptRuntime::Ref<AlphaSortedGlobalFog> fog;
    ScriptRuntime::Ref<ReravUveruv::Camera> camera;
    ScriptRuntime::Ref<Fisheye> fisheye;
    ScriptRuntime::Ref<DistortionImageEffect> distortion;

    void Awake();
    void OnEnable();
    void OnDisable();
    void Apply(const ScriptRuntime::Ref<Level>& level);
};

// A tutorial step that reports the frame rate to analytics and, when asked, the device and the
// current level to the game server (not waiting for the answer).
class SendPerformanceDataCommand final : public TutorialCommand
{
    KORVO_SCRIPT_CLASS(SendPerformanceDataCommand, TutorialCommand)
public:
    SendPerformanceDataCommand();
    bool send = false;
    ScriptRuntime::String label;

    void Serialize(IStreamSerializer& stream) override;
    void Execute(Done done) override;
    // The report's form, in order: pairs of field name and value.
    static std::vector<std::pair<std::string, ScriptRuntime::String>> ReportFields();
};

void RegisterPerformanceClasses(ScriptRuntime::ImageBuilder& image);
}
