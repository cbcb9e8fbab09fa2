#pragma once
// CharacterPublic: what every player sees of another player's captain (name, level, location,
// portrait, current ship and the profile's crew). A plain record under the captain's own keys,
// the current ship under a key of its own; the battle stations are made empty and never visited.

#include "game/core/serialize/DataRecord.h"

namespace Game
{
class CrewAvatar;
class Location;
class Crew;
class Roster;
class ShipInfo;

KORVO_DATA_RECORD(CharacterPublic)
    int32_t id;
    ScriptRuntime::String displayName;
    int32_t level;
    ScriptRuntime::Ref<Location> location;
    ScriptRuntime::Ref<Roster> roster;
    ScriptRuntime::Ref<CrewAvatar> crewAvatar;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Crew>>> crew; // plain records: never filed with the player's own crew
    ScriptRuntime::Ref<ShipInfo> currentShip;

    // Level 1, an empty location, roster and crew list.
    void Init();
    const ScriptRuntime::Ref<ShipInfo>& get_CurrentShip() const { return currentShip; }
};

void RegisterCharacterPublicClasses(ScriptRuntime::ImageBuilder& image);
}
