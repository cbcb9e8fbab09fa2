#include "game/platform/OutsideServices.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/util/StandIns.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/OutsideKits/OutsideKits.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
using ScriptRuntime::String;

void CrashReporting::Init(String projectKey, String version, String third)
{
    if (!OutsideKits::CrashLog::Init(projectKey.ToUTF8(), version.ToUTF8(), third.ToUTF8()))
        ReravUveruv::Debug::LogError(ScriptRuntime::Ref<ScriptingObject>(String(Protocol::Startup::kCrashReportingAgain).Get()));
}

void AppsFlyerDelegate::Initialize() { OutsideKits::Attribution::Initialize(); }
bool AppsFlyerDelegate::get_IsInitialized() { return OutsideKits::Attribution::IsInitialized(); }

void AttributionCallbacks::Awake()
{
    const ScriptRuntime::WeakRef<AttributionCallbacks> self(this);
    OutsideKits::Attribution::AddConversionDataListener([self](const std::string& data) {
        const ScriptRuntime::Ref<AttributionCallbacks> callbacks = self.Lock();
        if (callbacks && ReravUveruv::Object::IsNativeObjectAlive(callbacks.Get()) && callbacks->get_isActiveAndEnabled() &&
            callbacks->onConversionData)
            callbacks->onConversionData(String(data));
    });
}


void iPhoneSpeaker::ForceToSpeaker() { OutsideKits::Speaker::ForceToSpeaker(); }

void RegisterOutsideServiceClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AttributionCallbacks>("", "AttributionCallbacks").Messages();
}

// [SECTION] ZenDeskTicket
void ZenDeskTicket::Init(ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez>) { OutsideKits::HelpDesk::Init(); }

void ZenDeskTicket::SendTicket(String email, String subject, String body, ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> host,
                               SentHandler onSent)
{
    namespace Support = Protocol::Support;
    const Json::Value document = Json::Value::NewDict();
    const auto text = [](const String& value) { return Json::Value::FromText(value.IsNull() ? std::string() : value.ToUTF8()); };
    document.AsDict()->Add(Support::kEmailMember, text(email));
    document.AsDict()->Add(Support::kSubjectMember, text(subject));
    document.AsDict()->Add(Support::kBodyMember, text(body));
    const ScriptRuntime::WeakRef<ReravUveruv::ViroZizuvadez> weakHost(host.Get());
    OutsideKits::HelpDesk::Send(Json::Write(document), [weakHost, onSent](bool success, const std::string& answer) {
        const ScriptRuntime::Ref<ReravUveruv::ViroZizuvadez> alive = weakHost.Lock();
        if (!alive || !ReravUveruv::Object::IsNativeObjectAlive(alive.Get()))
            return;
        if (onSent)
            onSent(success, String(answer));
    });
}
}
