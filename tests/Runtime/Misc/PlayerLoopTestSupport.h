#pragma once
// Recording fakes for the frame: every service step, every callback slot, the audio module, the
// graphics device, the screen manager, the game time, delivered platform events and posted
// main-thread messages append their name to one trace.

#include "tests/Runtime/Input/TimeTestSupport.h"

#include "PlatformDependent/CommonApple/PlatformEvents.h"
#include "Runtime/Containers/MessageLoop.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "tests/Shared/RecordingGfxDevice.h"
#include "Runtime/Misc/PlayerLoopServices.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <string>
#include <utility>
#include <vector>

inline std::vector<std::string>& FrameTrace()
{
    static std::vector<std::string> s_Trace;
    return s_Trace;
}
inline void Record(std::string what) { FrameTrace().push_back(std::move(what)); }

class RecordingLoopServices : public PlayerLoopServices
{
public:
    bool textField = false, textFieldAfterUpdate = false, substance = false, mouseEvents = false;
    int vSyncCount = -1; // -1: no quality settings
    bool inUpdate = false;

    void AsyncUploadTimeSlicedUpdate() override { Record("AsyncUploadTimeSlicedUpdate"); }
    void ExecuteMainThreadJobs() override { Record("ExecuteMainThreadJobs"); }
    void UpdateAllWebStreams() override { Record("UpdateAllWebStreams"); }
    void UpdatePreloading() override { Record("UpdatePreloading"); }
    void RendererSceneNotifyInvisible() override { Record("NotifyInvisible"); }
    void RenderBufferGarbageCollect(int frames) override { Record("RenderBufferGarbageCollect " + std::to_string(frames)); }
    bool HasSubstanceSystem() override { return substance; }
    void SubstanceSystemUpdate(bool) override { Record("SubstanceSystemUpdate"); }
    void UpdateAllRenderers() override { Record("UpdateAllRenderers"); }
    void UpdateAllSkinnedMeshes() override { Record("UpdateAllSkinnedMeshes"); }
    void RenderOffscreenCameras() override { Record("RenderOffscreenCameras"); }
    void SetBackBufferActive() override { Record("SetBackBufferActive"); }
    void RenderCameras(int display) override { Record("RenderCameras " + std::to_string(display)); }
    void BatchModeUpdate() override { Record("BatchModeUpdate"); }
    void RendererSceneClearIntermediateRenderers() override { Record("ClearIntermediateRenderers"); }
    int DynamicVBONextFrame() override { return 7; }
    void HandleShadersWithErrors() override { Record("HandleShadersWithErrors"); }
    void ProcessInput() override { Record("ProcessInput"); }
    bool GetTextFieldInput() override { return textField; }
    void ResetInputAxes() override { Record("ResetInputAxes"); }
    void ExecuteGameCenterCallbacks() override { Record("ExecuteGameCenterCallbacks"); }
    void DelayedCallUpdate(int mask) override { Record("DelayedCalls " + std::to_string(mask)); }
    void FixedBehaviourUpdate() override { Record("FixedBehaviourUpdate"); }
    void BehaviourUpdate() override
    {
        Record("BehaviourUpdate");
        if (textFieldAfterUpdate)
            textField = true; // a text field takes the keyboard during the frame
    }
    void LateBehaviourUpdate() override { Record("LateBehaviourUpdate"); }
    bool UsesOnMouseEvents() override { return mouseEvents; }
    void SendMouseEvents() override { Record("SendMouseEvents"); }
    void ProcessSendMessages() override { Record("ProcessSendMessages"); }
    void UpdateManagerUpdate() override { Record("UpdateManagerUpdate"); }
    void ExecuteOneJobInMainThread() override { Record("ExecuteOneJobInMainThread"); }
    void NetworkUpdate() override { Record("NetworkUpdate"); }
    bool GetVSyncCount(int& count) override
    {
        count = vSyncCount;
        return vSyncCount >= 0;
    }
};

class RecordingInput : public IInputManager
{
public:
    void InputEndFrame() override
    {
        Record("InputEndFrame");
        IInputManager::InputEndFrame();
    }
};

class RecordingGUIEvents : public IGUIEventManager
{
public:
    void ClearEvents() override
    {
        Record("ClearGUIEvents");
        IGUIEventManager::ClearEvents();
    }
};

// Step 20 delivers a raised camera-permission answer here.
class RecordingPlatformServices : public IPlatformServices
{
public:
    void FireAVCaptureAuth() override { Record("platform events"); }
};

// Work posted to the main thread, run by step 21.
class RecordingMessage : public MessageLoopJob
{
public:
    void Execute() override { Record("message loop"); }
};

class RecordingAudio : public IAudio
{
public:
    void SetApplicationPause(bool) override {}
    void StopVideoTextures() override {}
    void FixedUpdate() override { Record("audio FixedUpdate"); }
    void Update() override { Record("audio Update"); }
    void UpdateVideoTextures() override { Record("audio UpdateVideoTextures"); }
};

