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

namespace
{
std::vector<CustomEvent::Sent>& SentCustomEvents()
{
    static std::vector<CustomEvent::Sent> s_Events;
    return s_Events;
}
[[maybe_unused]] const bool s_CustomEventsReset = (ScriptRuntime::RegisterResetHook("CustomEvent.sent", [] { SentCustomEvents().clear(); }), true);
}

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

CustomEvent::CustomEvent(const ScriptingObject*, String name) { m_Event.name = name.ToUTF8(); }
CustomEvent& CustomEvent::Category(String category)
{
    m_Event.category = category.ToUTF8();
    return *this;
}
CustomEvent& CustomEvent::Subcategory(String subcategory)
{
    m_Event.subcategory = subcategory.ToUTF8();
    return *this;
}
CustomEvent& CustomEvent::Value(String value)
{
    m_Event.value = value.ToUTF8();
    return *this;
}
CustomEvent& CustomEvent::Value(int32_t value)
{
    m_Event.value = std::to_string(value);
    return *this;
}
void CustomEvent::Send() { SentCustomEvents().push_back(m_Event); }
void CustomEvent::SendImmediate()
{
    Sent sent = m_Event;
    sent.immediate = true;
    SentCustomEvents().push_back(sent);
}
const std::vector<CustomEvent::Sent>& CustomEvent::SentEvents() { return SentCustomEvents(); }

void CustomEvent::SetServer(String address, int64_t realmId, String realmName, int64_t playerId)
{
    StandInCalls::Record("CustomEvent.SetServer(" + address.ToUTF8() + ", " + std::to_string(realmId) + ", " + realmName.ToUTF8() + ", " +
                         std::to_string(playerId) + ")");
}
void CustomEvent::ClearSentEvents() { SentCustomEvents().clear(); }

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
