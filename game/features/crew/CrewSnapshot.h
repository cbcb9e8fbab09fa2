#pragma once
// What changed about one crew member between two moments: Snapshot freezes the values result
// screens animate, Diff compares the previous snapshot with the current one. In memory only.

#include "game/features/crew/CrewRecords.h"

#include <array>
#include <vector>

namespace Game
{
class Snapshot final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Snapshot, ScriptingObject)
public:
    int32_t id;
    int32_t level;
    int32_t rarity;
    int32_t xp;
    int32_t equipmentRank;
    bool immortal;
    std::vector<Ref<SkillValue>> skills; // one private copy per Skill, by numeric value
    std::array<bool, Crew::kSlotCount> equipped;
    Ref<CrewShipBonus> shipBonus;

    void Init(); // id -1
    bool SameCrew(const Ref<Snapshot>& other) const { return other && other->id == id; }
    // The skill's copy (the all-zero value for a skill outside the enumeration).
    const Ref<SkillValue>& SkillOf(Skill skill) const;
    // Stands in for skills the crew member lacks.
    static const Ref<SkillValue>& Empty();
};

// A query other than SameCrew and NewSkill asked without both snapshots answers as if nothing
// changed (false, 0 or -1) and logs an error.
class Diff final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(Diff, ScriptingObject)
public:
    Ref<Snapshot> previous;
    Ref<Snapshot> current;

    Ref<Snapshot> Take(const Ref<Crew>& crew);
    void Backup();
    void Clear() { previous = nullptr; }

    bool SameCrew() const;
    bool LeveledUp() const;
    bool XpChanged() const;
    bool XpChangedWithNoLevelUp() const;
    bool Immortalized() const;
    int32_t SkillDiff(Skill skill) const;
    Ref<SkillValue> NewSkill(Skill skill) const;
    bool HasProficiencyChange(Skill skill) const;
    int32_t ProficiencyMinDiff(Skill skill) const;
    int32_t ProficiencyMaxDiff(Skill skill) const;
    bool EquipmentRankUp() const;
    bool SlotUnlocked(const Ref<Crew>& crew, int32_t slot) const;
    int32_t SlotEquipped() const;
    static int32_t RankBoarderIndex(int32_t rank) { return rank / 2; }
    int32_t NewRankBoarderIndex() const;
    int32_t ShipAccuracyDiff() const;
    int32_t ShipEvasionDiff() const;
    int32_t ShipCritChanceDiff() const;
    int32_t ShipCritBonusDiff() const;

private:
    // Both snapshots present; else logs the query's name.
    bool Both(const char* query) const;
    int32_t BonusDiff(int32_t CrewShipBonus::*part, const char* query) const;
};

void RegisterCrewSnapshotClasses(ScriptRuntime::ImageBuilder& image);
}
