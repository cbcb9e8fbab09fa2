#pragma once
// The builders of the item screens: each makes one panel's hierarchy, with every optional
// reference (full) or with only those the panel cannot do without (bare).

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
// The inventory (root "ItemsInventoryPanel", layer 6): "list" (a grid virtual list whose cell is a
// full item tile) and, when full, "close", "count", "capacity", a full item tile under "detail.",
// "filter" (a drop-down) and "sell".
BuiltScreen BuildItemsInventoryPanel(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The crafting panel (root "CraftingPanel"): "craft" (a buy button with "craft.label",
// "craft.cost" holding "craft.amount" and "craft.currency"), "breadcrumbs" and "components" (the
// tile containers), the prefabs "componentPrefab" and "breadcrumbPrefab" (full item tiles) and
// "sourcePrefab" (a source entry with "title", "kind", "extra", "button" and "buttonLabel"), and,
// when full, "close", "replicator", a full item tile under "target.", "sources" with
// "sourcesList", "title" and "particles".
BuiltScreen BuildCraftingPanel(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The where-to-get list (root "ItemGetPanel"): "list" and "entryPrefab" (a source entry as the
// crafting panel's) and, when full, "close".
BuiltScreen BuildItemGetPanel(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The equip panel (root "EquipItemPanel"): when full, "back", a full item tile under "item.",
// "level", "warning" (a canvas group), "get" with "get.label", "equip" with "equip.label" and
// "replicate" with "replicate.label"; bare, nothing but the panel.
BuiltScreen BuildEquipItemPanel(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The replicator (root "ReplicatorPanel", layer 6): its halves "components" (with the grid
// "componentsList") and "tank" (with "tankList") and, when full, "return", "filter" (a drop-down),
// "componentsHeader", "componentsSubheader", "progress" (a slider) with "progressFill",
// "percent", "tankHeader", "tankSubheader", "name", "rarity", "cost", a full item tile under
// "target.", "replicate", "success" and "successParticles".
BuiltScreen BuildReplicatorPanel(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The specialist crafting panel (root "SpecialistCraftingPanel"): a full crafting panel under
// "crafting.", the chance bars "total" and "specialist" (animated sliders), "jackpotOwned",
// "demandProgress", "eventName", "traits" and "adventure" and, when full, "close", "percent", a
// full item tile under "jackpot.", "gatherFlag" and the specialist slot "slot" (its card under
// "slot.card.", "slot.button", "slot.bonus") with its crew picker under "picker.", and the boost
// item slot under "boost." with its item picker under "itemPicker.".
BuiltScreen BuildSpecialistCraftingPanel(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
} // namespace Game::Screens
