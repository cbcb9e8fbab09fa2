#include "game/features/arena/gauntlet/ContestData.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/WebSprite.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/GauntletProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/arena/RankReward.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/text/canvas/LumitextUI.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
namespace
{
namespace ContestKey = Protocol::ContestMember;
namespace ContestRankKey = Protocol::RankRewardMember;
namespace ContestText = Protocol::GauntletText;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void LogContestError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

int32_t ClampedToInt(int64_t value)
{
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

template <class T>
size_t ContestLength(const Ref<ScriptRuntime::Array<T>>& array)
{
    return array ? array->GetLength() : 0;
}

// The sum of the first count rolls (at most the contest's six).
int64_t RollSum(const Ref<ScriptRuntime::Array<int32_t>>& rolls, int32_t count)
{
    const size_t n = std::min(ContestLength(rolls), size_t(std::clamp(count, 0, ContestKey::kRollCount)));
    int64_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += (*rolls)[i];
    return sum;
}

Ref<ContestCrewSkillArray> SkillArray(const std::vector<Ref<ContestCrewSkill>>& skills)
{
    const Ref<ContestCrewSkillArray> array = ScriptRuntime::NewArray<Ref<ContestCrewSkill>>(skills.size());
    for (size_t i = 0; i < skills.size(); ++i)
        (*array)[i] = skills[i];
    return array;
}
}

// [SECTION] Records

void ContestCrewSkill::Serialize(IStreamSerializer& stream)
{
    ISerializableExtension::SerializeEnum(stream, ContestKey::kSkill, skill);
    stream.Serialize(ContestKey::kMinProficiency, minProficiency);
    stream.Serialize(ContestKey::kMaxProficiency, maxProficiency);
}

void ContestCrew::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(ContestKey::kCrewId, id);
    stream.Serialize(ContestKey::kSymbol, symbol);
    stream.SerializeArray(ContestKey::kSkills, skills);
    stream.Serialize(ContestKey::kDebuff, debuff);
    stream.Serialize(ContestKey::kAuxValue, auxValue);
    stream.Serialize(Protocol::GauntletMember::kLevel, level);
    stream.Serialize(ContestKey::kDisabled, disabled);
    stream.Serialize(ContestKey::kCritChance, critChance);
    stream.Serialize(ContestKey::kSelected, selected);
}

Ref<CrewAvatar> ContestCrew::GetAvatar() const
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || !account->crewAvatars || account->crewAvatars->Count() == 0)
        return nullptr;
    auto& avatars = *account->crewAvatars;
    for (int32_t i = 0; i < avatars.Count(); ++i)
        if (avatars[i] && avatars[i]->symbol == symbol)
            return avatars[i];
    LogContestError(FormatLogLine(ContestText::kNoContestCrewAvatar, {symbol.IsNull() ? std::string() : symbol.ToUTF8()}));
    return avatars[0];
}

void ContestReward::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(ContestKey::kStreakThreshold, streakThreshold);
    stream.Serialize(ContestRankKey::kLootBoxKind, lootBoxKind);
    stream.Serialize(ContestRankKey::kQuantity, quantity);
    stream.Serialize(ContestKey::kRepeatEvery, repeatEvery);
}

void CrewContestOpponentData::Serialize(IStreamSerializer& stream) { stream.SerializeArray(ContestKey::kCrew, crew); }

Ref<ContestCrew> CrewContestOpponentData::GetContestCrew() const
{
    if (ContestLength(crew) == 0)
    {
        LogContestError(ContestText::kNoOpponentCrew);
        return nullptr;
    }
    for (size_t i = 0; i < crew->GetLength(); ++i)
        if (const Ref<ContestCrew> member = (*crew)[i]; member && member->selected)
            return member;
    LogContestError(ContestText::kNoSelectedCrew);
    return nullptr;
}

// [SECTION] The contest data

