#pragma once
// The arena's marker on the HUD: it opens the divisions panel (or the lock message below the
// arena's unlock level) and shows, while the arena is closed or the tickets refill, the time until
// that changes, else a badge while the player has tickets.

#include "game/core/player/Character.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
class NotificationIcon;

class PvpMarkerPrefab final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(PvpMarkerPrefab, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<ReravUveruv::UI::Text> countdownText;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> countdownGroup, featureRoot;
    ScriptRuntime::Ref<ReravUveruv::GameObject> countdownObject, readyObject;
    ScriptRuntime::Ref<NotificationIcon> badge;

    ScriptRuntime::Ref<Character> character;
    ScriptRuntime::Ref<Character::Tickets> tickets;
    int32_t unlockLevel = 0;
    // What the last UpdateTimer decided.
    bool countdownShown = false, badgeOn = false;

    // Called once by the HUD when it starts.
    void Setup();
    void OnEnable();
    void OnDisable();
    void UpdateTimer();
    // The arena's unlock level in the server's feature table (0 when it lists none).
    static int32_t ArenaUnlockLevel();

private:
    bool m_Ticking = false;
};

void RegisterPvpMarkerClasses(ScriptRuntime::ImageBuilder& image);
}
