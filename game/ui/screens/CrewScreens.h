#pragma once
// The builders of the crew screens: each makes one panel's hierarchy, with every optional
// reference (full) or with only those the panel cannot do without (bare).

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
// The crew details panel (root "CrewDetailsPanel", layer 6). Full: the picker under "picker." and
// the large card under "card.", the buttons "close", "fuse", "rankUp", "training", "sell",
// "action" (with "action.label"), "favorite" and "buyBack" (toggles), "buyBackButton" and
// "purchase" (buy buttons), the labels "count", "traits", "maxDetails", "expiryTitle" and
// "expiryTime", the objects "details", "second", "immortal", "lock", "empty", "rosterFull",
// "buyBackMode", "hiddenInBuyBack", "expiry", "purchaseContainer", the sub-panels "equip.",
// "itemGet.", "crafting." and "training." (the training popup: "training.close",
// "training.factions", "training.honor", "training.honorSection", "training.tiles") and the moments
// "effects" ("effects.overlay", "effects.picture", "effects.freezeResult" with
// "effects.freezeClose" and "effects.freezeVault", "effects.immortalResult" with
// "effects.immortalClose" and "effects.immortalVault", "effects.immortalImage",
// "effects.dismissElement", "effects.actor"), the gallery "gallery" ("gallery.root" with
// "gallery.rarity", "gallery.portrait", "gallery.name", "gallery.next", "gallery.prev" and
// "gallery.close") opened by "galleryButton", and the second view's "second.name",
// "second.portrait" and "second.flavor". Bare: the panel alone.
BuiltScreen BuildCrewDetailsPanel(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The training popup on its own (root "TrainingPopUpPanel"), named as under the details panel
// without the "training." prefix.
BuiltScreen BuildTrainingPopUpPanel(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
}
