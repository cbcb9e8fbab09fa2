#include "game/features/items/Rewards.h"

#include "game/core/player/Character.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemLog.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/store/StorePanels.h"
#include "game/util/ImageRef.h"
#include "game/util/TextCompare.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>

namespace Game
{
namespace Key = Protocol::RewardMember;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// [SECTION] Instance
void RewardInstance::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kInstanceKind, kind);
    stream.Serialize(Protocol::Response::kIdMember, id);
}

Ref<OwnedCrew> RewardInstance::GetCrew() const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->FindCrew(id) : nullptr;
}

Ref<Item> RewardInstance::GetItem() const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->FindItem(id) : nullptr;
}

Ref<Ship> RewardInstance::GetShip() const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->FindShip(id) : nullptr;
}

Ref<OpenPack> RewardInstance::GetOpenPack() const
{
    const Ref<Character> captain = Character::Captain();
    return captain ? captain->FindOpenPack(id) : nullptr;
}

// [SECTION] Reward
void Reward::Init()
{
    rarity = -1;
    instance = ScriptRuntime::New<RewardInstance>();
    otherInstance = ScriptRuntime::New<RewardInstance>();
}

void Reward::Serialize(IStreamSerializer& stream)
{
    ISerializableExtension::SerializeEnum(stream, Key::kType, type);
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Key::kName, name);
    stream.Serialize(Key::kFullName, fullNameText);
    stream.Serialize(Key::kSymbol, symbol);
    stream.Serialize(Key::kFlavor, flavor);
    stream.Serialize(Key::kIcon, icon);
    stream.Serialize(Key::kPortrait, portrait);
    stream.Serialize(Key::kRarity, rarity);
    stream.Serialize(Key::kQuantity, quantity);
    stream.Serialize(Key::kInfluenceBonus, influenceBonus);
    stream.Serialize(Key::kInstance, instance);
    stream.Serialize(Key::kDetails, details);
    stream.Serialize(Key::kExtraValue, extraValue);
    stream.SerializeList(Key::kContents, contents);
    stream.Serialize(Key::kFullBody, fullBody);
    if (stream.SerializeDictionary(Key::kSkills, skills) && stream.isLoading())
    {
        sortedSkills.clear();
        if (skills)
            for (const auto& entry : *skills)
            {
                SkillEntry skill;
                SkillUtil::TryParse(entry.key, skill.skill);
                skill.value = entry.value ? float(entry.value->core) : 0.0f;
                sortedSkills.push_back(skill);
            }
        std::stable_sort(sortedSkills.begin(), sortedSkills.end(), [](const SkillEntry& a, const SkillEntry& b) { return a.CompareTo(b) < 0; });
    }
    stream.SerializeList(Key::kTraits, traits);
    stream.Serialize(Key::kAction, action);
    ISerializableExtension::SerializeEnum(stream, Key::kItemType, itemType);
    ItemBonuses::Serialize(stream, Key::kSkillsFromIds, m_SkillIds, skillsFromIds);
    stream.Serialize(Key::kExtraInt1, extraInt1);
    stream.Serialize(Key::kExtraInt2, extraInt2);
    stream.Serialize(Key::kExtraInt3, extraInt3);
    stream.Serialize(Key::kExtraInt4, extraInt4);
    stream.Serialize(Key::kExtraInt5, extraInt5);
    stream.Serialize(Key::kOtherInstance, otherInstance);
    stream.Serialize(Key::kRelatedReward, relatedReward);
}

int32_t Reward::get_CoolFactor() const
{
    return unstackable ? 0 : Coolness::CalculateCoolFactor(symbol, int32_t(type), int32_t(itemType), rarity);
}

int32_t Reward::GetCurrencyValue(Currency currency) const
{
    if (currency != Currency::Credits && currency != Currency::Veltrium && currency != Currency::Merits && currency != Currency::Honor)
        return 0;
    return CurrencyUtils::FromString(symbol) == currency ? quantity : 0;
}

String Reward::ToString() const { return String("Reward: " + (name.IsNull() ? std::string() : name.ToUTF8()) + " x" + std::to_string(quantity)); }

