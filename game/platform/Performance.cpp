#include "game/platform/Performance.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/map/Flotsam.h"
#include "game/features/map/Map.h"
#include "game/platform/CustomEvent.h"
#include "game/presentation/ImageEffects.h"
#include "game/presentation/Presentation.h"
#include "game/presentation/SpaceCamera.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/RenderTexture.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace LevelKeys = Protocol::Performance;

namespace
{
Ref<Level>& CurrentLevel()
{
    static Ref<Level> s_Level;
    return s_Level;
}
[[maybe_unused]] const bool s_LevelReset =
    (ScriptRuntime::RegisterResetHook("PerformanceManager.currentLevel", [] { CurrentLevel() = nullptr; }), true);

int32_t MemoryMB() { return ReravUveruv::SystemInfo::get_systemMemorySize(); }

template <class T>
bool Exists(const Ref<T>& component)
{
    return component && ReravUveruv::Object::IsNativeObjectAlive(component.Get());
}
}

// [SECTION] Level
Level::Level() : compressionVariant(QualityManager::GetAndroidCompressionVariant()) {}

void Level::Strip()
{
    fog = distortion = flotsam = bloom = offScreenParticles = vignette = vignetteBlur = false;
    shaderQuality = ShaderLevel::Lowest;
    lodBias = 1.0f;
}

void Level::Serialize(IStreamSerializer& stream)
{
    const bool saving = stream.isSaving();
    if (saving)
    {
        version = 1;
        fps = PerformanceManager::get_exists() ? PerformanceManager::get_instance()->fps : 0.0f;
        if (fps > 30.0f && screenScale < 0.7f)
            screenScale = 0.7f;
    }
    const bool hadDistortion = stream.isLoading() && stream.HasKey(LevelKeys::kDistortion);
    stream.Serialize(LevelKeys::kVersion, version);
    stream.Serialize(LevelKeys::kScreenScale, screenScale);
    stream.Serialize(LevelKeys::kLodBias, lodBias);
    stream.Serialize(LevelKeys::kBloom, bloom);
    stream.Serialize(LevelKeys::kBloomIterations, bloomIterations);
    stream.Serialize(LevelKeys::kVignette, vignette);
    stream.Serialize(LevelKeys::kVignetteBlur, vignetteBlur);
    stream.Serialize(LevelKeys::kDistortion, distortion);
    stream.Serialize(LevelKeys::kOffScreenParticles, offScreenParticles);
    ISerializableExtension::SerializeEnum(stream, LevelKeys::kOffScreenFactor, offScreenFactor);
    stream.Serialize(LevelKeys::kFog, fog);
    ISerializableExtension::SerializeEnum(stream, LevelKeys::kShaderQuality, shaderQuality);
    ISerializableExtension::SerializeEnum(stream, LevelKeys::kBundleVariant, bundleVariant);
    stream.Serialize(LevelKeys::kFlotsam, flotsam);
    bool hasVariant = false;
    stream.Serialize(LevelKeys::kHasCompressionVariant, hasVariant);
    if (hasVariant || saving)
        stream.Serialize(LevelKeys::kCompressionVariant, compressionVariant);
    ISerializableExtension::SerializeEnum(stream, LevelKeys::kAutoMode, autoMode);
    stream.Serialize(LevelKeys::kFps, fps);
    if (saving)
    {
        const Ref<QualityManager> quality = QualityManager::get_instance();
        const ReravUveruv::Resolution native = quality ? quality->get_originalResolution() : ReravUveruv::Resolution{};
        ReravUveruv::Vector2 nativeSize{float(native.width), float(native.height)};
        ReravUveruv::Vector2 screenSize{float(ReravUveruv::Screen::get_width()), float(ReravUveruv::Screen::get_height())};
        stream.Serialize(LevelKeys::kNativeResolution, nativeSize);
        stream.Serialize(LevelKeys::kScreenSize, screenSize);
    }
    if (stream.isLoading() && version <= 0 && !hadDistortion)
        distortion = vignette;
}