void ContestData::Serialize(IStreamSerializer& stream)
{
    ISerializableExtension::SerializeEnum(stream, ContestKey::kFeaturedSkill, featuredSkill);
    ISerializableExtension::SerializeEnum(stream, ContestKey::kPrimarySkill, primarySkill);
    ISerializableExtension::SerializeEnum(stream, ContestKey::kSecondarySkill, secondarySkill);
    stream.SerializeArray(ContestKey::kCrew, crew);
    stream.SerializeArray(ContestKey::kBonusTraits, bonusTraits);
    stream.SerializeArray(ContestKey::kRankRewards, rankRewards);
    stream.SerializeArray(ContestKey::kStreakRewards, streakRewards);
    stream.Serialize(ContestKey::kCritBonusPerTrait, critBonusPerTrait);
    if (streakRewards)
        SortStreakRewards(*streakRewards);
}

void ContestData::SortStreakRewards(ContestRewardArray& tiers)
{
    // (repeating first, then threshold): a strict order, so equal tiers keep their places. Null
    // entries go last.
    const auto key = [](const Ref<ContestReward>& tier) {
        return tier ? std::pair<int, int32_t>(tier->get_Repeats() ? 0 : 1, tier->streakThreshold)
                    : std::pair<int, int32_t>(2, 0);
    };
    std::vector<Ref<ContestReward>> sorted;
    sorted.reserve(tiers.GetLength());
    for (size_t i = 0; i < tiers.GetLength(); ++i)
        sorted.push_back(tiers[i]);
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Ref<ContestReward>& a, const Ref<ContestReward>& b) { return key(a) < key(b); });
    for (size_t i = 0; i < sorted.size(); ++i)
        tiers[i] = sorted[i];
}

int32_t ContestData::GetCritChance(const Ref<Crew>& member) const
{
    int64_t chance = ContestKey::kBaseCritChance;
    for (size_t i = 0; member && i < ContestLength(bonusTraits); ++i)
        if (member->HasTrait((*bonusTraits)[i]))
            chance += critBonusPerTrait;
    return ClampedToInt(chance);
}