void Reward::Explode(const Ref<Reward>& reward, std::vector<Ref<Reward>>& into)
{
    // Depth-first in order, with an explicit stack of (loot, next child).
    struct Open
    {
        Reward* loot;
        int32_t next;
    };
    if (!reward)
        return;
    if (reward->type != Type::Loot)
    {
        into.push_back(reward);
        return;
    }
    std::vector<Open> open{{reward.Get(), 0}};
    bool logged = false;
    while (!open.empty())
    {
        Open& top = open.back();
        if (!top.loot->contents || top.next >= top.loot->contents->Count())
        {
            open.pop_back();
            continue;
        }
        const Ref<Reward> child = (*top.loot->contents)[top.next++];
        if (!child)
            continue;
        if (child->type != Type::Loot)
            into.push_back(child);
        else if (int32_t(open.size()) < kMaxLootDepth)
            open.push_back({child.Get(), 0});
        else if (!logged)
        {
            logged = true;
            ItemLog::Warning("Loot nested deeper than " + std::to_string(kMaxLootDepth) + " levels; the deeper rewards are left out");
        }
    }
}

bool Reward::Stackable(const Ref<Reward>& a, const Ref<Reward>& b)
{
    if (!a || !b)
        return !a && !b;
    if (a->unstackable || b->unstackable)
        return false;
    return a->type == b->type && a->id == b->id && a->symbol == b->symbol;
}

int32_t Reward::SortByCoolness(const Ref<Reward>& a, const Ref<Reward>& b)
{
    if (const int32_t x = a->get_CoolFactor(), y = b->get_CoolFactor(); x != y)
        return x < y ? -1 : 1;
    if (a->rarity != b->rarity)
        return a->rarity < b->rarity ? -1 : 1;
    return TextCompare::Compare(a->name, b->name);
}

std::vector<Ref<Reward>> Reward::FlattenAndSort(const std::vector<Ref<Reward>>& rewards, RewardStacks* stacks)
{
    std::vector<Ref<Reward>> list;
    for (const Ref<Reward>& reward : rewards)
        Explode(reward, list);
    if (stacks)
    {
        stacks->Clear();
        for (const Ref<Reward>& reward : list)
            stacks->Add(reward);
        list.clear();
        for (const auto& [reward, count] : stacks->Entries())
            list.push_back(reward);
    }
    // The order of SortByCoolness, with each reward's cool factor computed once.
    struct Keyed
    {
        int32_t cool;
        int32_t rarity;
        Ref<Reward> reward;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(list.size());
    for (Ref<Reward>& reward : list)
        keyed.push_back({reward->get_CoolFactor(), reward->rarity, std::move(reward)});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.cool != b.cool)
            return a.cool < b.cool;
        if (a.rarity != b.rarity)
            return a.rarity < b.rarity;
        return TextCompare::Compare(a.reward->name, b.reward->name) < 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        list[i] = std::move(keyed[i].reward);
    return list;
}

Ref<Reward> Reward::FindCoolest(const std::vector<Ref<Reward>>& rewards)
{
    Ref<Reward> best;
    for (const Ref<Reward>& reward : rewards)
        if (reward && (!best || reward->get_CoolFactor() < best->get_CoolFactor()))
            best = reward;
    return best;
}

// [SECTION] Stacks
size_t RewardStacks::KeyHash::operator()(const Key& key) const
{
    size_t hash = std::hash<std::u16string_view>()(key.symbol.Units());
    hash ^= std::hash<int64_t>()((int64_t(key.type) << 32) ^ uint32_t(key.id)) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    return hash ^ size_t(key.symbol.IsNull());
}

void RewardStacks::Clear()
{
    m_Entries.clear();
    m_ByKey.clear();
    m_ByTile.clear();
}

