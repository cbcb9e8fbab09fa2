#pragma once
// The script side of screen recording: a facade component on the object "ReplayKit", made on
// first use and kept across scene loads, that forwards to the platform's recorder
// (Platform/ReplayKit/) when it is supported and otherwise answers false and does nothing. The
// recorder answers with messages to the facade's object, delivered on the main thread in a later
// frame, which raise the four notices.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class ReplayKit final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ReplayKit, ReravUveruv::ViroZizuvadez)
public:
    using Handler = ScriptRuntime::Delegate<void()>;
    static constexpr const char* kObjectName = "ReplayKit";
    static constexpr const char* kMissingFacade = "ReplayKit: the screen-recording facade could not be made";

    // The facade, made when missing unless the application is quitting (then null).
    static ScriptRuntime::Ref<ReplayKit> get_ReplayKitInstance();
    static bool get_IsReplayKitSupported();
    static void Initialize();

    static void StartRecording(bool microphoneEnabled = false);
    static void StopRecording();
    static void DisplayRecording();
    static void DiscardRecording();
    static bool GetIsPreviewAvailable();
    static bool GetIsAvailable();
    static bool GetIsMicrophoneEnabled();
    static bool GetIsRecording();

    static void add_RecordingAvailabilityChanged(const Handler& handler);
    static void remove_RecordingAvailabilityChanged(const Handler& handler);
    static void add_RecordingStarted(const Handler& handler);
    static void remove_RecordingStarted(const Handler& handler);
    static void add_RecordingStopped(const Handler& handler);
    static void remove_RecordingStopped(const Handler& handler);
    static void add_RecordingPreviewReady(const Handler& handler);
    static void remove_RecordingPreviewReady(const Handler& handler);
    static void RemoveAllEventHandlers();
    // The listeners of the four notices together.
    static size_t ListenerCount();

    void OnApplicationQuit();
    // The recorder's messages.
    void ReplayKitRecordingStarted(ScriptRuntime::String);
    void ReplayKitRecordingStopped(ScriptRuntime::String);
    void ReplayKitRecordingPreviewReady(ScriptRuntime::String);
    void ReplayKitAvailabilityChanged(ScriptRuntime::String);
};

void RegisterReplayKitClasses(ScriptRuntime::ImageBuilder& image);
}