void DeviceProfile::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(LevelKeys::kProfileDevice, device);
    stream.Serialize(LevelKeys::kProfileLevel, level);
}

// [SECTION] Start-up level
Ref<Level> PerformanceManager::get_currentLevel()
{
    if (!CurrentLevel())
        Init();
    return CurrentLevel();
}

void PerformanceManager::set_currentLevel(Ref<Level> level) { CurrentLevel() = level; }

bool PerformanceManager::get_IsLowMemory() { return MemoryMB() < 700; }

void PerformanceManager::Init()
{
    const Ref<Level> level = ScriptRuntime::New<Level>();
    CurrentLevel() = level;
    const int32_t memory = MemoryMB();
    const int32_t tier = memory < 700 ? 0 : memory < 1200 ? 1 : 2;
    if (tier == 0)
    {
        level->vignetteBlur = level->vignette = level->flotsam = level->bloom = false;
        level->offScreenParticles = level->fog = level->distortion = false;
        level->shaderQuality = ShaderLevel::Lowest;
        level->lodBias = 1.0f;
    }
    else if (tier == 1)
    {
        level->vignetteBlur = level->vignette = level->bloom = level->distortion = false;
        level->offScreenFactor = Factor::Eighth;
        level->shaderQuality = ShaderLevel::Low;
    }
    else
    {
        level->vignetteBlur = false;
        level->vignette = level->bloom = true;
        level->bloomIterations = 4;
        level->offScreenFactor = Factor::Quarter;
        level->shaderQuality = ShaderLevel::Medium;
    }
    QualityManager::EnsureExists();
    level->screenScale = QualityManager::CalculateDefaultScreenSize();
    const float diagonal = ScreenUtl::CalcDiagonalScreenSize();
    level->bundleVariant = tier < 2 || (diagonal > 2.0f && diagonal < 5.0f) ? BundleVariantLevel::Low : BundleVariantLevel::High;
    if (memory <= 700 || ReravUveruv::iOS::Device::get_generation() == 12)
        level->bundleVariant = BundleVariantLevel::Lowest;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    if (config && config->qualityLevelData.IsDict())
        JsonSerializable::Deserialize(level.Get(), config->qualityLevelData, 1);
}

// [SECTION] Applying
void PerformanceManager::Start()
{
    if (!CurrentLevel())
        Init();
    ApplyLevel(CurrentLevel(), true, true);
}

void PerformanceManager::OnEnable()
{
    windowFrames = 0;
    windowTime = 0;
    slowWindows = fastWindows = 0;
    cooldown = 2.0f;
}

void PerformanceManager::ApplyLevel(Ref<Level> level, bool applyScreenScale, bool applyVariant)
{
    if (!level)
        level = get_currentLevel();
    if (applyVariant)
    {
        AssetBundleManager::set_variantLevel(int32_t(level->bundleVariant));
        autoMode = level->autoMode;
    }
    if (AssetBundleManager::get_variantLevel() == 0 || MemoryMB() < 700)
        level->Strip();
    const Ref<QualityManager> quality = QualityManager::get_instance();
    if (quality)
        quality->set_shaderQuality(int32_t(level->shaderQuality));
    // A camera's apply may disable or destroy cameras: walk a copy, skip the gone.
    const std::vector<Ref<LODCamera>> registered = cameras;
    for (const Ref<LODCamera>& camera : registered)
        if (Exists(camera))
            camera->Apply(level);
    if (applyScreenScale && quality && Exists(quality))
        quality->SetScreenScale(level->screenScale, true);
    ReravUveruv::QualitySettings::set_lodBias(std::clamp(level->lodBias, 0.0f, 1.0f));
    const Ref<FlotsamDescriptor> flotsam = FlotsamDescriptor::instance;
    if (Exists(flotsam) && flotsam->get_isActiveAndEnabled() != level->flotsam)
        flotsam->get_gameObject()->SetActive(level->flotsam);
}

