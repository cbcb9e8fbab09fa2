#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <algorithm>

KORVO_IMPLEMENT_CLASS_INIT(PlayerSettings, false, &PlayerSettings::InitializeClass, &PlayerSettings::PostInitializeClass,
                           &PlayerSettings::CleanupClass)
KORVO_IMPLEMENT_SERIALIZE(PlayerSettings)

namespace
{
LinearRenderingSupportQuery s_LinearSupported = nullptr;

ColorSpace ValidatedColorSpace()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? ColorSpace(settings->GetValidatedColorSpace()) : kUninitializedColorSpace;
}
}

void SetLinearRenderingSupportQuery(LinearRenderingSupportQuery query)
{
    s_LinearSupported = query;
}

PlayerSettings::PlayerSettings(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    Reset();
}

PlayerSettings::~PlayerSettings() {}

void PlayerSettings::Reset()
{
    Super::Reset();
    AndroidProfiler = false;
    defaultScreenOrientation = 4;
    targetDevice = 2;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    companyName.clear();
    productName.clear();
    defaultCursor = PPtr<Object>();
    cursorHotspot = SettingsVector2f();
    m_VirtualRealitySplashScreen = PPtr<Object>();
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    m_RenderingPath = 1;
    m_MobileRenderingPath = 1;
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    m_MobileMTRendering = false;
    m_Stereoscopic3D = false;
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    disableDepthAndStencilBuffers = false;
    defaultIsFullScreen = true;
    defaultIsNativeResolution = true;
    runInBackground = false;
    captureSingleScreen = false;
    overrideIPodMusic = false;
    prepareIOSForRecording = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    useMacAppStoreValidation = false;
    gpuSkinning = false;
    xboxPIXTextureCapture = xboxEnableAvatar = xboxEnableKinect = xboxEnableKinectAutoTracking = xboxEnableFitness = false;
    visibleInBackground = false;
    allowFullscreenSwitch = true;
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    xboxEnablePIXSampling = false;
    xboxEnableEnableRenderThreadRunsJobs = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    uiUse16BitDepthBuffer = false;
    ignoreAlphaClear = false;
    xboxOneResolution = 0;
    xboxOneZamoLoggingLevel = 0;
    ps3SplashScreen = PPtr<Object>();
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = wiiUSupportsClassicController = wiiUSupportsBalanceBoard = false;
    wiiUSupportsMotionPlus = wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    m_SupportedAspectRatios = AspectRatios();
    bundleIdentifier = "com.Company.ProductName";
    bundleVersion = "1.0";
    preloadedAssets.clear();
    metroEnableIndependentInputSource = false;
    metroEnableLowLatencyPresentationAPI = false;
    xboxOneDisableKinectGpuReservation = false;
    virtualRealitySupported = false;
    cloudProjectId.clear();
    projectName.clear();
    organizationId.clear();
    cloudEnabled = false;
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 3);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

void PlayerSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((int(mode) == 1 || int(mode) == 2) && IsGfxDevice())
        SetupCursors();
}

void PlayerSettings::SetupCursors() const
{
    Cursors::InitializeCursors(defaultCursor.Resolve(), cursorHotspot.x, cursorHotspot.y);
}

bool PlayerSettings::GetAutoRotationAllowed(int orientationIndex) const
{
    switch (orientationIndex)
    {
    case 0: return allowedAutorotateToPortrait;
    case 1: return allowedAutorotateToPortraitUpsideDown;
    case 2: return allowedAutorotateToLandscapeRight;
    case 3: return allowedAutorotateToLandscapeLeft;
    default:
        ErrorString("orientation out of range");
        return false;
    }
}

int PlayerSettings::GetValidatedColorSpace() const
{
    return s_LinearSupported != nullptr && s_LinearSupported() ? m_ActiveColorSpace : 0;
}

