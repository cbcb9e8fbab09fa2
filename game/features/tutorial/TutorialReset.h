#pragma once
// The panel that starts the game over as a new guest: after the player confirms, the platform
// service provisions a guest, its token becomes the signed-in token and the new player's state is
// loaded, whose tutorials start from their beginning. It lives in a UI scene with its own button.

#include "game/ui/framework/UIPanel.h"

#include "ReravUveruv.UI/Button.h"

namespace Game
{
class AccessToken;
class NetMsgResponse;

class TutorialResetPanel final : public UIPanel
{
    KORVO_SCRIPT_CLASS(TutorialResetPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 12;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> resetButton; // optional

    int32_t get_Layer() override { return kLayer; }
    // The button asks for confirmation; cancel does nothing.
    void Start();
    // Provisions the guest with the UI locked.
    void Reset();
    void OnTokenRetrieved(ScriptRuntime::Ref<AccessToken> token);
    void OnSigninSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnSigninFail(ScriptRuntime::Ref<NetMsgResponse> response);

private:
    bool m_Started = false;
};

void RegisterTutorialResetClasses(ScriptRuntime::ImageBuilder& image);
}
