#pragma once
// Native device glue: the loudspeaker route (Platform/AVFoundation/AudioSession.h) and the inert
// session-recording component of an outside service whose native part is not present.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
class iPhoneSpeaker final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(iPhoneSpeaker, ReravUveruv::ViroZizuvadez)
public:
    static constexpr int32_t kIPhonePlatform = 8;
    // On the iPhone platform: the loudspeaker unless a headset is plugged in.
    static void ForceToSpeaker();
};

class BRRecording final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(BRRecording, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::String userIdentifier;
    int32_t qualityLevel;
    float fps;
    bool wifiOnly;
    void Init();

    static ScriptRuntime::Ref<BRRecording> Instance();
    void Awake();

    void InitializeAndStartRecording() {}
    void CreateRecorder() {}
    void SetFPS(float) {}
    void SetQualityLevel(int32_t) {}
    void SetWifiOnly(bool) {}
    void SetUserIdentifier(ScriptRuntime::String) {}
    void PauseRecording() {}
    void ResumeRecording() {}
    void StopAndUpload() {}
    void StopRecording() {}
    void StopRecordingWithoutUpload() {}
    bool StartRecording() { return true; }
    ScriptRuntime::String GetUserIdentifier() { return ScriptRuntime::String(""); }
    float GetFPS() { return 0.0f; }
    int32_t GetQualityLevel() { return 2; }
    bool GetWifiOnly() { return true; }
};

void RegisterDeviceGlueClasses(ScriptRuntime::ImageBuilder& image);
}
