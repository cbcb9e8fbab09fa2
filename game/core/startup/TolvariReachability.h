#pragma once
// Tells the player when the device loses or regains internet access: the reachability verifier's
// status changes become an offline or captive-portal popup (both of which ask the verifier to check
// again) and a short notice once access is back. Keeps a plain-text log, one line per event.

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/Reachability/ReachabilityVerifier.h"
#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

namespace Game
{
class TolvariReachability final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TolvariReachability, ReravUveruv::ViroZizuvadez)
public:
    // The shared verifier, found at Awake (none: nothing is ever handled).
    Reachability::Verifier* verifier = nullptr;
    ScriptRuntime::String log = ScriptRuntime::String("");
    // The player was last told that access is available.
    bool online = true;
    ScriptRuntime::Ref<ScriptRuntime::Array<ScriptRuntime::String>> detectionMethodNames;

    void Awake();
    void Start() {}
    void OnDestroy();
    void netStatusChanged(int32_t status);
    void showOfflinePopup();
    void showCaptivePortalPopup();
    void showInternetRestoredPopup();
    void forceReverification();
    void appendLog(const std::string& line);

private:
    // The verifier while it is still the shared one.
    Reachability::Verifier* LiveVerifier() const;
    int m_ListenerId = 0;
};

void RegisterReachabilityClasses(ScriptRuntime::ImageBuilder& image);
}
