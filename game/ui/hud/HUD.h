#pragma once
// The HUD's panel type and the entry points others use, until the HUD itself lands.

#include "game/ui/framework/UIPanel.h"

namespace Game
{
class HUD final : public UIPanel
{
    KORVO_SCRIPT_CLASS(HUD, UIPanel)
public:
    // Opens the special-offer popup when an offer is active; no offer can be active until the
    // store's offers exist, so it is only recorded.
    void ForceSpecialOfferPopupIfActive();
};

void RegisterHUDClasses(ScriptRuntime::ImageBuilder& image);
}
