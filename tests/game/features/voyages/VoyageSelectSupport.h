#pragma once
// What the start screen's tests and benchmark share: the offer's seats, the captain's ships and
// crew members with their (skill, core, min, max) values and traits.
#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/voyages/VoyagesRecords.h"

#include <array>
#include <string>
#include <vector>

namespace GameTests::VoyageSelect
{
inline constexpr int32_t kShipTraitBonus = 50, kCrewTraitBonus = 10;

// The captain's offer: ship trait "fast", skills 1 and 3 featured, no seats yet; the trait bonuses
// configured.
inline ScriptRuntime::Ref<Game::VoyageDescription> AddOffer(const ScriptRuntime::Ref<Game::Character>& captain)
{
    Game::ConfigFromServer::get_Instance()->voyageShipTraitBonus = kShipTraitBonus;
    Game::ConfigFromServer::get_Instance()->voyageCrewTraitBonus = kCrewTraitBonus;
    const ScriptRuntime::Ref<Game::VoyageDescription> description = ScriptRuntime::New<Game::VoyageDescription>();
    description->symbol = ScriptRuntime::String("deep_space");
    description->shipTrait = ScriptRuntime::String("fast");
    description->skills = ScriptRuntime::New<Game::VoyageOrdersSkills>();
    description->skills->primarySkill = Game::Skill(1);
    description->skills->secondarySkill = Game::Skill(3);
    description->crewSlots = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::Ref<Game::VoyageCrewSlot>>>();
    captain->voyageDescriptions->Add(description);
    return description;
}

inline ScriptRuntime::Ref<Game::VoyageCrewSlot> AddSeat(const ScriptRuntime::Ref<Game::VoyageDescription>& description, const char* name,
                                                        int32_t skill, const char* trait)
{
    const ScriptRuntime::Ref<Game::VoyageCrewSlot> seat = ScriptRuntime::New<Game::VoyageCrewSlot>();
    seat->name = ScriptRuntime::String(name);
    seat->skill = Game::Skill(skill);
    seat->trait = ScriptRuntime::String(trait);
    description->crewSlots->Add(seat);
    return seat;
}

inline ScriptRuntime::Ref<Game::Ship> AddShip(const ScriptRuntime::Ref<Game::Character>& captain, int32_t id, int32_t antimatter,
                                              const char* trait)
{
    const ScriptRuntime::Ref<Game::Ship> ship = ScriptRuntime::New<Game::Ship>();
    ship->id = id;
    ship->antimatter = antimatter;
    ship->name = ScriptRuntime::String("ship " + std::to_string(id));
    ship->traits = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::String>>();
    if (*trait)
        ship->traits->Add(ScriptRuntime::String(trait));
    captain->ships->Add(ship);
    return ship;
}

using SkillValues = std::vector<std::array<int32_t, 4>>; // (skill, core, min, max)

inline ScriptRuntime::Ref<Game::OwnedCrew> AddCrew(const ScriptRuntime::Ref<Game::Character>& captain, int32_t id, const SkillValues& skills,
                                                   const std::vector<const char*>& traits = {})
{
    const ScriptRuntime::Ref<Game::OwnedCrew> crew = ScriptRuntime::New<Game::OwnedCrew>();
    crew->id = id;
    crew->skills = Game::Crew::SkillDictionary::New();
    for (const auto& [skill, core, min, max] : skills)
    {
        const ScriptRuntime::Ref<Game::SkillValue> value = ScriptRuntime::New<Game::SkillValue>();
        value->core = core;
        value->min = min;
        value->max = max;
        crew->skills->set_Item(Game::SkillUtil::ToString(Game::Skill(skill)), value);
    }
    crew->traits = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::String>>();
    for (const char* trait : traits)
        crew->traits->Add(ScriptRuntime::String(trait));
    captain->crew->Add(crew);
    return crew;
}
}
