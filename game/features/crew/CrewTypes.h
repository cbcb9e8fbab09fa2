#pragma once
// The crew's enumerations that other subsystems read: skills and stats, sent by the server as the
// names of their values.

#include "game/core/serialize/StreamSerializer.h"

#include <utility>

namespace Game
{
enum class Skill : int32_t
{
    None = 0,
    Leadership = 1,
    Research = 2,
    Defense = 3,
    Engineering = 4,
    Negotiation = 5,
    Healing = 6,
};

enum class Stat : int32_t
{
    None = 0,
    Attack = 1,
    Accuracy = 2,
    Evasion = 3,
    Shields = 4,
    Hull = 5,
    Speed = 6,
};

// Where a crew member sits while not in a mission (0 idle).
enum class CrewPassiveStatus : int32_t
{
    Idle = 0,
    OnBattleStation = 3, // id: the captain's character id, index: the station slot
};

// What a crew member is busy with (0 idle); 4 and 5 are set only while the player chooses crew.
enum class CrewActiveStatus : int32_t
{
    Idle = 0,
    OnShuttle = 2, // id: the shuttle, index: its crew slot
    ChoosingShuttle = 4,
    ChoosingVoyage = 5,
};

template <>
struct EnumNames<CrewPassiveStatus>
{
    static constexpr std::pair<const char*, CrewPassiveStatus> kValues[] = {
        {"idle", CrewPassiveStatus::Idle},
        {"battle_station", CrewPassiveStatus::OnBattleStation},
    };
};

template <>
struct EnumNames<CrewActiveStatus>
{
    static constexpr std::pair<const char*, CrewActiveStatus> kValues[] = {
        {"idle", CrewActiveStatus::Idle},
        {"shuttle", CrewActiveStatus::OnShuttle},
        {"choosing_shuttle", CrewActiveStatus::ChoosingShuttle},
        {"choosing_voyage", CrewActiveStatus::ChoosingVoyage},
    };
};

template <>
struct EnumNames<Skill>
{
    static constexpr std::pair<const char*, Skill> kValues[] = {
        {"None", Skill::None},           {"Leadership", Skill::Leadership},   {"Research", Skill::Research},
        {"Defense", Skill::Defense},     {"Engineering", Skill::Engineering}, {"Negotiation", Skill::Negotiation},
        {"Healing", Skill::Healing},
    };
};

template <>
struct EnumNames<Stat>
{
    static constexpr std::pair<const char*, Stat> kValues[] = {
        {"None", Stat::None},       {"Attack", Stat::Attack}, {"Accuracy", Stat::Accuracy}, {"Evasion", Stat::Evasion},
        {"Shields", Stat::Shields}, {"Hull", Stat::Hull},     {"Speed", Stat::Speed},
    };
};
}
