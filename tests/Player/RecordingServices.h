#pragma once
// Recording twins of the stand-in service interfaces: every call the player makes lands in one
// trace, in order, and each can be told to fail. Install() puts them in place with a virtual clock;
// Uninstall() restores the null services.

#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Interfaces/IEngineCore.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "tests/Shared/TestScreenManager.h"
#include "Runtime/Interfaces/IScriptRuntime.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace korvotest
{
struct Trace
{
    std::vector<std::string> calls;
    void Add(const std::string& call) { calls.push_back(call); }
    // Index of the first call equal to `call` at or after `from`, or -1.
    int Find(const std::string& call, int from = 0) const
    {
        for (int i = from; i < (int)calls.size(); ++i)
            if (calls[i] == call)
                return i;
        return -1;
    }
    int Count(const std::string& call) const { return (int)std::count(calls.begin(), calls.end(), call); }
};

class RecordingEngineCore : public IEngineCore
{
public:
    explicit RecordingEngineCore(Trace& t) : trace(t) {}
    Trace& trace;
    bool failNoGraphics = false, failGraphics = false;

    bool InitializeEngineNoGraphics() override { return trace.Add("InitializeEngineNoGraphics"), !failNoGraphics; }
    bool InitializeEngineGraphics(bool batch) override
    {
        trace.Add(std::string("InitializeEngineGraphics ") + (batch ? "batch" : "interactive"));
        return !failGraphics;
    }
    void CleanupEngine() override { trace.Add("CleanupEngine"); }
    void StopPreloadManager() override { trace.Add("StopPreloadManager"); }
    void ReleasePreloadManager() override { trace.Add("ReleasePreloadManager"); }
    void PrepareNewBootstrapScene() override { trace.Add("PrepareNewBootstrapScene"); }
    void ClearObjectsKeptAcrossLoad() override { trace.Add("ClearObjectsKeptAcrossLoad"); }
    void* LoadScene(const std::string& path, const std::string& level, const std::string& shared, int index, int mode,
                    bool async) override
    {
        trace.Add("LoadScene " + path + " " + level + " " + shared + " " + std::to_string(index) + " " +
                  std::to_string(mode) + (async ? " async" : " sync"));
        return nullptr;
    }
};

class RecordingGameManagers : public IGameManagers
{
public:
    explicit RecordingGameManagers(Trace& t) : trace(t) {}
    Trace& trace;
    std::string settingsError, globalManagersError;
    bool playerSettings = true, buildSettings = true;
    std::string version = "5.3.4f1";
    std::vector<std::string> scenes{"Assets/Start.korvo"};
    std::vector<int> graphicsAPIs;
    int orientation = 4, backgroundBehavior = 0, targetFrameRate = -1;
    int qualitySamples = -100; // -100: no quality settings
    // A script handler of "OnApplicationQuit" that cancels the quit.
    std::function<void()> onQuitMessage;

    std::string PlayerLoadSettingsAndInput(const std::string& path) override
    {
        trace.Add("PlayerLoadSettingsAndInput " + path);
        return settingsError;
    }
    std::string PlayerLoadGlobalManagers(const char* managers, const char* assets, unsigned mask) override
    {
        trace.Add(std::string("PlayerLoadGlobalManagers ") + managers + " " + assets + (mask == ~0u ? " all" : " some"));
        return globalManagersError;
    }
    bool PlayerSettingsExist() override { return playerSettings; }
    bool BuildSettingsExist() override { return buildSettings; }
    std::string GetBuildSettingsVersion() override { return version; }
    std::vector<std::string> GetBuildSettingsScenes() override { return scenes; }
    std::vector<int> GetGraphicsAPIs() override { return graphicsAPIs; }
    int GetDefaultScreenOrientation() override { return orientation; }
    int GetAppBackgroundBehavior() override { return backgroundBehavior; }
    int GetTargetFrameRate() override { return targetFrameRate; }
    bool GetQualityAntiAliasing(int& samples) override
    {
        if (qualitySamples == -100)
            return false;
        samples = qualitySamples;
        return true;
    }
    void ResetTime(bool) override { trace.Add("ResetTime"); }
    void SetTimePause(bool paused) override { trace.Add(paused ? "SetTimePause true" : "SetTimePause false"); }
    void SendMessageToEveryObject(const char* message, bool hasArgument, bool argument) override
    {
        trace.Add(std::string("message ") + message + (hasArgument ? (argument ? " true" : " false") : ""));
        if (onQuitMessage && std::string(message) == kPlayerQuitMessage)
            onQuitMessage();
    }
    void NetworkOnApplicationQuit() override { trace.Add("NetworkOnApplicationQuit"); }
};

class RecordingPlatform : public IPlatformServices
{
public:
    explicit RecordingPlatform(Trace& t) : trace(t) {}
    Trace& trace;
    void InputInit() override { trace.Add("InputInit"); }
    void InputShutdown() override { trace.Add("InputShutdown"); }
    void InputProcess() override { trace.Add("InputProcess"); }
    void ResetInput() override { trace.Add("ResetInput"); }
    void ResetInputAfterPause() override { trace.Add("ResetInputAfterPause"); }
    void RegisterFeatures() override { trace.Add("RegisterFeatures"); }
    void CoreMotionStart() override { trace.Add("CoreMotionStart"); }
    void SensorsCleanup() override { trace.Add("SensorsCleanup"); }
    void ReportHardwareInfo() override { trace.Add("ReportHardwareInfo"); }
    void ShutdownHardwareInfo() override { trace.Add("ShutdownHardwareInfo"); }
    void SyncPlayerPrefs() override { trace.Add("SyncPlayerPrefs"); }
    void InitCrashHandling() override { trace.Add("InitCrashHandling"); }
    void FireAVCaptureAuth() override { trace.Add("FireAVCaptureAuth"); }
};

class RecordingScriptRuntime : public IScriptRuntime
{
public:
    explicit RecordingScriptRuntime(Trace& t) : trace(t) {}
    Trace& trace;
    bool fail = false;
    bool Initialize(const char* assemblies, const char* config, int, const char**) override
    {
        std::string dir = assemblies;
        trace.Add("InitializeScriptRuntime " + dir.substr(dir.rfind("/Data/") + 1));
        return !fail;
    }
    void Cleanup() override { trace.Add("CleanupScriptRuntime"); }
    void InvokeCoreMethod(const char* method) override { trace.Add(std::string("script ") + method); }
    void RecreateDisplayList(const void* const*, int count) override
    {
        trace.Add("RecreateDisplayList " + std::to_string(count));
    }
};

// The player's device: a recording device that also adds its frame calls to the trace.
class TraceGfxDevice : public RecordingGfxDevice
{
public:
    TraceGfxDevice(Trace& t, const RecordingGfxDeviceOptions& options) : RecordingGfxDevice(options), trace(t) {}
    Trace& trace;
    void BeginFrameStats() override
    {
        trace.Add("BeginFrameStats");
        RecordingGfxDevice::BeginFrameStats();
    }
    void BeginFrame() override
    {
        trace.Add("BeginFrame");
        RecordingGfxDevice::BeginFrame();
    }
    void PresentFrame() override
    {
        trace.Add("PresentFrame");
        RecordingGfxDevice::PresentFrame();
    }
};

class RecordingScreen : public TestScreenManager
{
public:
    explicit RecordingScreen(Trace& t) : trace(t) {}
    Trace& trace;
    void SetCursorInsideWindow(bool inside) override
    {
        trace.Add(inside ? "SetCursorInsideWindow true" : "SetCursorInsideWindow false");
        TestScreenManager::SetCursorInsideWindow(inside);
    }
    // Turning the cursor-lock permission off releases the lock through this.
    void SetLockCursor(CursorLockMode mode) override { trace.Add("SetLockCursor " + std::to_string(mode)); }
    void RequestOrientation(int orientation) override
    {
        trace.Add("RequestOrientation " + std::to_string(orientation));
        TestScreenManager::RequestOrientation(orientation);
    }
};

class RecordingAudio : public IAudio
{
public:
    explicit RecordingAudio(Trace& t) : trace(t) {}
    Trace& trace;
    void SetApplicationPause(bool paused) override { trace.Add(paused ? "AudioPause true" : "AudioPause false"); }
    void StopVideoTextures() override { trace.Add("StopVideoTextures"); }
};

struct RecordingServices
{
    Trace trace;
    RecordingEngineCore core{trace};
    RecordingGameManagers managers{trace};
    RecordingPlatform platform{trace};
    RecordingScriptRuntime script{trace};
    RecordingScreen screen{trace};
    RecordingAudio audio{trace};
    VirtualClock clock{100.0};
    bool failGfxDevice = false;
    // An OpenGL ES 3 device whose context reports no version, so the GPU check fails.
    bool unsupportedGPU = false;

    static RecordingServices*& Current()
    {
        static RecordingServices* s_Current = nullptr;
        return s_Current;
    }
    static GfxDevice* CreateDevice(GfxDeviceRenderer renderer)
    {
        RecordingServices* self = Current();
        self->trace.Add("InitializeGfxDevice");
        if (self->failGfxDevice)
            return nullptr;
        // The engine never deletes its device; a later run of the player in this process replaces it.
        delete GetUncheckedGfxDevice();
        SetGfxDevice(nullptr);
        GraphicsCaps caps;
        caps.rendererString = "Test GPU";
        caps.gles.featureLevel = 2;
        caps.gles.majorVersion = self->unsupportedGPU ? 0 : 3;
        RecordingGfxDeviceOptions options;
        options.renderer = renderer;
        options.caps = &caps;
        return new TraceGfxDevice(self->trace, options);
    }

    void Install()
    {
        Current() = this;
        SetEngineCore(&core);
        SetGameManagers(&managers);
        SetPlatformServices(&platform);
        SetScriptRuntime(&script);
        SetScreenManager(&screen);
        SetIAudio(&audio);
        SetGfxDeviceFactory(CreateDevice);
        SetGfxSelectedAPIQuery([] { return 3; });
        SetClock(&clock);
    }
    void Uninstall()
    {
        ResetGfxDeviceGlobals();
        SetGfxSelectedAPIQuery(nullptr);
        SetEngineCore(nullptr);
        SetGameManagers(nullptr);
        SetPlatformServices(nullptr);
        SetScriptRuntime(nullptr);
        SetScreenManager(nullptr);
        SetIAudio(nullptr);
        SetGfxDeviceFactory(nullptr);
        SetClock(nullptr);
        Current() = nullptr;
    }
};
}
