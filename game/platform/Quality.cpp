#include "game/platform/Quality.h"

#include "game/core/protocol/PlatformServicesProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/RenderTexture.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ReravUveruv::SystemInfo;
namespace QualityKeys = Protocol::Quality;

namespace
{
struct NamedValue
{
    int32_t value;
    const char* name;
};

const NamedValue kPlatformNames[] = {
    {0, "OSXEditor"},          {1, "OSXPlayer"},        {2, "WindowsPlayer"}, {3, "OSXWebPlayer"},
    {4, "OSXDashboardPlayer"}, {5, "WindowsWebPlayer"}, {7, "WindowsEditor"}, {8, "IPhonePlayer"},
    {11, "Android"},           {13, "LinuxPlayer"},     {17, "WebGLPlayer"},
};

const NamedValue kDeviceTypeNames[] = {{0, "Unknown"}, {1, "Handheld"}, {2, "Console"}, {3, "Desktop"}};

const NamedValue kGenerationNames[] = {
    {0, "Unknown"},           {1, "iPhone"},          {2, "iPhone3G"},        {3, "iPhone3GS"},
    {4, "iPodTouch1Gen"},     {5, "iPodTouch2Gen"},   {6, "iPodTouch3Gen"},   {7, "iPad1Gen"},
    {8, "iPhone4"},           {9, "iPodTouch4Gen"},   {10, "iPad2Gen"},       {11, "iPhone4S"},
    {12, "iPad3Gen"},         {13, "iPhone5"},        {14, "iPodTouch5Gen"},  {15, "iPadMini1Gen"},
    {16, "iPad4Gen"},         {17, "iPhone5C"},       {18, "iPhone5S"},       {19, "iPadAir1"},
    {20, "iPadMini2Gen"},     {21, "iPhone6"},        {22, "iPhone6Plus"},    {23, "iPadMini3Gen"},
    {24, "iPadAir2"},         {25, "iPhone6S"},       {26, "iPhone6SPlus"},   {27, "iPadPro1Gen"},
    {28, "iPadMini4Gen"},     {29, "iPhoneSE1Gen"},   {30, "iPadPro10Inch1Gen"}, {10001, "iPhoneUnknown"},
    {10002, "iPadUnknown"},   {10003, "iPodTouchUnknown"},
};

template <size_t N>
String NameOf(const NamedValue (&table)[N], int32_t value)
{
    for (const NamedValue& entry : table)
        if (entry.value == value)
            return String(entry.name);
    return String(std::to_string(value));
}

float& CachedScreenSizeInches()
{
    static float s_Inches = 0;
    return s_Inches;
}
[[maybe_unused]] const bool s_ScreenReset =
    (ScriptRuntime::RegisterResetHook("ScreenUtl.inches", [] { CachedScreenSizeInches() = 0; }), true);

std::string Utf8(const String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
}

String DeviceNames::Platform(int32_t platform) { return NameOf(kPlatformNames, platform); }
String DeviceNames::DeviceType(int32_t deviceType) { return NameOf(kDeviceTypeNames, deviceType); }
String DeviceNames::Generation(int32_t generation) { return NameOf(kGenerationNames, generation); }

// [SECTION] ScreenUtl
float ScreenUtl::get_DPI()
{
    const float dpi = ReravUveruv::Screen::get_dpi();
    return dpi < 25.0f || dpi > 1000.0f || std::isnan(dpi) ? 150.0f : dpi;
}

float ScreenUtl::CalcDiagonalScreenSize()
{
    // In 32-bit integers, as the engine's screen reports them; a product past the range wraps.
    const uint32_t width = uint32_t(ReravUveruv::Screen::get_width()), height = uint32_t(ReravUveruv::Screen::get_height());
    const int32_t squares = int32_t(width * width + height * height);
    return float(std::sqrt(double(squares))) / get_DPI();
}

float ScreenUtl::get_ScreenSizeInches()
{
    float& inches = CachedScreenSizeInches();
    if (inches == 0)
        inches = CalcDiagonalScreenSize();
    return inches;
}

// [SECTION] DeviceInfo
Ref<DeviceInfo> DeviceInfo::New()
{
    Ref<DeviceInfo> info = ScriptRuntime::New<DeviceInfo>();
    info->Capture();
    return info;
}

void DeviceInfo::Capture()
{
    platform = DeviceNames::Platform(ReravUveruv::Application::get_platform());
    deviceModel = SystemInfo::get_deviceModel();
    deviceType = DeviceNames::DeviceType(SystemInfo::get_deviceType());
    deviceName = SystemInfo::get_deviceName();
    graphicsDeviceID = SystemInfo::get_graphicsDeviceID();
    graphicsDeviceName = SystemInfo::get_graphicsDeviceName();
    graphicsDeviceVendor = SystemInfo::get_graphicsDeviceVendor();
    graphicsDeviceVendorID = SystemInfo::get_graphicsDeviceVendorID();
    graphicsDeviceVersion = SystemInfo::get_graphicsDeviceVersion();
    graphicsMemorySize = SystemInfo::get_graphicsMemorySize();
    graphicsShaderLevel = SystemInfo::get_graphicsShaderLevel();
    graphicsMultiThreaded = SystemInfo::get_graphicsMultiThreaded();
    operatingSystem = SystemInfo::get_operatingSystem();
    processorType = SystemInfo::get_processorType();
    processorCount = SystemInfo::get_processorCount();
    systemMemorySize = SystemInfo::get_systemMemorySize();
    screenSizeInches = ScreenUtl::get_ScreenSizeInches();
    compressionVariant = QualityManager::GetAndroidCompressionVariant();
    const Ref<QualityManager> manager = QualityManager::get_instance();
    const ReravUveruv::Resolution native = manager ? manager->get_originalResolution() : ReravUveruv::Resolution{};
    originalResolution = ReravUveruv::Vector2{float(native.width), float(native.height)};
    defaultScreenScale = QualityManager::CalculateDefaultScreenSize();
    npotSupport = NPOTSupport(SystemInfo::get_npotSupport());
    supportsRenderTextures = SystemInfo::get_supportsRenderTextures();
    supportsRenderToCubemap = SystemInfo::get_supportsRenderToCubemap();
    generation = DeviceNames::Generation(ReravUveruv::iOS::Device::get_generation());
    systemVersion = ReravUveruv::iOS::Device::get_systemVersion();
}

void DeviceInfo::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(QualityKeys::kDeviceModel, deviceModel);
    stream.Serialize(QualityKeys::kDeviceType, deviceType);
    stream.Serialize(QualityKeys::kDeviceName, deviceName);
    stream.Serialize(QualityKeys::kGraphicsDeviceId, graphicsDeviceID);
    stream.Serialize(QualityKeys::kGraphicsDeviceName, graphicsDeviceName);
    stream.Serialize(QualityKeys::kGraphicsDeviceVendor, graphicsDeviceVendor);
    stream.Serialize(QualityKeys::kGraphicsDeviceVendorId, graphicsDeviceVendorID);
    stream.Serialize(QualityKeys::kGraphicsMemorySize, graphicsMemorySize);
    stream.Serialize(QualityKeys::kGraphicsShaderLevel, graphicsShaderLevel);
    stream.Serialize(QualityKeys::kOperatingSystem, operatingSystem);
    stream.Serialize(QualityKeys::kProcessorType, processorType);
    stream.Serialize(QualityKeys::kProcessorCount, processorCount);
    stream.Serialize(QualityKeys::kSystemMemorySize, systemMemorySize);
    stream.Serialize(QualityKeys::kScreenSizeInches, screenSizeInches);
    stream.Serialize(QualityKeys::kCompressionVariant, compressionVariant);
    stream.Serialize(QualityKeys::kOriginalResolution, originalResolution);
    stream.Serialize(QualityKeys::kDefaultScreenScale, defaultScreenScale);
    stream.Serialize(QualityKeys::kGraphicsMultiThreaded, graphicsMultiThreaded);
    ISerializableExtension::SerializeEnum(stream, QualityKeys::kNpotSupport, npotSupport);
    stream.Serialize(QualityKeys::kSupportsRenderTextures, supportsRenderTextures);
    stream.Serialize(QualityKeys::kSupportsRenderToCubemap, supportsRenderToCubemap);
    stream.Serialize(QualityKeys::kGeneration, generation);
    stream.Serialize(QualityKeys::kSystemVersion, systemVersion);
}

