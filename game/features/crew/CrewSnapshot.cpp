#include "game/features/crew/CrewSnapshot.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
namespace
{
void LogMissing(const char* query)
{
    const std::string text = std::string("Crew diff: ") + query + " needs a previous and a current snapshot";
    ReravUveruv::Debug::LogError(Ref<ScriptingObject>(ScriptRuntime::String(text.c_str()).Get()));
}


// The shared all-zero value, made on first use (dropped by a runtime reset).
Ref<SkillValue>& EmptySlot()
{
    static Ref<SkillValue> s_Empty;
    return s_Empty;
}
[[maybe_unused]] const bool s_EmptyReset = (ScriptRuntime::RegisterResetHook("CrewSnapshotEmptySkill", [] { EmptySlot() = nullptr; }), true);
}

void Snapshot::Init() { id = -1; }

const Ref<SkillValue>& Snapshot::Empty()
{
    Ref<SkillValue>& empty = EmptySlot();
    if (!empty)
        empty = ScriptRuntime::New<SkillValue>();
    return empty;
}

const Ref<SkillValue>& Snapshot::SkillOf(Skill skill) const
{
    const size_t index = size_t(skill);
    return index < skills.size() && skills[index] ? skills[index] : Empty();
}

Ref<Snapshot> Crew::GenerateSnapshot() const
{
    const Ref<Snapshot> snapshot = ScriptRuntime::New<Snapshot>();
    snapshot->id = id;
    snapshot->level = level;
    snapshot->immortal = IsImmortal();
    snapshot->rarity = rarity;
    snapshot->xp = xp;
    snapshot->skills.resize(size_t(SkillUtil::Count()));
    for (const auto& [name, skill] : EnumNames<Skill>::kValues)
    {
        const Ref<SkillValue> value = GetSkill(skill);
        snapshot->skills[size_t(skill)] = (value ? value : Snapshot::Empty())->DeepCopy();
    }
    snapshot->equipmentRank = equipmentRank;
    for (int32_t i = 0; i < kSlotCount; ++i)
        snapshot->equipped[size_t(i)] = EquipmentAt(i) != 0;
    snapshot->shipBonus = shipBonus ? shipBonus->Copy() : ScriptRuntime::New<CrewShipBonus>();
    return snapshot;
}

Ref<Snapshot> Diff::Take(const Ref<Crew>& crew)
{
    current = crew ? crew->GenerateSnapshot() : nullptr;
    return current;
}

void Diff::Backup()
{
    previous = current;
    current = nullptr;
}

bool Diff::Both(const char* query) const
{
    if (previous && current)
        return true;
    LogMissing(query);
    return false;
}

bool Diff::SameCrew() const { return previous && current && previous->id == current->id; }
bool Diff::LeveledUp() const { return Both("LeveledUp") && current->level != previous->level; }
bool Diff::XpChanged() const { return Both("XpChanged") && current->xp != previous->xp; }
bool Diff::XpChangedWithNoLevelUp() const { return !LeveledUp() && XpChanged(); }

bool Diff::Immortalized() const
{
    if (current && !current->immortal)
        return false;
    return Both("Immortalized") && !previous->immortal;
}

int32_t Diff::SkillDiff(Skill skill) const
{
    return Both("SkillDiff") ? int32_t(int64_t(current->SkillOf(skill)->core) - previous->SkillOf(skill)->core) : 0;
}

Ref<SkillValue> Diff::NewSkill(Skill skill) const { return current ? current->SkillOf(skill) : nullptr; }

bool Diff::HasProficiencyChange(Skill skill) const
{
    if (!Both("HasProficiencyChange"))
        return false;
    const Ref<SkillValue>& now = current->SkillOf(skill);
    const Ref<SkillValue>& before = previous->SkillOf(skill);
    return now->min != before->min || now->max != before->max;
}

int32_t Diff::ProficiencyMinDiff(Skill skill) const
{
    return Both("ProficiencyMinDiff") ? int32_t(int64_t(current->SkillOf(skill)->min) - previous->SkillOf(skill)->min) : 0;
}

int32_t Diff::ProficiencyMaxDiff(Skill skill) const
{
    return Both("ProficiencyMaxDiff") ? int32_t(int64_t(current->SkillOf(skill)->max) - previous->SkillOf(skill)->max) : 0;
}

bool Diff::EquipmentRankUp() const { return Both("EquipmentRankUp") && current->equipmentRank != previous->equipmentRank; }

bool Diff::SlotUnlocked(const Ref<Crew>& crew, int32_t slot) const
{
    if (!Both("SlotUnlocked") || !crew)
        return false;
    const Ref<EquipmentSlot> equipmentSlot = crew->SlotAt(slot);
    const int32_t required = equipmentSlot ? equipmentSlot->level : 0;
    if (current->level < required)
        return false;
    return previous->level < required;
}

int32_t Diff::SlotEquipped() const
{
    if (!Both("SlotEquipped"))
        return -1;
    for (int32_t i = 0; i < Crew::kSlotCount; ++i)
        if (current->equipped[size_t(i)] && !previous->equipped[size_t(i)])
            return i;
    return -1;
}

int32_t Diff::NewRankBoarderIndex() const
{
    if (!Both("NewRankBoarderIndex"))
        return -1;
    const int32_t now = RankBoarderIndex(current->equipmentRank);
    return now != RankBoarderIndex(previous->equipmentRank) ? now : -1;
}

int32_t Diff::BonusDiff(int32_t CrewShipBonus::*part, const char* query) const
{
    if (!Both(query) || !current->shipBonus || !previous->shipBonus)
        return 0;
    return int32_t(int64_t((*current->shipBonus).*part) - (*previous->shipBonus).*part);
}

int32_t Diff::ShipAccuracyDiff() const { return BonusDiff(&CrewShipBonus::accuracy, "ShipAccuracyDiff"); }
int32_t Diff::ShipEvasionDiff() const { return BonusDiff(&CrewShipBonus::evasion, "ShipEvasionDiff"); }
int32_t Diff::ShipCritChanceDiff() const { return BonusDiff(&CrewShipBonus::critChance, "ShipCritChanceDiff"); }
int32_t Diff::ShipCritBonusDiff() const { return BonusDiff(&CrewShipBonus::critBonus, "ShipCritBonusDiff"); }

void RegisterCrewSnapshotClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Snapshot>("", "Snapshot").Constructor<&Snapshot::Init>().Field("id", &Snapshot::id);
    image.Class<Diff>("", "Diff");
}
}
