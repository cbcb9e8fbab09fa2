#pragma once
// The graphics quality in force: QualityManager holds the screen scale, shader quality, texture
// scale and MSAA level, applies each to the engine and announces the change; it keeps the native
// resolution and a DeviceInfo snapshot taken when it wakes. ScreenUtl answers the screen's density
// and diagonal.

#include "game/core/serialize/StreamSerializer.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"

#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <cstdint>

namespace Game
{
enum class NPOTSupport : int32_t
{
    None = 0,
    Restricted = 1,
    Full = 2,
};
KORVO_SERIALIZED_ENUM(NPOTSupport, {"None", NPOTSupport::None}, {"Restricted", NPOTSupport::Restricted}, {"Full", NPOTSupport::Full})

// The names of the engine's platform, device type and device generation numbers; a number
// without a name is its decimal text.
struct DeviceNames
{
    static ScriptRuntime::String Platform(int32_t platform);
    static ScriptRuntime::String DeviceType(int32_t deviceType);
    static ScriptRuntime::String Generation(int32_t generation);
};

inline constexpr int32_t kPlatformIPhone = 8;
inline constexpr int32_t kPlatformAndroid = 11;

class ScreenUtl
{
public:
    // The screen's dots per inch, or 150 when the device reports below 25 or above 1000 (0,
    // unknown, included).
    static float get_DPI();
    // The diagonal in inches over get_DPI.
    static float CalcDiagonalScreenSize();
    // CalcDiagonalScreenSize on first use, then cached (a cached 0 is computed again).
    static float get_ScreenSizeInches();
};

// A hardware snapshot: captured when made.
class DeviceInfo final : public ScriptingObject, public ISerializable
{
    KORVO_SCRIPT_CLASS(DeviceInfo, ScriptingObject)
public:
    static ScriptRuntime::Ref<DeviceInfo> New();

    ScriptRuntime::String platform;
    ScriptRuntime::String deviceModel;
    ScriptRuntime::String deviceType;
    ScriptRuntime::String deviceName;
    int32_t graphicsDeviceID = 0;
    ScriptRuntime::String graphicsDeviceName;
    ScriptRuntime::String graphicsDeviceVendor;
    int32_t graphicsDeviceVendorID = 0;
    ScriptRuntime::String graphicsDeviceVersion;
    int32_t graphicsMemorySize = 0;
    int32_t graphicsShaderLevel = 0;
    bool graphicsMultiThreaded = false;
    ScriptRuntime::String operatingSystem;
    ScriptRuntime::String processorType;
    int32_t processorCount = 0;
    int32_t systemMemorySize = 0;
    float screenSizeInches = 0;
    ScriptRuntime::String compressionVariant;
    ReravUveruv::Vector2 originalResolution{};
    float defaultScreenScale = 1;
    NPOTSupport npotSupport = NPOTSupport::None;
    bool supportsRenderTextures = false;
    bool supportsRenderToCubemap = false;
    ScriptRuntime::String generation;
    ScriptRuntime::String systemVersion;

    void Capture();
    void Serialize(IStreamSerializer& stream) override;
    std::string ToString() const;
};

class QualityManager final : public SingletonViroZizuvadez<QualityManager, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(QualityManager, ReravUveruv::ViroZizuvadez)
public:
    using QualityEventHandler = ScriptRuntime::Delegate<void()>;

    QualityEventHandler shaderQualityChanged;
    QualityEventHandler screenSizeChanged;
    QualityEventHandler textureScaleChanged;
    QualityEventHandler msaaLevelChanged;
    // Set on a scene object that carries the manager: only then does a scale change resize.
    bool allowResolutionChange = false;
    ScriptRuntime::Ref<DeviceInfo> deviceInfo;

    void Awake() override;

    float get_screenScale() const { return m_ScreenScale; }
    // Captures the native resolution on the first call; a raw scale equal to the stored one does
    // nothing; else stores it clamped to [0.5, 1] and, when applying is allowed, resizes.
    void SetScreenScale(float scale, bool apply);
    // The native resolution times the scale, at least 480 lines high; nothing before the native
    // resolution was captured.
    void ApplyScreenSize();

    int32_t get_shaderQuality() const { return m_ShaderQuality; }
    void set_shaderQuality(int32_t value);
    int32_t get_textureScale() const { return m_TextureScale; }
    void set_textureScale(int32_t value);
    int32_t get_MSAALevel() const { return m_MSAALevel; }
    void set_MSAALevel(int32_t value);
    ReravUveruv::Resolution get_originalResolution() const { return m_OriginalResolution; }
    void set_originalResolution(ReravUveruv::Resolution value) { m_OriginalResolution = value; }
    // The raw density (no fallback) times the scale.
    float get_currentDPI() const;
    // Shader quality 1 below shader level 30; the scale to the default, without resizing.
    void SetToDefaults();

    // 230 / dpi on the iPhone and Android above 230 dpi; else 1.
    static float CalculateDefaultScreenSize();
    // The bundles' texture-compression variant; "" but on Android.
    static ScriptRuntime::String GetAndroidCompressionVariant();
    // The global maximum shader LOD of a quality level.
    static int32_t ShaderLODFor(int32_t quality);

private:
    int32_t m_ShaderQuality = 3;
    int32_t m_TextureScale = 0;
    int32_t m_MSAALevel = 0;
    bool m_ResolutionPending = true;
    float m_ScreenScale = 1.0f;
    ReravUveruv::Resolution m_OriginalResolution{};
};

void RegisterQualityClasses(ScriptRuntime::ImageBuilder& image);
}