std::string DeviceInfo::ToString() const
{
    std::ostringstream out;
    out << "Platform: " << Utf8(platform) << "\n"
        << "Native resolution: " << originalResolution.x << " x " << originalResolution.y << "\n"
        << "Default screen scale: " << defaultScreenScale << "\n"
        << "Device name: " << Utf8(deviceName) << "\n"
        << "Device type: " << Utf8(deviceType) << "\n"
        << "Device model: " << Utf8(deviceModel) << "\n"
        << "Graphics vendor: " << Utf8(graphicsDeviceVendor) << "\n"
        << "Graphics vendor ID: " << graphicsDeviceVendorID << "\n"
        << "Graphics device: " << Utf8(graphicsDeviceName) << "\n"
        << "Graphics device ID: " << graphicsDeviceID << "\n"
        << "Generation: " << Utf8(generation) << "\n"
        << "System version: " << Utf8(systemVersion) << "\n"
        << "Graphics memory: " << graphicsMemorySize << "\n"
        << "Multithreaded graphics: " << (graphicsMultiThreaded ? "True" : "False") << "\n"
        << "Shader level: " << graphicsShaderLevel << "\n"
        << "NPOT support: " << Detail::EnumText(EnumTableOf<NPOTSupport>(), int64_t(npotSupport)) << "\n"
        << "Processor count: " << processorCount << "\n"
        << "Processor type: " << Utf8(processorType) << "\n"
        << "System memory: " << systemMemorySize << "\n"
        << "Compression variant: " << Utf8(compressionVariant) << "\n"
        << "Render textures: " << (supportsRenderTextures ? "True" : "False") << "\n"
        << "Render to cubemap: " << (supportsRenderToCubemap ? "True" : "False");
    return out.str();
}

