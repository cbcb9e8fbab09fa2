#pragma once
// The store panels' builders. Every panel's root "<Class>" stretches over its canvas with a dark
// backdrop, "close" and the layout insert "insert" (its strip "insert.content"), whose tile prefabs
// sit under the inactive "templates": "tile_1x1" (54 x 100 points) and "tile_1x2" (54 x 204), each
// a store tile named "<prefab>.<part>". The four tabbed panels add, when full, the banner "banner"
// over its frame "bannerFrame", the top bar "TopBar" (parts "TopBar.<part>") and their tabs
// "tab.currency", "tab.consumables", "tab.crew", "tab.honor" and "tab.storeFront" (the three each
// uses), and the named tiles of Protocol::StoreTiles; the store front and the honour store their voucher badge "voucherBadge"; the currency
// store its "vip" button, "vipGroup" with "vip.level", "vip.progress" and the slider "vip.slider",
// and "nonVipGroup". A bare panel has only the insert and the close button.

#include "game/core/protocol/StoreProtocol.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/screens/TileScreens.h"

namespace Game
{
class StoreContentPrefab;
}

namespace Game::Screens
{
// The object names a named tile gives its title, its one or two buy buttons and their cost texts
// (null keeps the plain tile's name; a second button name adds a second button beside the first).
struct TileNaming
{
    const char* title = nullptr;
    const char* buttons[2] = {nullptr, nullptr};
    const char* price = nullptr;
    bool supplyKit = false; // a supply kit's tile (SupplyKitStorePrefab) with its boost timer "<name>.stim"
};

BuiltScreen BuildStoreFront(const ScreenStyle& style, TileRefs refs = TileRefs::Full);
BuiltScreen BuildCurrencyStorePanel(const ScreenStyle& style, TileRefs refs = TileRefs::Full);
BuiltScreen BuildConsumableStorePanel(const ScreenStyle& style, TileRefs refs = TileRefs::Full);
BuiltScreen BuildHonorStorePanel(const ScreenStyle& style, TileRefs refs = TileRefs::Full);
// No banner, bar or tabs: the insert and the close button.
BuiltScreen BuildSpecialOfferPanel(const ScreenStyle& style);

// A store tile prefab of that size under the parent, its top-left corner at the parent's: the
// backdrop (also the link button), "<name>.title", "<name>.subtitleBackground" under
// "<name>.subtitle", "<name>.description", "<name>.countdown" (the group) with
// "<name>.countdown.label", "<name>.info" with "<name>.info.label", and "<name>.purchase" with one
// buy button "<name>.buy0" and its badge "<name>.buy0.badge". A supply kit's tile is a
// SupplyKitStorePrefab with its boost timer "<name>.stim" and the timer's "<name>.stim.label".
ScriptRuntime::Ref<StoreContentPrefab> BuildStoreTile(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent,
                                                      const ScreenStyle& style, ReravUveruv::Vector2 size, bool supplyKit = false);
// BuildStoreTile with its parts renamed; the built screen's keys stay "<name>.<part>" (the second
// button "<name>.buy1").
ScriptRuntime::Ref<StoreContentPrefab> BuildNamedStoreTile(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent,
                                                           const ScreenStyle& style, ReravUveruv::Vector2 size, const TileNaming& names);
// The wheel's tile: BuildNamedStoreTile's parts (no names given) on a ZelboStorePrefab, without a
// link button, so that a press of the tile is its buy button's, which opens the wheel.
ScriptRuntime::Ref<StoreContentPrefab> BuildWheelStoreTile(BuiltScreen& built, const char* name, const Ref<ReravUveruv::GameObject>& parent,
                                                           const ScreenStyle& style, ReravUveruv::Vector2 size);
} // namespace Game::Screens
