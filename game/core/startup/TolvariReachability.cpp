#include "game/core/startup/TolvariReachability.h"

#include "game/core/protocol/StartupProtocol.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Startup::ReachabilityPopups;

void TolvariReachability::Awake()
{
    if (!verifier)
        verifier = Reachability::Verifier::Shared();
    if (!verifier)
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(Texts::kNoVerifierError).Get()), Ref<ReravUveruv::Object>(this));
        return;
    }
    const ScriptRuntime::WeakRef<TolvariReachability> weak(this);
    m_ListenerId = verifier->AddStatusChanged([weak](Reachability::Status status) {
        const Ref<TolvariReachability> self = weak.Lock();
        if (self && ReravUveruv::Object::IsNativeObjectAlive(self.Get()))
            self->netStatusChanged(static_cast<int32_t>(status));
    });
    appendLog(Texts::kStartLine);
    appendLog(Texts::kMethodPrefix + std::string(Reachability::Verifier::DetectionMethodName(verifier->GetDetectionMethod())));
    detectionMethodNames = ScriptRuntime::NewArray<String>(Reachability::kDetectionMethodCount);
    for (int method = 0; method < Reachability::kDetectionMethodCount; ++method)
        (*detectionMethodNames)[method] = String(Reachability::Verifier::DetectionMethodName(method));
}

void TolvariReachability::OnDestroy()
{
    if (Reachability::Verifier* live = LiveVerifier())
        live->RemoveStatusChanged(m_ListenerId);
    m_ListenerId = 0;
}

Reachability::Verifier* TolvariReachability::LiveVerifier() const
{
    return verifier && verifier == Reachability::Verifier::Shared() ? verifier : nullptr;
}

void TolvariReachability::netStatusChanged(int32_t status)
{
    const bool known = status >= 0 && status < int32_t(std::size(Texts::kStatusNames));
    appendLog(Texts::kStatusPrefix + std::string(known ? Texts::kStatusNames[status] : std::to_string(status).c_str()));
    switch (static_cast<Reachability::Status>(status))
    {
        case Reachability::Status::Offline:
            appendLog(Texts::kOfflineLine);
            showOfflinePopup();
            online = false;
            break;
        case Reachability::Status::PendingVerification:
            appendLog(Texts::kPendingLine);
            break;
        case Reachability::Status::Error:
        {
            appendLog(Texts::kErrorLine);
            showOfflinePopup();
            const Reachability::Verifier* live = LiveVerifier();
            const std::string lastError = live ? live->LastError() : std::string();
            appendLog(Texts::kLastErrorPrefix + lastError);
            if (!lastError.empty() && lastError.find(Texts::kNoNetworkMarker) != std::string::npos)
                appendLog(Texts::kNoNetworkLine);
            online = false;
            break;
        }
        case Reachability::Status::CaptivePortal:
            appendLog(Texts::kCaptivePortalLine);
            showCaptivePortalPopup();
            online = false;
            break;
        case Reachability::Status::Verified:
            appendLog(Texts::kVerifiedLine);
            if (!online)
            {
                online = true;
                showInternetRestoredPopup();
            }
            break;
        default:
            appendLog(Texts::kUnknownStatusLine);
            break;
    }
}

namespace
{
void ShowReachabilityPopup(TolvariReachability* component, const char* messageKey)
{
    const ScriptRuntime::WeakRef<TolvariReachability> weak(component);
    const Action reverify = Action::From([weak] {
        if (const Ref<TolvariReachability> self = weak.Lock())
            self->forceReverification();
    });
    ErrorPanel::DoStandardError(LanguageManager::Get(String(Texts::kTitleKey)), LanguageManager::Get(String(messageKey)), reverify,
                                reverify);
}
} // namespace

void TolvariReachability::showOfflinePopup() { ShowReachabilityPopup(this, Texts::kOfflineMessageKey); }

void TolvariReachability::showCaptivePortalPopup() { ShowReachabilityPopup(this, Texts::kCaptivePortalMessageKey); }

void TolvariReachability::showInternetRestoredPopup() { NotificationPopupPanel::Build()->Title(String(Texts::kRestoredToast))->Show(); }

void TolvariReachability::forceReverification()
{
    Reachability::Verifier* live = LiveVerifier();
    if (!live)
        return;
    // Pending makes the kit verify again; its verdict decides what follows.
    live->SetStatus(Reachability::Status::PendingVerification);
    live->Reverify();
}

void TolvariReachability::appendLog(const std::string& line) { log = String(log.ToUTF8() + line + "\n"); }

void RegisterReachabilityClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TolvariReachability>("", "TolvariReachability")
        .Messages()
        .Field("log", &TolvariReachability::log)
        .Field("online", &TolvariReachability::online)
        .Field("detectionMethodNames", &TolvariReachability::detectionMethodNames);
}
}
