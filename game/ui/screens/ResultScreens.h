#pragma once
// The builders of the result screens: each makes one screen's hierarchy, with every optional
// reference (full) or with only those the screen cannot do without (bare: the component alone).
// Prefabs a screen instantiates (item tiles, crew cards, feature entries) sit under an inactive
// "templates" object of the screen.

#include "game/ui/screens/TileScreens.h"

namespace Game::Screens
{
// The item info popup (layer 14): "close"; the groups "critical" (with the tile "critical.tile."),
// "loot" with "loot.container", "daily", "factionPurchase", "bundle", "crew" ("crew.name",
// "crew.flavor", "crew.traits", "crew.rarity", "crew.portrait", "crew.skills", "crew.tint"),
// "item" ("item.tile.", "item.name", "item.rarity", "item.flavor", "item.skills"),
// "equippable" with "equippable.container", "craftable" with "craftable.container", "influence",
// "reputation" with "reputation.name", "ship" ("ship.image", "ship.name", "ship.flavor",
// "ship.stats" with the five rows "ship.stat.N", "ship.statText", "ship.schematic", "ship.rarity",
// "ship.actions" with three action tiles "ship.action.N."), "message" ("message.title",
// "message.body") and "lootBox" (five images "lootBox.N" and "lootBox.tile."). The loot and
// craftable tiles, the crew card and the skill widget are its prefabs.
BuiltScreen BuildItemInfoPopup(const ScreenStyle& style, TileRefs refs);
// The special reward reveal (layer 13): "background", "card" (its canvas group) with "title",
// "subtitle", "quantity" (a group) with "quantity.label", "image", "glow", "rays", "frame" (the
// rarity frame's graphic) with "rarity" (five marks), "particles", and "skip".
BuiltScreen BuildSpecialRewardPopup(const ScreenStyle& style, TileRefs refs);
// A reward row: root "RewardScrollView" with "content" and a full item tile under "tile." as its
// prefab; bare, the component alone (it then shows nothing).
BuiltScreen BuildRewardRow(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The tally: root "RewardsTally" (its group) with "currency", "items" and "crewXp".
BuiltScreen BuildRewardsTally(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// A feature entry: root "LevelRewardItem" with "name", "description", "image", "unlocked" and
// "locked".
BuiltScreen BuildLevelRewardItem(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The level-up panel (layer 3): "main" with "header" ("title", "levelUpParticles", "success" and
// the particle system "successParticles"), "level" with "levelText", "features" with its
// container "features.container", "confirm", "secondary" (a group) with "secondary.button" and
// "secondary.text"; the feature entry "feature." and the reward tile "tile." are its prefabs.
BuiltScreen BuildLevelUpPanel(const ScreenStyle& style, TileRefs refs);
// The rewards panel (layer 3): the headers "levelUpHeader", "successHeader", "failureHeader" with
// "title"; "level" with "levelText"; "features" with "features.container"; "failureHints" with
// "hintText", "crewHint", "store1", "store2"; "crew" with "crew.container"; "narrative" with
// "narrativeText"; "mastery" with "masteryName", "difficulty", "masteryUnlocked", "completion"
// with "caption" and three stars "star.N", "conflictProgress", "playUnlocked" with
// "playUnlocked.text"; "arena", "statistics", "warp"; the effects "successEffects",
// "failureEffects", "levelUpParticles", "successParticles"; four rows "row.N" (groups), each a full
// reward row under "row.N."; "confirm", "levelUpConfirm", "secondaryConfirm", "secondaryLevel"
// with "secondaryLevel.text" and "skip". The crew card "card.", the experience bar "xp." and the
// feature entry "feature." are its prefabs.
BuiltScreen BuildRewardsPanel(const ScreenStyle& style, TileRefs refs);
// The single reward panel (layer 8): "title" and "close". The multi reward panel (layer 6): the
// panel alone.
BuiltScreen BuildSingleRewardsPanel(const ScreenStyle& style, TileRefs refs);
BuiltScreen BuildMultiRewardsPanel(const ScreenStyle& style);
// The collectible: root "CollectibleReward" with "collect" (a button); its animator comes with the
// host's prefab.
BuiltScreen BuildCollectibleReward(const ScreenStyle& style, TileRefs refs, const Ref<ReravUveruv::GameObject>& parent = nullptr);
// The milestone notice (layer 11): "header", "name", "message", "portrait" and "dismiss".
BuiltScreen BuildMilestonePanel(const ScreenStyle& style, TileRefs refs);
} // namespace Game::Screens