class RecordingDevice : public RecordingGfxDevice
{
public:
    static inline PresentMode s_Mode = kPresentAfterDraw;
    static inline bool s_Valid = true;
    static inline bool s_Recovers = false;
    void BeginFrame() override { Record("device BeginFrame"); }
    void EndFrame() override { Record("device EndFrame"); }
    void PresentFrame() override { Record("device PresentFrame"); }
    void ResetFrameStats() override { Record("device ResetFrameStats"); }
    PresentMode GetPresentMode() override { return s_Mode; }
    bool IsValidState() override { return s_Valid; }
    bool HandleInvalidState() override
    {
        Record("device HandleInvalidState");
        s_Valid = s_Recovers;
        return s_Recovers;
    }
    bool SetDisplayTarget(unsigned display) override
    {
        Record("device SetDisplayTarget " + std::to_string(display));
        return false;
    }
    void EndGeometryJobFrame() override { Record("device EndGeometryJobFrame"); }
    void SwapDynamicVBOBuffers(unsigned frame) override { Record("device SwapDynamicVBOBuffers " + std::to_string(frame)); }
    static GfxDevice* Create(GfxDeviceRenderer) { return new RecordingDevice(); }
};

class RecordingScreen : public ScreenManager
{
public:
    bool resolutionChanges = false;
    int refreshRate = 60;
    void SetCursorInsideWindow(bool inside) override
    {
        Record(inside ? "screen cursor inside" : "screen cursor outside");
    }
    void SetupDisplay(int display) override { Record("screen SetupDisplay " + std::to_string(display)); }
    bool SetRequestedResolution() override
    {
        Record("screen SetRequestedResolution");
        const bool changed = resolutionChanges;
        resolutionChanges = false;
        return changed;
    }
    Resolution GetCurrentResolution() const override
    {
        Resolution r;
        r.width = 640;
        r.height = 480;
        r.refreshRate = refreshRate;
        return r;
    }
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }
};

// The real game time with every call recorded.
class RecordingTime : public IPlayerLoopTime
{
public:
    explicit RecordingTime(IPlayerLoopTime* real) : m_Real(real) {}
    void Update(int vSyncFrameRate) override
    {
        Record("time Update " + std::to_string(vSyncFrameRate));
        m_Real->Update(vSyncFrameRate);
    }
    bool StepFixedTime() override
    {
        const bool step = m_Real->StepFixedTime();
        Record(step ? "time StepFixedTime" : "time StepFixedTime done");
        return step;
    }
    float GetTimeScale() override { return m_Real->GetTimeScale(); }
    void ResetTime(bool playing) override { m_Real->ResetTime(playing); }
    void SetPause(bool paused) override { m_Real->SetPause(paused); }

private:
    IPlayerLoopTime* m_Real;
};

template <int N>
void RecordSlot()
{
    Record("slot " + std::to_string(N));
}
template <int N>
void RecordDisplaySlot(int display)
{
    Record("slot " + std::to_string(N) + " " + std::to_string(display));
}

template <int... N>
void FillSlots(std::integer_sequence<int, N...>)
{
    PlayerLoopCallbacks::Callback* slots = reinterpret_cast<PlayerLoopCallbacks::Callback*>(&gPlayerLoopCallbacks);
    ((slots[N] = &RecordSlot<N>), ...);
    gPlayerLoopCallbacks.CanvasManagerRenderOverlays = &RecordDisplaySlot<13>;
    gPlayerLoopCallbacks.IMGUIRenderOverlays = &RecordDisplaySlot<42>;
}
inline void FillEverySlot() { FillSlots(std::make_integer_sequence<int, kPlayerLoopCallbackCount>()); }

// Everything installed: recording services, audio, device, screen and time (a fresh time manager).
class FrameFixture : public VirtualTimeFixture
{
public:
    FrameFixture() : recordingTime(GetPlayerLoopTime())
    {
        ResetPlayerLoopForTests();
        ClearPlayerLoopCallbacks();
        FrameTrace().clear();
        RecordingDevice::s_Mode = GfxDevice::kPresentAfterDraw;
        RecordingDevice::s_Valid = true;
        RecordingDevice::s_Recovers = false;
        SetPlayerLoopServices(&services);
        SetPlayerLoopTime(&recordingTime);
        SetIAudio(&audio);
        SetScreenManager(&screen);
        SetPlatformServices(&platform);
        iphone::ResetPlatformEventsForTests();
        SetInputManager(&input);
        SetGUIEventManager(&guiEvents);
        SetGfxSelectedAPIQuery([] { return 3; });
        SetGfxDeviceFactory(&RecordingDevice::Create);
        InitializeGfxDevice(0);
    }
    ~FrameFixture()
    {
        ResetGfxDeviceGlobals();
        SetGfxDeviceFactory(nullptr);
        SetGfxSelectedAPIQuery(nullptr);
        SetGUIEventManager(nullptr);
        SetInputManager(nullptr);
        iphone::ResetPlatformEventsForTests();
        SetPlatformServices(nullptr);
        SetScreenManager(nullptr);
        SetIAudio(nullptr);
        SetPlayerLoopTime(recordingTimeReal());
        SetPlayerLoopServices(nullptr);
        ClearPlayerLoopCallbacks();
        ResetPlayerLoopForTests();
    }
    IPlayerLoopTime* recordingTimeReal() { return m_Real; }

    // Gives steps 20 and 21 something to do in the next frame: a platform event and a message.
    void PostPlatformEventAndMessage()
    {
        // The loop comes with the static registry, started once per test program and kept: its
        // clean-up would also take down the object model the time fixture set up.
        if (GetMessageLoop() == nullptr)
            RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
        iphone::ShouldFireAVCaptureAuth();
        GetMessageLoop()->Post(KORVO_NEW(RecordingMessage, kMemMessageLoop)());
    }

    RecordingLoopServices services;
    RecordingAudio audio;
    RecordingScreen screen;
    RecordingPlatformServices platform;
    RecordingInput input;
    RecordingGUIEvents guiEvents;
    IPlayerLoopTime* m_Real = GetPlayerLoopTime();
    RecordingTime recordingTime;
};