void PerformanceManager::CaptureLevel(const Ref<Level>& target)
{
    if (!target)
        return;
    const Ref<QualityManager> quality = QualityManager::get_instance();
    if (quality)
        target->shaderQuality = ShaderLevel(quality->get_shaderQuality());
    const Ref<SpaceCamera> space = SpaceCamera::get_exists() ? SpaceCamera::get_instance() : nullptr;
    const Ref<ReravUveruv::Camera> cam = space ? space->get_cam() : nullptr;
    if (Exists(cam))
    {
        const Ref<ReravUveruv::GameObject> object = cam->get_gameObject();
        const Ref<VignetteAndChromaticAberration> vignette = object->GetComponent<VignetteAndChromaticAberration>();
        target->vignette = Exists(vignette) && vignette->get_enabled();
        target->vignetteBlur = Exists(vignette) && vignette->blur > 0;
        if (const Ref<DistortionImageEffect> distortion = object->GetComponent<DistortionImageEffect>(); Exists(distortion))
            target->distortion = distortion->get_enabled();
        if (const Ref<LensDirtiness> dirt = object->GetComponent<LensDirtiness>(); Exists(dirt))
        {
            target->bloom = dirt->get_enabled();
            target->bloomIterations = dirt->iterations;
        }
        if (const Ref<OffScreenParticleCamera> particles = object->GetComponent<OffScreenParticleCamera>(); Exists(particles))
        {
            target->offScreenFactor = Factor(particles->factor);
            target->offScreenParticles = particles->get_enabled();
        }
        if (const Ref<AlphaSortedGlobalFog> fog = object->GetComponent<AlphaSortedGlobalFog>(); Exists(fog))
            target->fog = fog->get_enabled();
    }
    target->bundleVariant = BundleVariantLevel(AssetBundleManager::get_variantLevel());
    if (quality)
        target->screenScale = quality->get_screenScale();
    target->lodBias = ReravUveruv::QualitySettings::get_lodBias();
}

void PerformanceManager::RegisterCamera(const Ref<LODCamera>& camera)
{
    if (!camera)
        return;
    cameras.push_back(camera);
    camera->Apply(get_currentLevel());
}

void PerformanceManager::UnregisterCamera(const Ref<LODCamera>& camera)
{
    const auto found = std::find_if(cameras.begin(), cameras.end(), [&](const Ref<LODCamera>& c) { return c.Get() == camera.Get(); });
    if (found != cameras.end())
        cameras.erase(found);
}

// [SECTION] Frame-rate watch
void PerformanceManager::Update()
{
    const int64_t heap = int64_t(ReravUveruv::Profiler::get_usedHeapSize());
    const int32_t frame = ReravUveruv::Time::get_frameCount();
    if (heap < lastTotalMemory)
    {
        framesBetweenCollections = float(frame - lastCollectionFrame);
        lastCollectionFrame = frame;
    }
    lastTotalMemory = heap;

    const float delta = ReravUveruv::Time::get_deltaTime();
    if (cooldown > 0)
    {
        cooldown -= delta;
        return;
    }
    ++windowFrames;
    windowTime += delta;
    if (!(float(windowFrames) > windowSize))
        return;
    fps = windowTime > 0 ? float(windowFrames) / windowTime : 0.0f;
    windowFrames = 0;
    windowTime = 0;
    bool checkSlow = true;
    if (fps < 24.0f)
    {
        fastWindows = 0;
        ++slowWindows;
    }
    else if (fps > 29.5f)
    {
        slowWindows = 0;
        ++fastWindows;
        checkSlow = false;
    }
    if (checkSlow && slowWindows >= 4 && autoMode != AutoMode::Never)
    {
        slowWindows = 0;
        cooldown = 1.0f;
        // At most 25 steps (a rate near 0 would ask for many more).
        const int32_t steps = fps >= 1.0f ? int32_t(25.0f / fps) : 25;
        for (int32_t i = 0; i < steps; ++i)
        {
            SlowStep();
            if (!Exists(Ref<PerformanceManager>(this)))
                return;
        }
    }
    if (fastWindows >= 4 && autoMode != AutoMode::Never)
    {
        fastWindows = 0;
        cooldown = 1.0f;
        const Ref<Level> level = get_currentLevel();
        const Ref<QualityManager> quality = QualityManager::get_instance();
        if (level->screenScale < 1.0f)
        {
            if (level->fog && level->offScreenParticles &&
                (level->screenScale <= 0.8f || level->vignetteBlur || autoMode == AutoMode::PreferScreenScale))
            {
                level->screenScale = std::clamp((quality ? quality->get_screenScale() : level->screenScale) + 0.1f, 0.5f, 1.0f);
                ApplyLevel(nullptr, true, false);
            }
            else
            {
                IncreaseLevel();
                ApplyLevel(nullptr, true, false);
            }
        }
        else if (autoMode != AutoMode::PreferScreenScale)
            IncreaseLevel();
    }
}

