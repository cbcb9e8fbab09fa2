#pragma once
// The platform's screen recording, a layer of our own: Linux has no screen recorder, so recording
// is unavailable unless a test makes it available. Every call is recorded (StandInCalls); the
// events are raised by the calls that start and stop a recording, and a test raises the preview.

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class ReplayKit
{
public:
    using Handler = ScriptRuntime::Delegate<void()>;

    static void Initialize();
    static bool GetIsAvailable();
    static bool GetIsRecording();
    // Starts (raises RecordingStarted) when available and not recording.
    static void StartRecording();
    // Stops (raises RecordingStopped) when recording.
    static void StopRecording();
    static void DisplayRecording();
    static void DiscardRecording();

    static void add_RecordingStarted(const Handler& handler);
    static void remove_RecordingStarted(const Handler& handler);
    static void add_RecordingStopped(const Handler& handler);
    static void remove_RecordingStopped(const Handler& handler);
    static void add_RecordingPreviewReady(const Handler& handler);
    static void remove_RecordingPreviewReady(const Handler& handler);
    // The listeners of each event (started, stopped, preview).
    static size_t ListenerCount();

    // Tests: a recorder present, and its preview ready.
    static void SetAvailable(bool available);
    static void RaisePreviewReady();
};
}
