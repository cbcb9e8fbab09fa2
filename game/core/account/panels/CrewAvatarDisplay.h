#pragma once
// CrewAvatarDisplay: a player's chosen crew avatar: the portrait, the short name, the maximum rarity
// as filled marks and, where the prefab has them, the player's level and an inspect button that
// opens the player's public profile. Every part is optional. The captain profile's chooser uses
// its own `button`.
//
//   display->set_crewAvatar(avatar);            // portrait, name, marks
//   display->SetFromFleetMember(member);       // and the member's name, level and inspection

#include "game/features/crew/CrewAvatar.h"

#include "ReravUveruv.UI/Button.h"

#include "Runtime/ScriptApi/EngineClasses.h"

namespace Game
{
namespace Text
{
class LumitextUI;
}
class FleetMember;
class PlayerBasic;
class RarityDisplay;
class WebSprite;

class CrewAvatarDisplay final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(CrewAvatarDisplay, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<Text::LumitextUI> nameText, levelText;
    ScriptRuntime::Ref<WebSprite> portraitSprite;
    ScriptRuntime::Ref<RarityDisplay> rarityDisplay;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> inspectButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button; // the captain profile's chooser
    ScriptRuntime::Ref<CrewAvatar> crewAvatar;
    int32_t playerId = 0; // 0: none
    bool available = false;

    ScriptRuntime::Ref<CrewAvatar> get_crewAvatar() const { return crewAvatar; }
    void set_crewAvatar(ScriptRuntime::Ref<CrewAvatar> avatar);
    void UpdateUI();
    // Grey portrait and no inspection; white and inspectable.
    void Unavailable();
    void Available();
    void SetFromFleetMember(const ScriptRuntime::Ref<FleetMember>& member);
    void SetFromLeaderboard(const ScriptRuntime::Ref<PlayerBasic>& player);
    void AddInspectButton(int32_t id);
    // Locks the UI and asks for the player's public profile (nothing for player 0).
    void Inspect();
};

void RegisterCrewAvatarDisplayClasses(ScriptRuntime::ImageBuilder& image);
}