void PerformanceManager::SlowStep()
{
    const Ref<Level> level = get_currentLevel();
    const Ref<QualityManager> quality = QualityManager::get_instance();
    if (level->screenScale > 0.5f && quality && quality->get_currentDPI() > 140.0f)
    {
        level->screenScale = std::clamp(level->screenScale - 0.05f, 0.5f, 1.0f);
        ApplyLevel(nullptr, true, false);
    }
    else if (level->screenScale > 0.5f)
    {
        if (autoMode != AutoMode::PreferScreenScale)
            ReduceLevel();
    }
    else
        ReduceLevel();
}

// [SECTION] The effect ladder
bool PerformanceManager::ReduceOffScreen()
{
    Level& level = *get_currentLevel();
    switch (level.offScreenFactor)
    {
    case Factor::Full: level.offScreenFactor = Factor::Half; return true;
    case Factor::Half: level.offScreenFactor = Factor::Quarter; return true;
    case Factor::Quarter: level.offScreenFactor = Factor::Eighth; return true;
    case Factor::Eighth: return false;
    }
    return true;
}

bool PerformanceManager::IncreaseOffScreen()
{
    Level& level = *get_currentLevel();
    switch (level.offScreenFactor)
    {
    case Factor::Half: level.offScreenFactor = Factor::Full; return true;
    case Factor::Quarter: level.offScreenFactor = Factor::Half; return true;
    case Factor::Eighth: level.offScreenFactor = Factor::Quarter; return true;
    case Factor::Full: return false;
    }
    return true;
}

bool PerformanceManager::ReduceShader()
{
    Level& level = *get_currentLevel();
    const int32_t quality = int32_t(level.shaderQuality);
    if (quality < 1 || quality > 3)
        return false;
    level.shaderQuality = ShaderLevel(quality - 1);
    if (quality == 1)
        cooldown = 3.0f;
    return true;
}

bool PerformanceManager::IncreaseShader()
{
    Level& level = *get_currentLevel();
    const int32_t quality = int32_t(level.shaderQuality);
    if (quality < 0 || quality > 2)
        return false;
    level.shaderQuality = ShaderLevel(quality + 1);
    if (quality == 0)
        cooldown = 3.0f;
    return true;
}

void PerformanceManager::ReduceLevel() { Ladder(true); }
void PerformanceManager::IncreaseLevel() { Ladder(false); }

bool PerformanceManager::Ladder(bool down)
{
    if (AssetBundleManager::get_variantLevel() == 0)
        return false;
    Level& l = *get_currentLevel();
    bool stepped = true;
    if (down)
    {
        if (l.bloom && l.bloomIterations >= 3)
            l.bloomIterations = 2;
        else if (l.vignette && l.vignetteBlur)
            l.vignetteBlur = false;
        else if (l.shaderQuality == ShaderLevel::High)
            ReduceShader();
        else if (ReduceOffScreen())
        {
        }
        else if (l.vignette)
            l.vignette = false;
        else if (l.shaderQuality == ShaderLevel::Medium)
            ReduceShader();
        else if (l.distortion)
            l.distortion = false;
        else if (l.bloom)
            l.bloom = false;
        else if (l.offScreenParticles)
            l.offScreenParticles = false;
        else if (l.fog)
            l.fog = false;
        else if (l.flotsam)
            l.flotsam = false;
        else
            stepped = false;
    }
    else
    {
        if (!l.flotsam)
            l.flotsam = true;
        else if (!l.fog)
            l.fog = true;
        else if (!l.offScreenParticles)
            l.offScreenParticles = true;
        else if (l.shaderQuality == ShaderLevel::Lowest)
            IncreaseShader();
        else if (!l.bloom)
        {
            l.bloom = true;
            l.bloomIterations = 2;
        }
        else if (!l.distortion)
            l.distortion = true;
        else if (l.shaderQuality == ShaderLevel::Low)
            IncreaseShader();
        else if (!l.vignette)
        {
            l.vignette = true;
            l.vignetteBlur = false;
        }
        else if (l.offScreenFactor == Factor::Eighth)
            l.offScreenFactor = Factor::Quarter;
        else if (!l.vignetteBlur)
            l.vignetteBlur = true;
        else if (l.bloomIterations == 2)
            l.bloomIterations = 4;
        else
            stepped = false;
    }
    if (stepped)
        ApplyLevel(nullptr, true, false);
    return stepped;
}