// [SECTION] QualityManager
void QualityManager::Awake()
{
    SingletonViroZizuvadez::Awake();
    deviceInfo = DeviceInfo::New();
}

void QualityManager::SetScreenScale(float scale, bool apply)
{
    if (m_ResolutionPending)
    {
        m_OriginalResolution = ReravUveruv::Screen::get_currentResolution();
        m_ResolutionPending = false;
    }
    if (scale == m_ScreenScale)
        return;
    m_ScreenScale = std::clamp(std::isnan(scale) ? 1.0f : scale, 0.5f, 1.0f);
    if (apply && allowResolutionChange)
        ApplyScreenSize();
}

void QualityManager::ApplyScreenSize()
{
    if (m_ResolutionPending || m_OriginalResolution.height <= 0 || m_OriginalResolution.width <= 0)
        return;
    float width = float(m_OriginalResolution.width) * m_ScreenScale;
    float height = float(m_OriginalResolution.height) * m_ScreenScale;
    if (height < 480.0f)
    {
        const float lift = 480.0f / height;
        width *= lift;
        height *= lift;
    }
    ReravUveruv::Screen::SetResolution(int32_t(width), int32_t(height), ReravUveruv::Screen::get_fullScreen());
    const QualityEventHandler listeners = screenSizeChanged;
    if (listeners)
        listeners();
}

int32_t QualityManager::ShaderLODFor(int32_t quality)
{
    switch (quality)
    {
    case 0: return 200;
    case 1: return 250;
    case 2: return 500;
    default: return 1000;
    }
}

void QualityManager::set_shaderQuality(int32_t value)
{
    if (value == m_ShaderQuality)
        return;
    m_ShaderQuality = value;
    const QualityEventHandler listeners = shaderQualityChanged;
    if (listeners)
        listeners();
    ReravUveruv::Shader::set_globalMaximumLOD(ShaderLODFor(value));
}

void QualityManager::set_textureScale(int32_t value)
{
    if (value == m_TextureScale)
        return;
    m_TextureScale = value;
    ReravUveruv::QualitySettings::set_masterTextureLimit(value);
    const QualityEventHandler listeners = textureScaleChanged;
    if (listeners)
        listeners();
}

void QualityManager::set_MSAALevel(int32_t value)
{
    if (value == m_MSAALevel)
        return;
    m_MSAALevel = value;
    const int32_t platform = ReravUveruv::Application::get_platform();
    if (platform != kPlatformIPhone && platform != kPlatformAndroid)
        ReravUveruv::QualitySettings::set_antiAliasing(value);
    const QualityEventHandler listeners = msaaLevelChanged;
    if (listeners)
        listeners();
}

float QualityManager::get_currentDPI() const { return ReravUveruv::Screen::get_dpi() * m_ScreenScale; }

void QualityManager::SetToDefaults()
{
    if (SystemInfo::get_graphicsShaderLevel() < 30)
        set_shaderQuality(1);
    m_ScreenScale = CalculateDefaultScreenSize();
}

float QualityManager::CalculateDefaultScreenSize()
{
    const int32_t platform = ReravUveruv::Application::get_platform();
    const float dpi = ReravUveruv::Screen::get_dpi();
    if ((platform == kPlatformIPhone || platform == kPlatformAndroid) && dpi > 230.0f)
        return 230.0f / dpi;
    return 1.0f;
}

String QualityManager::GetAndroidCompressionVariant()
{
    if (ReravUveruv::Application::get_platform() != kPlatformAndroid)
        return String("");
    const std::string version = Utf8(SystemInfo::get_graphicsDeviceVersion());
    if (SystemInfo::get_graphicsShaderLevel() >= 30 && version.find(QualityKeys::kEtc2MissingMarker) == std::string::npos)
        return String(QualityKeys::kEtc2Variant);
    std::string name = Utf8(SystemInfo::get_graphicsDeviceName());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (size_t i = 0; i < std::size(QualityKeys::kGpuFamilies); ++i)
        if (name.find(QualityKeys::kGpuFamilies[i]) != std::string::npos)
            return String(QualityKeys::kGpuFamilyVariants[i]);
    return String("");
}

void RegisterQualityClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<DeviceInfo>("", "DeviceInfo");
    ScriptRuntime::ClassBuilder<QualityManager> manager = image.Class<QualityManager>("", "QualityManager");
    manager.Field("allowResolutionChange", &QualityManager::allowResolutionChange);
    SingletonMessages(manager);
}
}
