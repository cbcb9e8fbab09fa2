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