void PerformanceManager::ReceivedMemoryWarning()
{
    const Ref<Account> account = Account::get_Instance();
    const Ref<Location> where = account && account->character ? account->character->location : nullptr;
    const auto text = [](const String& value) { return value.IsNull() ? std::string() : value.ToUTF8(); };
    const String location(where ? text(where->system) + LevelKeys::kLocationSeparator + text(where->place) : std::string());
    CustomEvent(this, String(LevelKeys::kEventName)).Category(String(LevelKeys::kMemoryWarningCategory)).Value(location).Send();
}

// [SECTION] LODCamera
void LODCamera::Awake()
{
    vignette = GetComponent<VignetteAndChromaticAberration>();
    lensDirtiness = GetComponent<LensDirtiness>();
    offScreenParticles = GetComponent<OffScreenParticleCamera>();
    stencilCapture = GetComponent<StencilCapture>();
    bloom = GetComponent<Bloom>();
    fog = GetComponent<AlphaSortedGlobalFog>();
    camera = GetComponent<ReravUveruv::Camera>();
    fisheye = GetComponent<Fisheye>();
    distortion = GetComponent<DistortionImageEffect>();
}

void LODCamera::OnEnable()
{
    if (const Ref<PerformanceManager> manager = PerformanceManager::get_instance())
        manager->RegisterCamera(Ref<LODCamera>(this));
}

void LODCamera::OnDisable()
{
    if (PerformanceManager::get_exists())
        PerformanceManager::get_instance()->UnregisterCamera(Ref<LODCamera>(this));
}

void LODCamera::Apply(const Ref<Level>& level)
{
    if (!level)
        return;
    const bool on = level->bundleVariant != BundleVariantLevel::Lowest;
    if (Exists(vignette))
    {
        vignette->set_enabled(on && level->vignette);
        if (on)
            vignette->blur = level->vignetteBlur ? 0.5f : 0.0f;
    }
    if (Exists(lensDirtiness))
    {
        lensDirtiness->set_enabled(on && level->bloom);
        if (on)
        {
            lensDirtiness->iterations = level->bloomIterations;
            if (Exists(stencilCapture))
                stencilCapture->set_enabled(level->bloom);
        }
    }
    if (Exists(bloom))
    {
        bloom->set_enabled(on && level->bloom);
        if (on)
            bloom->quality = level->bloomIterations > 2 ? Bloom::BloomQuality::High : Bloom::BloomQuality::Cheap;
    }
    if (Exists(offScreenParticles))
    {
        if (on)
            offScreenParticles->factor = int32_t(level->offScreenFactor);
        offScreenParticles->set_enabled(on && level->offScreenParticles);
    }
    if (Exists(distortion))
        distortion->set_enabled(on && level->distortion);
    if (Exists(fog))
        fog->set_enabled(on && level->fog);
    if (Exists(fisheye))
        fisheye->set_enabled(on && level->fog);
    if (Exists(camera))
        camera->set_depthTextureMode(on && (level->fog || level->offScreenParticles) ? ReravUveruv::DepthTextureMode::Depth
                                                                                     : ReravUveruv::DepthTextureMode::None);
}

