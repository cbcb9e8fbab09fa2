#include "game/platform/DeviceGlue.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/AVFoundation/AudioSession.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
using ScriptRuntime::Ref;

namespace
{
Ref<BRRecording>& RecordingInstance()
{
    static Ref<BRRecording> s_Instance;
    return s_Instance;
}
[[maybe_unused]] const bool s_DeviceGlueReset = (ScriptRuntime::RegisterResetHook("DeviceGlue", [] {
                                           RecordingInstance() = nullptr;
                                           AudioSession::Reset();
                                       }),
                                       true);
}

void iPhoneSpeaker::ForceToSpeaker()
{
    if (ReravUveruv::Application::get_platform() == kIPhonePlatform)
        _forceToSpeaker();
}

void BRRecording::Init()
{
    userIdentifier = ScriptRuntime::String("");
    qualityLevel = 2;
    fps = 2.0f;
    wifiOnly = true;
}

Ref<BRRecording> BRRecording::Instance() { return RecordingInstance(); }

void BRRecording::Awake()
{
    if (RecordingInstance() && RecordingInstance().Get() != this)
    {
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(get_gameObject().Get()));
        return;
    }
    RecordingInstance() = Ref<BRRecording>(this);
    ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(get_gameObject().Get()));
}

void RegisterDeviceGlueClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<iPhoneSpeaker>("", "iPhoneSpeaker").Method<&iPhoneSpeaker::ForceToSpeaker>("ForceToSpeaker");
    image.Class<BRRecording>("", "BRRecording")
        .Messages()
        .Field("userIdentifier", &BRRecording::userIdentifier)
        .Field("qualityLevel", &BRRecording::qualityLevel)
        .Field("fps", &BRRecording::fps)
        .Field("wifiOnly", &BRRecording::wifiOnly)
        .Constructor<&BRRecording::Init>()
        .Method<&BRRecording::StartRecording>("StartRecording")
        .Method<&BRRecording::GetUserIdentifier>("GetUserIdentifier")
        .Method<&BRRecording::GetFPS>("GetFPS")
        .Method<&BRRecording::GetQualityLevel>("GetQualityLevel")
        .Method<&BRRecording::GetWifiOnly>("GetWifiOnly");
}
}
