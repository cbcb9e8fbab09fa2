#pragma once
// The HUD and the panels around it, as the UI scenes hold them. Each builder makes its root (rect,
// canvas group, the component) first and its content after, and names what tests and wiring look
// up.
//   HUD (layer 2): the groups "SystemMode" (the feature buttons "SectorMap", "Crew", "Chat",
//     "Fleets", "DailyActivities", "TimePortal", "Menu", "Recording", "Tutorial", each gated one
//     with its lock display "<button>.Lock") and "MapMode" ("GalaxyMap"); the badges "MapBadge",
//     "MenuBadge", "EntitlementsBadge", "ChatBadge", "DailyActivitiesBadge", "CrewBadge",
//     "FleetBadge" on their buttons; the offer tiles "SpecialOffer" and "AdaptiveOffer" (each its
//     own group); "Event" (its group) with the event button; the top bar "TopBar"; the location
//     widget "Location" with its scan view "Location.Scan" (its scan buttons named
//     "Location.Scan.<part>" as in CadetScreens.h); the quest strip "Quests" with its slots and
//     the inactive notifier prefab "Quests.Prefab"; the markers (the cadet marker "CadetMarker"
//     with ".Root", ".Button", ".Lock", ".TimerGroup", ".Timer", ".TimerText", ".Idle", ".Badge";
//     the arena marker "ArenaMarker" with ".Root", ".Button", ".Lock"; the gauntlet marker "GauntletMarker"
//     with ".Root", ".Button", ".Lock", ".Badge") and the ad badge; the captain widget "PlayerInfo"
//     (its parts as below) in the top bar's captain slot, hanging under the bar's middle, and the mini chat "MiniChat" with its
//     "MiniChat.Expand" in "SystemMode", above the feature buttons.
//   The top bar: groups "<bar>" (main) and "<bar>.Secondary", the texts "Credits", "Merits",
//     "Premium", "Honor", the buttons "Exchange", "Daily", "Currency", "Info", "HonorStore", the
//     stim-pack timer "Stim" and the captain widget's slot "Captain" (each named "<bar>.<part>").
//   Menu (layer 4): the buttons "Close", "Feature", "Ships", "Mail", "Friends", "Settings",
//     "Equipment", "Support", "HiddenA", "HiddenB", "Vault", "Video", the groups "Recording" and
//     "Idle", the badges "MailBadge", "ReasonBadge", "ExtraBadge", "ShipsBadge".
//   Top menu (layer 3): the panel with its animated "TopMenu".
//   Settings (layer 9): the slider "Volume" with its label "VolumeLabel", the buttons "Close",
//     "Credits", "Quorvan", "MiniGame", "SwitchAccount", "CreateAccount", the hint "AccountHint",
//     the labels "SignedIn", "Version", "PlayerId", the group "Reveal" and the toggles
//     "Language.<code>" of the five offered languages in their order.
//   Credits (layer 9): the button "Close" over the credit lines. Cinematic bars (layer 8): the
//     two bars and the button "FastForward".
// A stand-in panel is a root with its canvas group and the panel component alone.

#include "game/ui/screens/ScreenParts.h"

namespace Game
{
class NotificationIcon;
class PlayerInfoContainer;
class SocialHUD;
class TopHudBar;
class TicketBalanceButton;
}

namespace Game::Screens
{
// The feature key and locked-feature message of the menu's gated button in the scenes.
inline constexpr const char* kMenuFeatureKey = "starbase";
inline constexpr const char* kMenuFeatureMessageKey = "menu_feature_locked";

BuiltScreen BuildHUD(const ScreenStyle& style);
BuiltScreen BuildMenuPanel(const ScreenStyle& style);
BuiltScreen BuildTopMenuPanel();
BuiltScreen BuildSettingsPanel(const ScreenStyle& style);
BuiltScreen BuildCreditsPanel(const ScreenStyle& style);
BuiltScreen BuildCinematicBarsPanel(const ScreenStyle& style);

// The top bar on a new rect under the parent (none: a root of its own), its parts named into the
// screen under "<name>.<part>".
ScriptRuntime::Ref<TopHudBar> BuildTopHudBar(BuiltScreen& screen, const char* name, const Ref<ReravUveruv::GameObject>& parent,
                                             const ScreenStyle& style);
// A ticket counter of the currency under the bar, shown by it: "<name>.Tickets" with its count
// "<name>.Tickets.Count"; a tap opens the currency's exchange.
ScriptRuntime::Ref<TicketBalanceButton> AddTicketCounter(BuiltScreen& screen, const char* name, const ScriptRuntime::Ref<TopHudBar>& bar,
                                                         int32_t currency, const ScreenStyle& style);
// The captain widget at the top left of the parent, "<name>" with "<name>.Character" (the portrait
// button, its lock "<name>.Character.Lock" and avatar "<name>.Avatar"), "<name>.Name",
// "<name>.Level", the experience slider "<name>.Xp" and, with vip, the button "<name>.Vip" with its
// text "<name>.VipText".
ScriptRuntime::Ref<PlayerInfoContainer> BuildPlayerInfoContainer(BuiltScreen& screen, const char* name,
                                                                 const Ref<ReravUveruv::GameObject>& parent, const ScreenStyle& style,
                                                                 bool vip = true);
// The mini chat at the bottom left of the parent, "<name>" with its expand button "<name>.Expand".
ScriptRuntime::Ref<SocialHUD> BuildSocialHUD(BuiltScreen& screen, const char* name, const Ref<ReravUveruv::GameObject>& parent,
                                             const ScreenStyle& style);
// A badge (canvas group, icon, count label "Count") on a new rect under the parent.
ScriptRuntime::Ref<NotificationIcon> BuildBadge(const char* name, const Ref<ReravUveruv::GameObject>& parent, const ScreenStyle& style);

// A panel root of that class: a rect with its canvas group and the component, nothing in it.
template <class T>
ScriptRuntime::Ref<T> NewStandInPanel(const char* name)
{
    const Ref<ReravUveruv::GameObject> root = ReravUveruv::GameObject::New(ScriptRuntime::String(name));
    root->AddComponent<ReravUveruv::RectTransform>();
    AddCanvasGroup(root);
    return root->AddComponent<T>();
}
} // namespace Game::Screens