// [SECTION] The performance report
SendPerformanceDataCommand::SendPerformanceDataCommand() : label(LevelKeys::kDefaultLabel) {}

void SendPerformanceDataCommand::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(LevelKeys::kCommandSend, send);
    stream.Serialize(LevelKeys::kCommandLabel, label);
    bool unused = false;
    stream.Serialize(LevelKeys::kCommandUnused, unused);
}

std::vector<std::pair<std::string, String>> SendPerformanceDataCommand::ReportFields()
{
    using ReravUveruv::SystemInfo;
    const Ref<Level> level = PerformanceManager::get_currentLevel();
    level->autoMode = AutoMode::PreferScreenScale;
    const std::string levelJson = Json::Write(JsonSerializable::Serialize(level.Get()));
    const auto number = [](auto value) { return String(std::to_string(value)); };
    const String values[] = {
        DeviceNames::Platform(ReravUveruv::Application::get_platform()),
        DeviceNames::DeviceType(SystemInfo::get_deviceType()),
        SystemInfo::get_deviceModel(),
        number(SystemInfo::get_systemMemorySize()),
        SystemInfo::get_graphicsDeviceName(),
        SystemInfo::get_graphicsDeviceVendor(),
        SystemInfo::get_graphicsDeviceVersion(),
        number(SystemInfo::get_graphicsMemorySize()),
        number(SystemInfo::get_graphicsShaderLevel()),
        number(SystemInfo::get_processorCount()),
        SystemInfo::get_processorType(),
        String(Json::FormatFloat(ScreenUtl::get_ScreenSizeInches())),
        String(levelJson),
    };
    static_assert(std::size(values) == std::size(LevelKeys::kReportFields));
    std::vector<std::pair<std::string, String>> fields;
    for (size_t i = 0; i < std::size(values); ++i)
        fields.emplace_back(LevelKeys::kReportFields[i], values[i].IsNull() ? String("") : values[i]);
    return fields;
}

void SendPerformanceDataCommand::Execute(Done done)
{
    if (!label.IsNull() && !label.IsEmpty())
    {
        const float rate = PerformanceManager::get_exists() ? PerformanceManager::get_instance()->fps : 0.0f;
        CustomEvent(this, String(LevelKeys::kEventName))
            .Category(String(LevelKeys::kPerformanceCategory))
            .Subcategory(label)
            .Value(String(Json::FormatFloat(rate)))
            .Send();
    }
    if (send)
    {
        const auto fields = ReportFields();
        Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(fields.size() * 2);
        for (size_t i = 0; i < fields.size(); ++i)
        {
            (*kvp)[2 * i] = String(fields[i].first);
            (*kvp)[2 * i + 1] = fields[i].second;
        }
        NetMsg::Send(String(LevelKeys::kReportPath), 1, nullptr, nullptr, kvp);
    }
    if (done)
        done();
}

void RegisterPerformanceClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterTutorialCommandClass(image);
    image.Class<SendPerformanceDataCommand>("", "SendPerformanceDataCommand");
    TutorialCommand::RegisterType("SendPerformanceDataCommand",
                                  [] { return Ref<TutorialCommand>(ScriptRuntime::New<SendPerformanceDataCommand>().Get()); });
    image.Class<Level>("", "Level");
    image.Class<DeviceProfile>("", "DeviceProfile");
    ScriptRuntime::ClassBuilder<PerformanceManager> manager = image.Class<PerformanceManager>("", "PerformanceManager");
    manager.Method<&PerformanceManager::Start>("Start")
        .Method<&PerformanceManager::OnEnable>("OnEnable")
        .Method<&PerformanceManager::Update>("Update")
        .Method<&PerformanceManager::ReceivedMemoryWarning>("ReceivedMemoryWarning");
    SingletonMessages(manager);
    image.Class<LODCamera>("", "LODCamera")
        .Method<&LODCamera::Awake>("Awake")
        .Method<&LODCamera::OnEnable>("OnEnable")
        .Method<&LODCamera::OnDisable>("OnDisable");
}
}
