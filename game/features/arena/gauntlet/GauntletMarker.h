#pragma once
// The gauntlet's marker on the HUD: it opens the gauntlet screen, shows the lock message below the
// feature's unlock level, and carries the pip count every load of the gauntlet keeps current.

#include "game/features/arena/gauntlet/Gauntlet.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
class NotificationIcon;

class GauntletMarkerPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(GauntletMarkerPrefab, ReravUveruv::ViroZizuvadez)
public:
    // The gauntlet's key in the server's feature unlock configuration.
    static constexpr const char* kFeatureKey = "gauntlet";

    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> hoverGroup;
    ScriptRuntime::Ref<ReravUveruv::GameObject> hoverObject;
    ScriptRuntime::Ref<NotificationIcon> badge;
    ScriptRuntime::Ref<ReravUveruv::GameObject> marker;
    int32_t pips = 0; // the last count shown; 0 or less hides the badge

    void Start();
    void Update() {}
    // Called by the HUD when it starts.
    void Setup();
    void EnableMarker(bool on);
    // The captain is below the gauntlet's unlock level.
    bool IsLocked() const;
    void UpdatePips(int32_t count);
    void noOp() {}
};

void RegisterGauntletMarkerClasses(ScriptRuntime::ImageBuilder& image);
}