void RewardStacks::Add(const Ref<Reward>& reward)
{
    if (!reward)
        return;
    if (!reward->unstackable)
    {
        Key key{int32_t(reward->type), reward->id, reward->symbol};
        const auto [at, added] = m_ByKey.emplace(std::move(key), m_Entries.size());
        if (!added)
        {
            m_Entries[at->second].second += reward->quantity;
            return;
        }
    }
    m_ByTile.emplace(reward.Get(), m_Entries.size());
    m_Entries.emplace_back(reward, reward->quantity);
}

int64_t RewardStacks::CountOf(const Ref<Reward>& tile) const
{
    const auto found = m_ByTile.find(tile.Get());
    if (found != m_ByTile.end())
        return m_Entries[found->second].second;
    return tile ? tile->quantity : 0;
}

// [SECTION] Bundles and responses
void CrewXPReward::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kCrewId, crewId);
    stream.Serialize(Key::kXp, xp);
    stream.Serialize(Key::kBonusXp, bonusXp);
}

void Rewards::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kXp, xp);
    stream.SerializeList(Key::kCrewXp, crewXp);
    stream.SerializeList(Key::kLoot, loot);
    stream.SerializeList(Key::kSecondaryLoot, secondaryLoot);
    stream.SerializeList(Key::kTertiaryLoot, tertiaryLoot);
    stream.Serialize(Key::kNote, note);
}

Ref<CrewXPReward> Rewards::XpForCrew(int32_t crewId) const
{
    for (int32_t i = 0; crewXp && i < crewXp->Count(); ++i)
        if (const Ref<CrewXPReward>& entry = (*crewXp)[i]; entry && entry->crewId == crewId)
            return entry;
    return nullptr;
}

namespace
{
bool Filled(const Ref<Reward::List>& list) { return list && list->Count() > 0; }
}

bool Rewards::HasLoot() const { return Filled(loot) || Filled(secondaryLoot) || Filled(tertiaryLoot); }

bool Rewards::Empty() const { return xp == 0 && !(crewXp && crewXp->Count() > 0) && !HasLoot(); }

void EphemeralResponse::Serialize(IStreamSerializer& stream) { stream.Serialize(Key::kRewards, rewards); }

bool EphemeralResponse::HasRewards() const { return rewards && !rewards->Empty(); }

void EphemeralQuestResponse::Init() { masteryProgress = ScriptRuntime::New<MasteryProgress>(); }

void EphemeralQuestResponse::Serialize(IStreamSerializer& stream)
{
    EphemeralResponse::Serialize(stream);
    stream.Serialize(Key::kQuestRewards, questRewards);
    if (!masteryProgress)
        masteryProgress = ScriptRuntime::New<MasteryProgress>();
    masteryProgress->Serialize(stream);
}

bool EphemeralQuestResponse::HasRewards() const { return EphemeralResponse::HasRewards() || (questRewards && !questRewards->Empty()); }

void RegisterRewardClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<RewardInstance>("", "RewardInstance").Field("kind", &RewardInstance::kind).Field("id", &RewardInstance::id);
    image.Class<Reward>("", "Reward")
        .Field("id", &Reward::id)
        .Field("name", &Reward::name)
        .Field("symbol", &Reward::symbol)
        .Field("quantity", &Reward::quantity)
        .Field("instance", &Reward::instance)
        .Field("contents", &Reward::contents)
        .Field("relatedReward", &Reward::relatedReward)
        .Constructor<&Reward::Init>();
    image.Class<CrewXPReward>("", "CrewXPReward").Field("crewId", &CrewXPReward::crewId).Field("xp", &CrewXPReward::xp);
    image.Class<Rewards>("", "Rewards")
        .Field("xp", &Rewards::xp)
        .Field("crewXp", &Rewards::crewXp)
        .Field("loot", &Rewards::loot)
        .Field("secondaryLoot", &Rewards::secondaryLoot)
        .Field("tertiaryLoot", &Rewards::tertiaryLoot);
    image.Class<EphemeralResponse>("", "EphemeralResponse").Field("rewards", &EphemeralResponse::rewards);
    image.Class<EphemeralQuestResponse>("", "EphemeralQuestResponse")
        .Field("questRewards", &EphemeralQuestResponse::questRewards)
        .Constructor<&EphemeralQuestResponse::Init>();
}
}