void PlayerSettings::InitializeClass()
{
    RegisterAllowNameConversion("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterAllowNameConversion("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterAllowNameConversion("PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier");
    RegisterAllowNameConversion("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterAllowNameConversion("PlayerSettings", "enableHWStatistics", "submitAnalytics");
    SetValidatedColorSpaceQuery(&ValidatedColorSpace);
}

void PlayerSettings::PostInitializeClass()
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->SetupCursors();
}

void PlayerSettings::CleanupClass()
{
    SetValidatedColorSpaceQuery(nullptr);
}

PlayerSettings& GetPlayerSettings()
{
    return *GetPlayerSettingsPtr();
}

PlayerSettings* GetPlayerSettingsPtr()
{
    Object* manager = GetManagerPtrFromContext(kPlayerSettings);
    return manager != nullptr && manager->Is<PlayerSettings>() ? static_cast<PlayerSettings*>(manager) : nullptr;
}

// [SECTION] The settings the player and the shell read
namespace
{
// Answers the settings queries from the loaded managers and passes everything else to the object
// model's implementation. Without a manager each query answers as the null services do.
class SettingsGameManagers : public IGameManagers
{
public:
    IGameManagers& Base() { return GetObjectModelGameManagers(); }

    std::string PlayerLoadSettingsAndInput(const std::string& path) override { return Base().PlayerLoadSettingsAndInput(path); }
    std::string PlayerLoadGlobalManagers(const char* managersPath, const char* assetsPath, unsigned slotMask) override
    {
        return Base().PlayerLoadGlobalManagers(managersPath, assetsPath, slotMask);
    }
    bool PlayerSettingsExist() override { return Base().PlayerSettingsExist(); }
    bool BuildSettingsExist() override { return Base().BuildSettingsExist(); }
    void NetworkOnApplicationQuit() override { Base().NetworkOnApplicationQuit(); }
    int GetTargetFrameRate() override { return Base().GetTargetFrameRate(); }
    bool GetQualityAntiAliasing(int& samples) override { return Base().GetQualityAntiAliasing(samples); }
    void ResetTime(bool worldPlaying) override { Base().ResetTime(worldPlaying); }
    void SetTimePause(bool paused) override { Base().SetTimePause(paused); }
    void SendMessageToEveryObject(const char* message, bool hasArgument, bool argument) override
    {
        Base().SendMessageToEveryObject(message, hasArgument, argument);
    }

    std::string GetBuildSettingsVersion() override
    {
        BuildSettings* build = GetBuildSettingsPtr();
        return build != nullptr ? build->GetVersion() : Base().GetBuildSettingsVersion();
    }
    std::vector<std::string> GetBuildSettingsScenes() override
    {
        BuildSettings* build = GetBuildSettingsPtr();
        return build != nullptr ? build->GetScenes() : Base().GetBuildSettingsScenes();
    }
    std::vector<int> GetGraphicsAPIs() override
    {
        BuildSettings* build = GetBuildSettingsPtr();
        return build != nullptr ? build->GetGraphicsAPIs() : Base().GetGraphicsAPIs();
    }
    int GetDefaultScreenOrientation() override
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->defaultScreenOrientation : Base().GetDefaultScreenOrientation();
    }
    int GetAppBackgroundBehavior() override
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->iosAppInBackgroundBehavior : Base().GetAppBackgroundBehavior();
    }
    int GetActiveColorSpace() override
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->GetValidatedColorSpace() : Base().GetActiveColorSpace();
    }
    int GetAccelerometerFrequency() override
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->accelerometerFrequency : Base().GetAccelerometerFrequency();
    }
    bool GetDisableDepthAndStencilBuffers() override
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->disableDepthAndStencilBuffers : Base().GetDisableDepthAndStencilBuffers();
    }
    bool GetUseOSAutorotation() override
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->useOSAutorotation : Base().GetUseOSAutorotation();
    }
    bool GetMobileMTRendering() override
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->m_MobileMTRendering : Base().GetMobileMTRendering();
    }
    bool GetAutoRotationAllowed(int orientationIndex) override
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? settings->GetAutoRotationAllowed(orientationIndex)
                                   : Base().GetAutoRotationAllowed(orientationIndex);
    }
};

SettingsGameManagers s_SettingsGameManagers;

// After the object model installs its services (order 0).
void InstallSettingsGameManagers(void*)
{
    if (&GetGameManagers() == &GetObjectModelGameManagers())
        SetGameManagers(&s_SettingsGameManagers);
}
void UninstallSettingsGameManagers(void*)
{
    if (&GetGameManagers() == &s_SettingsGameManagers)
        SetGameManagers(&GetObjectModelGameManagers());
}
RegisterRuntimeInitializeAndCleanup s_SettingsGameManagersRegistrar(InstallSettingsGameManagers,
                                                                   UninstallSettingsGameManagers, 1);
}

IGameManagers& GetSettingsGameManagers()
{
    return s_SettingsGameManagers;
}
