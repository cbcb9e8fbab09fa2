#pragma once
// The pictures the start-up content's bundle folder holds for the servers of this machine that
// name them: the road's store (tests/Shared/game/scenarios/StoreScenario.h) gives its crew members
// and its items these pictures. Each is the image bundle the game asks for a picture's path
// (game/core/config/WebSprite.h: "images_" and the path with its "/" turned into "_"), holding one
// small texture named after the path's last part, so a reward tile, a crew choice or a wheel tile
// showing the picture shows a texture of that name.

#include <string>
#include <vector>

namespace StartupPictures
{
// The crew members' symbols: the honor hall's crew, the beholds' three choices, the packs' crew.
inline constexpr const char* kCrew[] = {
    "crew_vekra",
    "crew_oduna",
    "crew_behold_legendary_0",
    "crew_behold_legendary_1",
    "crew_behold_legendary_2",
    "crew_behold_super_rare_0",
    "crew_behold_super_rare_1",
    "crew_behold_super_rare_2",
    "crew_from_crew_standard_single",
    "crew_from_crew_standard_ten",
    "crew_from_crew_premium_single",
    "crew_from_crew_premium_ten",
};
// The items' symbols: the honor hall's items, the boosts and the supply kit, the wheel's drops.
inline constexpr const char* kItems[] = {
    "citation",
    "replicator_ration",
    "training",
    "boosts_basic_single_boost",
    "boosts_basic_ten_boost",
    "boosts_premium_single_boost",
    "boosts_premium_ten_boost",
    "boosts_standard_single_boost",
    "boosts_standard_ten_boost",
    "supply_kit_boost",
    "wheel_reward_0",
    "wheel_reward_1",
    "wheel_reward_2",
};

// A crew member's portrait and icon, and an item's image, by symbol. The icon's name carries the
// portrait's, so the part of it before its last "_" is the portrait's name.
inline std::string CrewPortrait(const std::string& symbol) { return "crew_portraits/" + symbol + "_portrait"; }
inline std::string CrewIcon(const std::string& symbol) { return "crew_icons/" + symbol + "_portrait_icon"; }
inline std::string ItemImage(const std::string& symbol) { return "items/" + symbol; }

// Every picture: each crew member's portrait and icon, then each item's image.
inline std::vector<std::string> Paths()
{
    std::vector<std::string> paths;
    for (const char* crew : kCrew)
    {
        paths.push_back(CrewPortrait(crew));
        paths.push_back(CrewIcon(crew));
    }
    for (const char* item : kItems)
        paths.push_back(ItemImage(item));
    return paths;
}
}
