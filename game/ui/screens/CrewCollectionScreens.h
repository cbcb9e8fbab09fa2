#pragma once
// The builders of the crew collection screens: each makes one panel's hierarchy, with every
// optional reference (full) or with only those the panel cannot do without (bare).

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
// The stasis vault (root "StasisVaultPanel", layer 4): "list" (a vertical virtual list whose cell
// "cell" is a vault entry: a full crew card under "cell.card." and its markers) and the detail
// popup "details" (inactive; a full crew card under "details.card.", "details.revive" a buy button,
// "details.status" a localized text, its eight state objects and its own entry markers) and, when
// full, "progress", "close", "help", "hideHelp" and "helpScreen".
BuiltScreen BuildStasisVaultPanel(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The immortal moment's popup (root "ImmortalizePopup", layer 8, its animation and the empty
// display beside it) over the screen's shade: the window "content" with "title", "message" and
// the buttons "goToVault" and "close".
BuiltScreen BuildImmortalizePopup(const ScreenStyle& style);
// The fusion panel (root "FusionPanel", layer 6): the slots "first" and "second" (each a full crew
// card under "<slot>.card.", "<slot>.previous", "<slot>.next", "<slot>.status" and
// "<slot>.shuttle"), "fuse" (a buy button with "fuse.label", "fuse.cost", "fuse.amount" and
// "fuse.currency") and "result" (the animated element) and, when full, "close", "honorStore" with
// "honorStoreCompanion", a full item tile under "fuseItem.", "fuseItemQuantity", "secondCrew",
// "baseName", "expectedLevel", "preview" and "fuseItemRarity" (five marks each), "entry", the
// particle systems "entryParticles" and "fusionParticles", and the fading groups "fade.0" and
// "fade.1".
BuiltScreen BuildFusionPanel(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The crew avatar display (root "CrewAvatarDisplay"): when full, "portrait" (a web sprite), "name",
// "level", "rarity" (five marks) and "inspect"; bare, nothing but the display.
BuiltScreen BuildCrewAvatarDisplay(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The trait marker (root "TraitMarker"): when full, "visibility" (a group) with "body" holding
// "background", "name" and "arrow"; bare, nothing but the marker.
BuiltScreen BuildTraitMarker(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
} // namespace Game::Screens
