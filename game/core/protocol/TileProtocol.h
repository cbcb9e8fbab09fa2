#pragma once
// The fixed texts and localisation keys of the shared tiles: the item tile, the skill display, the
// equipment slot and the battle action tiles with their preview.

namespace Game::Protocol::Tiles
{
// The item tile: an influence reward's count is the prefix, the bonus and the suffix; a craft count
// formats the held count ({0}) and the needed count ({1}).
inline constexpr char kInfluencePrefixKey[] = "item_tile_influence_prefix";
inline constexpr char kInfluenceSuffixKey[] = "item_tile_influence_suffix";
inline constexpr char kCraftCountKey[] = "item_tile_craft_count";
inline constexpr char kNotTrainingItem[] = "ItemDisplay.SetForCrewTrainingUse needs an experience training item (type 7)";
}
