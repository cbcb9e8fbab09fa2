#include "game/platform/ReplayKit.h"

#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
struct Recorder
{
    bool available = false;
    bool recording = false;
    ReplayKit::Handler started, stopped, preview;
};

Recorder& R()
{
    static Recorder s_Recorder;
    return s_Recorder;
}
[[maybe_unused]] const bool s_RecorderReset = (ScriptRuntime::RegisterResetHook("ReplayKit", [] { R() = Recorder(); }), true);

void Raise(const ReplayKit::Handler& event)
{
    const ReplayKit::Handler copy = event; // a listener may remove itself
    if (copy)
        copy();
}
}

void ReplayKit::Initialize() { StandInCalls::Record("ReplayKit.Initialize"); }
bool ReplayKit::GetIsAvailable() { return R().available; }
bool ReplayKit::GetIsRecording() { return R().recording; }

void ReplayKit::StartRecording()
{
    StandInCalls::Record("ReplayKit.StartRecording");
    if (!R().available || R().recording)
        return;
    R().recording = true;
    Raise(R().started);
}

void ReplayKit::StopRecording()
{
    StandInCalls::Record("ReplayKit.StopRecording");
    if (!R().recording)
        return;
    R().recording = false;
    Raise(R().stopped);
}

void ReplayKit::DisplayRecording() { StandInCalls::Record("ReplayKit.DisplayRecording"); }
void ReplayKit::DiscardRecording() { StandInCalls::Record("ReplayKit.DiscardRecording"); }

void ReplayKit::add_RecordingStarted(const Handler& handler) { R().started += handler; }
void ReplayKit::remove_RecordingStarted(const Handler& handler) { R().started -= handler; }
void ReplayKit::add_RecordingStopped(const Handler& handler) { R().stopped += handler; }
void ReplayKit::remove_RecordingStopped(const Handler& handler) { R().stopped -= handler; }
void ReplayKit::add_RecordingPreviewReady(const Handler& handler) { R().preview += handler; }
void ReplayKit::remove_RecordingPreviewReady(const Handler& handler) { R().preview -= handler; }
size_t ReplayKit::ListenerCount() { return R().started.Count() + R().stopped.Count() + R().preview.Count(); }

void ReplayKit::SetAvailable(bool available) { R().available = available; }
void ReplayKit::RaisePreviewReady() { Raise(R().preview); }
}