Ref<ScriptRuntime::Array<String>> ContestData::GetTraitsOnCrew(const Ref<Crew>& member) const
{
    std::vector<String> names;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    for (size_t i = 0; member && i < ContestLength(bonusTraits); ++i)
        if (const String trait = (*bonusTraits)[i]; member->HasTrait(trait))
            names.push_back(config ? config->NameForTrait(trait) : trait);
    const Ref<ScriptRuntime::Array<String>> array = ScriptRuntime::NewArray<String>(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        (*array)[i] = names[i];
    return array;
}

Ref<ContestCrewSkillArray> ContestData::GetContestSkillsForCrew(const Ref<ContestCrew>& contestCrew, bool mock) const
{
    std::vector<Ref<ContestCrewSkill>> skills;
    bool hasPrimary = false;
    for (size_t i = 0; contestCrew && i < ContestLength(contestCrew->skills); ++i)
    {
        const Ref<ContestCrewSkill> entry = (*contestCrew->skills)[i];
        if (!entry)
            continue;
        if (entry->skill == primarySkill)
        {
            skills.insert(skills.begin(), entry);
            hasPrimary = true;
        }
        if (entry->skill == secondarySkill)
            skills.push_back(entry);
    }
    if (mock)
    {
        if (!hasPrimary)
            skills.insert(skills.begin(), MockPrimary());
        if (skills.size() == 1)
            skills.push_back(MockSecondary());
    }
    return SkillArray(skills);
}

Ref<ContestCrewSkill> ContestData::MockPrimary() const
{
    const Ref<ContestCrewSkill> entry = New<ContestCrewSkill>();
    entry->skill = primarySkill;
    return entry;
}

Ref<ContestCrewSkill> ContestData::MockSecondary() const
{
    const Ref<ContestCrewSkill> entry = New<ContestCrewSkill>();
    entry->skill = secondarySkill;
    return entry;
}

void ContestData::ChooseCrew(int32_t index)
{
    // A position outside the crew chooses nobody.
    const Ref<ContestCrew> member = index >= 0 && size_t(index) < ContestLength(crew) ? (*crew)[size_t(index)] : nullptr;
    set_chosenCrewId(member ? member->id : -1);
}

Ref<ContestCrew> ContestData::GetChosenCrew() const
{
    const int32_t chosen = get_chosenCrewId();
    for (size_t i = 0; i < ContestLength(crew); ++i)
        if (const Ref<ContestCrew> member = (*crew)[i]; member && member->id == chosen)
            return member;
    return nullptr;
}

Ref<RankReward> ContestData::GetRewardDescriptionForRank(int32_t rank) const
{
    for (size_t i = 0; i < ContestLength(rankRewards); ++i)
        if (const Ref<RankReward> bracket = (*rankRewards)[i]; bracket && bracket->firstRank <= rank && rank <= bracket->lastRank)
            return bracket;
    return nullptr;
}

StreakRewardPreview ContestData::NextStreakReward(int32_t offset) const
{
    const Ref<Gauntlet> active = Gauntlet::Active();
    return NextStreakRewardAt(int64_t(active ? active->winStreak : 0) + offset);
}

StreakRewardPreview ContestData::NextStreakRewardAt(int64_t streak) const
{
    for (size_t i = 0; i < ContestLength(streakRewards); ++i)
    {
        const Ref<ContestReward> tier = (*streakRewards)[i];
        if (!tier || (tier->streakThreshold <= streak) != tier->get_Repeats())
            continue;
        const int64_t toGo = tier->get_Repeats() ? tier->repeatEvery - (streak - tier->streakThreshold) % tier->repeatEvery
                                                 : tier->streakThreshold - streak;
        return {ClampedToInt(toGo), tier->lootBoxKind};
    }
    return {};
}

void ContestData::DrawStreakReward(const Ref<ItemDisplay>& itemDisplay, const Ref<Text::LumitextUI>& label, int32_t offset) const
{
    const StreakRewardPreview next = NextStreakReward(offset);
    DrawStreakRewardInternal(itemDisplay, label, next.winsToGo, next.lootBoxKind);
}

void ContestData::DrawStreakRewardInternal(const Ref<ItemDisplay>& itemDisplay, const Ref<Text::LumitextUI>& label, int32_t winsToGo,
                                           int32_t lootBoxKind)
{
    if (label)
        label->set_text(String(std::to_string(winsToGo) + ContestText::kWinsToGoSuffix));
    if (!itemDisplay)
        return;
    itemDisplay->SetRarity(1, 1);
    if (itemDisplay->icon)
        itemDisplay->icon->set_ImageRef(Gauntlet::LootBox(lootBoxKind));
}

int32_t ContestData::get_chosenCrewId() { return GauntletClassState::Get().chosenCrewId; }
void ContestData::set_chosenCrewId(int32_t id) { GauntletClassState::Get().chosenCrewId = id; }

// [SECTION] Results

void CrewContestResults::Serialize(IStreamSerializer& stream)
{
    stream.SerializeArray(ContestKey::kPlayerRolls, playerRolls);
    stream.SerializeArray(ContestKey::kOpponentRolls, opponentRolls);
    stream.SerializeArray(ContestKey::kPlayerCrits, playerCrits);
    stream.SerializeArray(ContestKey::kOpponentCrits, opponentCrits);
    stream.Serialize(Protocol::GauntletMember::kPoints, pointsGained);
    stream.Serialize(ContestKey::kOutcomeFlag, outcomeFlag);
    stream.Serialize(ContestKey::kResultNumberA, resultNumberA);
    stream.Serialize(ContestKey::kResultNumberB, resultNumberB);
    stream.SerializeList(ContestKey::kLoot, loot);
    stream.Serialize(ContestRankKey::kLootBoxKind, lootBoxKind);
}

bool CrewContestResults::IsComplete() const
{
    const size_t six = size_t(ContestKey::kRollCount);
    return ContestLength(playerRolls) >= six && ContestLength(opponentRolls) >= six && ContestLength(playerCrits) >= six && ContestLength(opponentCrits) >= six;
}

int64_t CrewContestResults::PlayerTotal() const { return RollSum(playerRolls, ContestKey::kRollCount); }
int64_t CrewContestResults::OpponentTotal() const { return RollSum(opponentRolls, ContestKey::kRollCount); }
bool CrewContestResults::PlayerWon() const { return PlayerTotal() > OpponentTotal(); }

Ref<CrewContestResults> CrewContestResults::Receive(const Ref<NetMsgResponse>& response)
{
    const Ref<CrewContestResults> results = New<CrewContestResults>();
    if (response)
        response->DeserializeInto(ContestKey::kResults, results.Get());
    if (!results->IsComplete())
    {
        LogContestError(ContestText::kShortResults);
        return nullptr;
    }
    const Ref<EphemeralResponse> ephemeral = New<EphemeralResponse>();
    response->DeserializeInto(ephemeral.Get());
    if (ephemeral->HasRewards() && ephemeral->rewards)
        results->loot = ephemeral->rewards->loot;
    if (const Ref<Gauntlet> active = Gauntlet::Active())
        active->lastResults = results;
    return results;
}

void RollResults::Take(Ref<CrewContestResults> contest)
{
    results = std::move(contest);
    const int64_t larger = results ? std::max(results->PlayerTotal(), results->OpponentTotal()) : 0;
    maxTotal = larger > 0 ? ClampedToInt(larger) : 1;
}

Ref<ScriptRuntime::Array<float>> RollResults::getVerticalBarSizes(int32_t count) const
{
    const Ref<ScriptRuntime::Array<float>> sizes = ScriptRuntime::NewArray<float>(4);
    if (count < 1 || !results)
        return sizes;
    const float p = float(RollSum(results->playerRolls, count));
    const float o = float(RollSum(results->opponentRolls, count));
    (*sizes)[0] = p;
    (*sizes)[1] = o;
    (*sizes)[2] = p / float(maxTotal);
    (*sizes)[3] = o / float(maxTotal);
    return sizes;
}

void RegisterContestClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ContestCrewSkill>("", "ContestCrewSkill")
        .Field("minProficiency", &ContestCrewSkill::minProficiency)
        .Field("maxProficiency", &ContestCrewSkill::maxProficiency);
    image.Class<ContestCrew>("", "ContestCrew")
        .Field("id", &ContestCrew::id)
        .Field("symbol", &ContestCrew::symbol)
        .Field("debuff", &ContestCrew::debuff)
        .Field("level", &ContestCrew::level)
        .Field("disabled", &ContestCrew::disabled)
        .Field("critChance", &ContestCrew::critChance)
        .Field("selected", &ContestCrew::selected);
    image.Class<ContestReward>("", "ContestReward")
        .Field("streakThreshold", &ContestReward::streakThreshold)
        .Field("lootBoxKind", &ContestReward::lootBoxKind)
        .Field("quantity", &ContestReward::quantity)
        .Field("repeatEvery", &ContestReward::repeatEvery);
    image.Class<CrewContestOpponentData>("", "CrewContestOpponentData");
    image.Class<ContestData>("", "ContestData").Field("critBonusPerTrait", &ContestData::critBonusPerTrait);
    image.Class<CrewContestResults>("", "CrewContestResults")
        .Field("pointsGained", &CrewContestResults::pointsGained)
        .Field("resultNumberA", &CrewContestResults::resultNumberA)
        .Field("resultNumberB", &CrewContestResults::resultNumberB)
        .Field("lootBoxKind", &CrewContestResults::lootBoxKind);
    image.Class<RollResults>("", "RollResults").Field("maxTotal", &RollResults::maxTotal);
}
}
