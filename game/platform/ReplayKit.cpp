#include "game/platform/ReplayKit.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ReplayKit/ScreenRecorder.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
struct Facade
{
    Ref<ReplayKit> instance;
    bool isSupported = false;
    bool applicationQuitting = false;
    ReplayKit::Handler availabilityChanged, started, stopped, previewReady;
};
Facade& Recording()
{
    static Facade s_Facade;
    return s_Facade;
}
[[maybe_unused]] const bool s_ReplayKitReset = (ScriptRuntime::RegisterResetHook("ReplayKit", [] {
                                                    Recording() = Facade();
                                                    ScreenRecorder::Reset();
                                                }),
                                                true);

void Raise(const ReplayKit::Handler& notice)
{
    const ReplayKit::Handler copy = notice; // a listener may remove itself
    if (copy)
        copy();
}

bool Supported()
{
    const Ref<ReplayKit> facade = ReplayKit::get_ReplayKitInstance();
    return facade && Recording().isSupported;
}
}

Ref<ReplayKit> ReplayKit::get_ReplayKitInstance()
{
    Facade& facade = Recording();
    if (!facade.instance && !facade.applicationQuitting)
    {
        const Ref<ReravUveruv::GameObject> object = ReravUveruv::GameObject::New(String(kObjectName));
        facade.instance = object->AddComponent<ReplayKit>();
        ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(object.Get()));
        facade.isSupported = GetIsReplayKitSupported();
    }
    return facade.instance;
}

bool ReplayKit::get_IsReplayKitSupported() { return Recording().isSupported; }

void ReplayKit::Initialize()
{
    if (!get_ReplayKitInstance())
        ReravUveruv::Debug::Log(Ref<ScriptingObject>(String(kMissingFacade).Get()));
}

void ReplayKit::StartRecording(bool microphoneEnabled)
{
    if (Supported())
        ::StartRecording(microphoneEnabled);
}

void ReplayKit::StopRecording()
{
    if (Supported())
        ::StopRecording();
}

void ReplayKit::DisplayRecording()
{
    if (Supported())
        ::DisplayRecording();
}

void ReplayKit::DiscardRecording()
{
    if (Supported())
        ::DiscardRecording();
}

bool ReplayKit::GetIsPreviewAvailable() { return Supported() && ::GetIsPreviewAvailable(); }
bool ReplayKit::GetIsAvailable() { return Supported() && ::GetIsAvailable(); }
bool ReplayKit::GetIsMicrophoneEnabled() { return Supported() && ::GetIsMicrophoneEnabled(); }
bool ReplayKit::GetIsRecording() { return Supported() && ::GetIsRecording(); }

void ReplayKit::add_RecordingAvailabilityChanged(const Handler& handler) { Recording().availabilityChanged += handler; }
void ReplayKit::remove_RecordingAvailabilityChanged(const Handler& handler) { Recording().availabilityChanged -= handler; }
void ReplayKit::add_RecordingStarted(const Handler& handler) { Recording().started += handler; }
void ReplayKit::remove_RecordingStarted(const Handler& handler) { Recording().started -= handler; }
void ReplayKit::add_RecordingStopped(const Handler& handler) { Recording().stopped += handler; }
void ReplayKit::remove_RecordingStopped(const Handler& handler) { Recording().stopped -= handler; }
void ReplayKit::add_RecordingPreviewReady(const Handler& handler) { Recording().previewReady += handler; }
void ReplayKit::remove_RecordingPreviewReady(const Handler& handler) { Recording().previewReady -= handler; }

void ReplayKit::RemoveAllEventHandlers()
{
    Facade& facade = Recording();
    facade.availabilityChanged = facade.started = facade.stopped = facade.previewReady = Handler();
}

size_t ReplayKit::ListenerCount()
{
    const Facade& facade = Recording();
    return facade.availabilityChanged.Count() + facade.started.Count() + facade.stopped.Count() + facade.previewReady.Count();
}

void ReplayKit::OnApplicationQuit()
{
    RemoveAllEventHandlers();
    Recording().applicationQuitting = true;
    Recording().instance = nullptr;
}

void ReplayKit::ReplayKitRecordingStarted(String) { Raise(Recording().started); }
void ReplayKit::ReplayKitRecordingStopped(String) { Raise(Recording().stopped); }
void ReplayKit::ReplayKitRecordingPreviewReady(String) { Raise(Recording().previewReady); }
void ReplayKit::ReplayKitAvailabilityChanged(String) { Raise(Recording().availabilityChanged); }

void RegisterReplayKitClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ReplayKit>("", "ReplayKit")
        .Messages()
        .Method<&ReplayKit::ReplayKitRecordingStarted>("ReplayKitRecordingStarted")
        .Method<&ReplayKit::ReplayKitRecordingStopped>("ReplayKitRecordingStopped")
        .Method<&ReplayKit::ReplayKitRecordingPreviewReady>("ReplayKitRecordingPreviewReady")
        .Method<&ReplayKit::ReplayKitAvailabilityChanged>("ReplayKitAvailabilityChanged");
}
}
