#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/MissionResponsePanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/MissionsProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/missions/CadetChallenges.h"
#include "game/features/missions/ConflictCrewSelect.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>

namespace Game
{
namespace
{
namespace CKey = Protocol::ConflictMember;
namespace MKey = Protocol::MissionMember;
namespace CTexts = Protocol::ConflictText;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

bool HasLockText(const String& text) { return !text.IsNull() && text.Length() > 0; }

// The two texts with the localised list separator between them.
String JoinLockTexts(const String& a, const String& b)
{
    if (!HasLockText(a))
        return b;
    return String(FormatLogLine(CTexts::kListFormat, {a.ToUTF8(), LanguageManager::Get(String(CTexts::kListSeparatorKey)).ToUTF8(), b.ToUTF8()}));
}

void LogConflictError(const std::string& text) { IStreamSerializer::LogError("conflict data: " + text); }
}

// [SECTION] Crew skill modifiers and the prediction
const TiredModifierSource& TiredModifierSource::Instance()
{
    static const TiredModifierSource s_Instance;
    return s_Instance;
}

float TiredModifierSource::GetCrewSkillModifier(const Ref<OwnedCrew>& crew) const
{
    if (!crew || !crew->tired)
        return 1.0f;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config && config->conflict ? config->conflict->tiredSkillMultiplier : 1.0f;
}

const ICrewSkillModifierSource& ModifierSourceCache::Find(const Ref<Mission>& mission)
{
    const ICrewSkillModifierSource& found = ConflictUtil::FindModifierSource(mission);
    source = &found;
    holder = nullptr;
    if (const auto* content = dynamic_cast<const ExpeditionContent*>(&found))
        holder = Ref<ScriptingObject>(const_cast<ExpeditionContent*>(content));
    return found;
}

const ICrewSkillModifierSource& ConflictUtil::FindModifierSource(const Ref<Mission>& mission)
{
    if (!mission || !mission->get_IsExpedition())
        return TiredModifierSource::Instance();
    if (const Ref<ExpeditionContent> content = mission->FindEventContentStrict<ExpeditionContent>())
        return *content;
    return TiredModifierSource::Instance();
}


int32_t Challenge::CalculateRelativeDifficulty(const Ref<OwnedCrew>& crew, MasteryLevel mastery) const
{
    ChallengeContainer* owner = Container();
    if (!crew || !owner)
        return 2;
    Ref<SkillValue> value = crew->GetSkill(skill);
    float factor = 1.0f;
    if (!value)
    {
        value = crew->GetLowestSkill();
        const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
        factor = config && config->conflict ? config->conflict->missingSkillMultiplier : 1.0f;
    }
    if (!value)
        return 2; // no skills at all: nothing to attempt it with
    int32_t traitSum = 0;
    for (int32_t i = 0; i < traitBonuses->Count(); ++i)
        if (const Ref<TraitBonus> bonus = (*traitBonuses)[i]; bonus && crew->HasTrait(bonus->trait))
            traitSum += bonus->GetTraitBonusForMastery(mastery);
    const float m = owner->GetCrewSkillModifier(crew);
    const float d = float(owner->GetTotalDifficulty(*this, mastery));
    const float low = float(traitSum) + factor * float(value->core + value->min);
    if (low * m >= d)
        return 0;
    const float high = float(traitSum) + factor * float(value->core + value->max);
    return high * m < d ? 2 : 1;
}

// [SECTION] Container
int32_t ChallengeContainer::get_GridWidth() const
{
    int32_t width = 0;
    const auto& list = get_Challenges();
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if ((*list)[i])
            width = std::max(width, (*list)[i]->column + 1);
    return width;
}

int32_t ChallengeContainer::get_GridHeight() const
{
    int32_t height = 0;
    const auto& list = get_Challenges();
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if ((*list)[i])
            height = std::max(height, (*list)[i]->row + 1);
    return height;
}

void ChallengeContainer::LinkChallenges()
{
    const auto& list = get_Challenges();
    // Parents are rebuilt with the children: a relinked container keeps single links.
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if ((*list)[i])
            (*list)[i]->parents.clear();
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if ((*list)[i])
            (*list)[i]->ConnectLinks(this);
}

// [SECTION] Records
void Stage::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(CKey::kColumn, column);
    stream.Serialize(MKey::kText, text);
}

void Lock::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(CKey::kTrait, trait);
    stream.Serialize(CKey::kFactionId, factionId);
    stream.Serialize(CKey::kReputation, requiredReputation);
    const bool present = stream.Serialize(CKey::kPreviousChallenge, previousChallengeId);
    if (stream.isLoading())
        hasPreviousChallenge = present;
}

Ref<Faction> Lock::get_Faction() const
{
    if (factionId == -1)
        return nullptr;
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->FindFactionById(factionId) : nullptr;
}

bool Lock::TraitMet(const Ref<OwnedCrew>& crew) const { return !HasLockText(trait) || (crew && crew->HasTrait(trait)); }

bool Lock::FactionMet() const
{
    const Ref<Faction> faction = get_Faction();
    return !faction || faction->reputation >= requiredReputation;
}

bool Lock::LockedByPreviousNode() const
{
    if (!hasPreviousChallenge)
        return false;
    const Ref<Challenge> owner = challenge.Lock();
    ChallengeContainer* container = owner ? owner->Container() : nullptr;
    const Ref<ChallengeResult> result = container ? container->FindResultById(previousChallengeId) : nullptr;
    return !(result && result->success);
}

String Lock::GetTraitLockDescription(const Ref<OwnedCrew>& crew) const
{
    if (TraitMet(crew))
        return String();
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return config ? config->NameForTrait(trait) : trait;
}

String Lock::GetFactionLockDescription() const
{
    const Ref<Faction> faction = get_Faction();
    return faction && faction->reputation < requiredReputation ? faction->name : String();
}

String Lock::GetFailureLockDescription() const
{
    if (!LockedByPreviousNode())
        return String();
    const Ref<Challenge> owner = challenge.Lock();
    ChallengeContainer* container = owner ? owner->Container() : nullptr;
    const Ref<Challenge> previous = container ? container->FindChallengeById(previousChallengeId) : nullptr;
    return previous ? previous->name : String();
}

String Lock::GetLockDescription(const Ref<OwnedCrew>& crew) const
{
    if (!TraitMet(crew))
        return GetTraitLockDescription(crew);
    if (const String faction = GetFactionLockDescription(); HasLockText(faction))
        return faction;
    if (const String previous = GetFailureLockDescription(); HasLockText(previous))
        return LanguageManager::Get(String(CTexts::kPreviousChallengeLockKey), previous);
    return String();
}

void TraitBonus::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(CKey::kTrait, trait);
    stream.SerializeArray(CKey::kBonusByMastery, bonusByMastery);
}

int32_t TraitBonus::GetTraitBonusForMastery(MasteryLevel mastery) const
{
    const int32_t level = int32_t(mastery);
    if (!bonusByMastery || level < 0 || size_t(level) >= bonusByMastery->GetLength())
    {
        LogConflictError("the trait bonus of " + (trait.IsNull() ? std::string() : trait.ToUTF8()) + " has no mastery level " + std::to_string(level));
        return 0;
    }
    return (*bonusByMastery)[level];
}

void CriticalReward::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(CKey::kClaimed, claimed);
    stream.SerializeList(CKey::kIconicRewards, iconicRewards);
    stream.SerializeList(MKey::kRewards, rewards);
    stream.Serialize(CKey::kThreshold, threshold);
}

Ref<Reward> CriticalReward::GetIconicReward() const
{
    if (iconicRewards && iconicRewards->Count() > 0)
        return (*iconicRewards)[0];
    return rewards && rewards->Count() > 0 ? (*rewards)[0] : nullptr;
}

void CrewRequirement::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(CKey::kMinRarity, minRarity);
    stream.Serialize(CKey::kMaxRarity, maxRarity);
    stream.SerializeArray(CKey::kTraits, traits);
    stream.Serialize(MKey::kDescription, description);
}

bool CrewRequirement::MeetsRequirements(const Ref<OwnedCrew>& crew) const
{
    if (!crew || !AcceptsMaxRarity(crew->maxRarity))
        return false;
    for (size_t i = 0; traits && i < traits->GetLength(); ++i)
        if (!crew->HasTrait((*traits)[i]))
            return false;
    return true;
}

// [SECTION] Challenge
void Challenge::Init()
{
    childIds = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
    locks = ScriptRuntime::New<ScriptRuntime::List<Ref<Lock>>>();
    traitBonuses = ScriptRuntime::New<ScriptRuntime::List<Ref<TraitBonus>>>();
    children = ScriptRuntime::New<ChallengeList>();
    difficultyByMastery = ScriptRuntime::NewArray<int32_t>(kMasteryCount);
}

void Challenge::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(CKey::kColumn, column);
    stream.Serialize(CKey::kRow, row);
    ISerializableExtension::SerializeEnum(stream, CKey::kSkill, skill);
    stream.Serialize(CKey::kDifficulty, difficulty);
    stream.Serialize(MKey::kName, name);
    stream.Serialize(MKey::kImage, image);
    stream.Serialize(CKey::kCriticalReward, criticalReward);
    stream.SerializeList(CKey::kChildIds, childIds);
    stream.SerializeList(CKey::kLocks, locks);
    stream.SerializeList(CKey::kTraitBonuses, traitBonuses);
    stream.SerializeArray(CKey::kDifficultyByMastery, difficultyByMastery);
    if (stream.isLoading())
        for (int32_t i = 0; locks && i < locks->Count(); ++i)
            if ((*locks)[i])
                (*locks)[i]->challenge = Ref<Challenge>(this);
}

namespace
{
// Whether to is from or lies below it through the children linked so far.
bool Reaches(const Challenge& from, const Challenge& to)
{
    std::vector<const Challenge*> open{&from};
    std::set<const Challenge*> seen;
    while (!open.empty())
    {
        const Challenge* at = open.back();
        open.pop_back();
        if (at == &to)
            return true;
        if (!seen.insert(at).second || !at->children)
            continue;
        for (int32_t i = 0; i < at->children->Count(); ++i)
            if ((*at->children)[i])
                open.push_back((*at->children)[i].Get());
    }
    return false;
}
}

void Challenge::ConnectLinks(ChallengeContainer* owner)
{
    container = owner;
    containerObject = owner ? Ref<ScriptingObject>(owner->ContainerObject()) : nullptr;
    children->Clear();
    for (int32_t i = 0; owner && childIds && i < childIds->Count(); ++i)
    {
        const Ref<Challenge> child = owner->FindChallengeById((*childIds)[i]);
        if (!child)
        {
            LogConflictError("challenge " + std::to_string(id) + " links to challenge " + std::to_string((*childIds)[i]) + ", which is not there");
            return;
        }
        if (Reaches(*child, *this))
        {
            // A link that closes a cycle would hold its challenges alive for ever.
            LogConflictError("challenge " + std::to_string(id) + " links back to challenge " + std::to_string(child->id) + " through its children");
            continue;
        }
        children->Add(child);
        child->parents.emplace_back(Ref<Challenge>(this));
    }
}

Ref<Challenge> Challenge::FindChild(int32_t childId) const
{
    for (int32_t i = 0; i < children->Count(); ++i)
        if ((*children)[i] && (*children)[i]->id == childId)
            return (*children)[i];
    return nullptr;
}

int32_t Challenge::DifficultyForMastery(MasteryLevel mastery) const
{
    const int32_t level = int32_t(mastery);
    if (!difficultyByMastery || difficultyByMastery->GetLength() < size_t(kMasteryCount) || level < 0 || level >= kMasteryCount)
    {
        LogConflictError("challenge " + std::to_string(id) + " has no difficulty for mastery level " + std::to_string(level) +
                     "; its flat difficulty is used");
        return difficulty;
    }
    return (*difficultyByMastery)[level];
}

Ref<OwnedCrew> Challenge::PickCrew(const std::vector<Ref<OwnedCrew>>& crew) const
{
    if (crew.empty())
    {
        LogConflictError("challenge " + std::to_string(id) + " was given no crew to pick from");
        return nullptr;
    }
    Ref<OwnedCrew> best;
    int32_t bestValue = 0;
    for (const Ref<OwnedCrew>& member : crew)
        if (member)
            if (const int32_t value = member->GetSkillValue(skill, true); !best || value > bestValue)
            {
                best = member;
                bestValue = value;
            }
    return best;
}

String Challenge::GetLockDescription(const Ref<OwnedCrew>& crew) const
{
    String joined;
    for (int32_t i = 0; i < locks->Count(); ++i)
    {
        const Ref<Lock> lock = (*locks)[i];
        const String text = lock ? lock->GetLockDescription(crew) : String();
        if (!HasLockText(text))
            return String(); // the locks are alternatives: one met opens the challenge
        joined = JoinLockTexts(joined, text);
    }
    return joined;
}

String Challenge::GetTraitLockDescription(const Ref<OwnedCrew>& crew) const
{
    String joined;
    for (int32_t i = 0; i < locks->Count(); ++i)
        if (const Ref<Lock> lock = (*locks)[i])
            if (const String text = lock->GetTraitLockDescription(crew); HasLockText(text))
                joined = JoinLockTexts(joined, text);
    return HasLockText(joined) ? joined : String();
}

Ref<Faction> Challenge::GetFactionLock() const
{
    for (int32_t i = 0; i < locks->Count(); ++i)
        if (const Ref<Lock> lock = (*locks)[i])
            if (const Ref<Faction> faction = lock->get_Faction())
                return faction;
    return nullptr;
}

String Challenge::GetFactionLockDescription() const
{
    for (int32_t i = 0; i < locks->Count(); ++i)
        if (const Ref<Lock> lock = (*locks)[i])
            if (const String text = lock->GetFactionLockDescription(); HasLockText(text))
                return text;
    return String();
}

String Challenge::GetFailureLockDescription() const
{
    for (int32_t i = 0; i < locks->Count(); ++i)
        if (const Ref<Lock> lock = (*locks)[i])
            if (const String text = lock->GetFailureLockDescription(); HasLockText(text))
                return text;
    return String();
}

bool Challenge::UnlockedWithSuccessAtNode(int32_t challengeId) const
{
    bool named = false;
    for (int32_t i = 0; i < locks->Count(); ++i)
        if (const Ref<Lock> lock = (*locks)[i])
        {
            if (lock->LockedByPreviousNode())
                return false;
            named = named || lock->previousChallengeId == challengeId;
        }
    return named;
}

// [SECTION] Conflict quest
void ConflictQuest::Init()
{
    stages = ScriptRuntime::New<ScriptRuntime::List<Ref<Stage>>>();
    challenges = ScriptRuntime::New<Challenge::ChallengeList>();
}

void ConflictQuest::Serialize(IStreamSerializer& stream)
{
    if (stream.isLoading())
        modifierSource.Clear(); // the mission may be another now
    int32_t oldStatus = 0;
    SerializeBase(stream, oldStatus);
    stream.Serialize(MKey::kDescription, description);
    stream.Serialize(CKey::kCrewRequirement, crewRequirement);
    stream.SerializeList(CKey::kSuggestedTraits, suggestedTraits);
    stream.Serialize(MKey::kIntro, intro);
    stream.SerializeList(CKey::kCrew, defaultCrewIds);
    stream.SerializeList(CKey::kStages, stages);
    stream.Serialize(CKey::kStartingChallenge, startingChallengeId);
    stream.SerializeList(CKey::kChallenges, challenges);
    stream.Serialize(CKey::kAuxiliaryFlag, auxiliaryFlag);
    stream.Serialize(CKey::kStarBackground, starBackground);
    stream.Serialize(CKey::kMaterial, materialBundle);
    stream.SerializeArray(MKey::kMasteryLevels, masteryLevels);
    stream.Serialize(CKey::kCadet, cadet);
    stream.Serialize(CKey::kCadetText, cadetText);
    stream.Serialize(CKey::kMission, missionId);
    if (stream.isLoading())
        LinkChallenges();
    EndSerialize(stream, oldStatus);
}

Ref<Challenge> ConflictQuest::FindChallengeById(int32_t challengeId) const
{
    for (int32_t i = 0; challenges && i < challenges->Count(); ++i)
        if ((*challenges)[i] && (*challenges)[i]->id == challengeId)
            return (*challenges)[i];
    return nullptr;
}

Ref<ChallengeResult> ConflictQuest::FindResultById(int32_t challengeId) const
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<ConflictProgress> progress = captain ? captain->conflictProgress : nullptr;
    return progress && progress->id == id ? progress->FindResultById(challengeId) : nullptr;
}

Ref<Stage> ConflictQuest::FindStage(int32_t stageColumn) const
{
    for (int32_t i = 0; stages && i < stages->Count(); ++i)
        if ((*stages)[i] && (*stages)[i]->column == stageColumn)
            return (*stages)[i];
    return nullptr;
}

float ConflictQuest::GetCrewSkillModifier(const Ref<OwnedCrew>& crew) const
{
    const ICrewSkillModifierSource& source = modifierSource.source ? *modifierSource.source : modifierSource.Find(FindMission());
    return source.GetCrewSkillModifier(crew);
}

float ConflictProgress::GetCrewSkillModifier(const Ref<OwnedCrew>& crew) const
{
    if (!modifierSource.source)
    {
        const Ref<Character> captain = Account::get_Captain();
        modifierSource.Find(captain ? captain->GetMissionById(missionId) : nullptr);
    }
    return modifierSource.source->GetCrewSkillModifier(crew);
}

Ref<Mission> ConflictQuest::FindMission() const
{
    if (const Ref<Mission> owner = mission.Lock())
        return owner;
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->GetMissionById(missionId) : nullptr;
}

bool ConflictQuest::IsMissionActive() const
{
    if (!cadet)
        return true;
    const Ref<Character> captain = Account::get_Captain();
    const Ref<Schedule> schedule = captain ? captain->cadetSchedule : nullptr;
    return schedule && schedule->IsMissionActive(missionId);
}

bool ConflictQuest::OpenUI(MasteryLevel mastery) { return OpenUI(MissionQuestContext::ForQuest(Ref<Quest>(this)), mastery); }

bool ConflictQuest::OpenUI(Ref<QuestContext> context, MasteryLevel mastery)
{
    if (!Quest::OpenUI(mastery))
        return false;
    const Ref<Character> captain = Account::get_Captain();
    const Ref<ConflictProgress> progress = captain ? captain->conflictProgress : nullptr;
    if (progress && progress->id == id && progress->status != 0 && progress->status != 4)
    {
        ConflictPanel::Open(progress, std::move(context));
        return true;
    }
    ConflictCrewSelectPanel::Open(Ref<ConflictQuest>(this), std::move(context), mastery, std::nullopt);
    return true;
}

void ConflictQuest::ShowIntro(ScriptRuntime::Delegate<void()> onDone, bool flag)
{
    if (!intro || (!flag && !Quest::OpenUI(MasteryLevel(0))))
        return Quest::ShowIntro(std::move(onDone), flag);
    if (!masteryLevels || masteryLevels->GetLength() == 0)
    {
        LogConflictError("conflict " + std::to_string(id) + " has an intro but no mastery levels");
        return;
    }
    const Ref<ConfirmContext> context = IntroConfirm(*intro, (*masteryLevels)[0]);
    context->onConfirm = ScriptRuntime::Delegate<void()>::From([onDone] {
        if (onDone)
            onDone();
    });
    MissionResponsePanel::ShowConfirm(context);
}

// [SECTION] Progress
void Bonus::Serialize(IStreamSerializer& stream)
{
    ISerializableExtension::SerializeEnumNumber<BonusType>(stream, MKey::kType, type);
    stream.Serialize(MKey::kName, name);
    stream.Serialize(CKey::kValue, value);
}

void ChallengeResult::Init()
{
    bonuses = ScriptRuntime::New<ScriptRuntime::List<Ref<Bonus>>>();
    rewards = ScriptRuntime::New<Rewards>();
}

void ChallengeResult::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, challengeId);
    stream.Serialize(CKey::kCrew, crewId);
    stream.Serialize(CKey::kCompetency, competency);
    stream.Serialize(CKey::kRoll, roll);
    stream.Serialize(CKey::kRollLow, rollLow);
    stream.Serialize(CKey::kRollHigh, rollHigh);
    stream.SerializeList(CKey::kBonuses, bonuses);
    stream.Serialize(CKey::kSuccess, success);
    stream.Serialize(CKey::kCritical, critical);
    stream.Serialize(CKey::kSpecialReward, specialReward);
    stream.Serialize(MKey::kText, text);
    stream.Serialize(MKey::kRewards, rewards);
}

Ref<Challenge> ChallengeResult::GetChallenge() const
{
    const Ref<ConflictProgress> owner = progress.Lock();
    return owner ? owner->FindChallengeById(challengeId) : nullptr;
}

Ref<OwnedCrew> ChallengeResult::GetCrew() const
{
    const Ref<Character> captain = Account::get_Captain();
    return captain && crewId != 0 ? captain->FindCrew(crewId) : nullptr;
}

int32_t ChallengeResult::BaseCompetency() const
{
    int32_t sum = 0;
    for (int32_t i = 0; bonuses && i < bonuses->Count(); ++i)
        if ((*bonuses)[i])
            sum += (*bonuses)[i]->value;
    return competency - roll - sum;
}

int32_t ChallengeResult::ModifiedDifficulty() const
{
    const Ref<ConflictProgress> owner = progress.Lock();
    const Ref<Challenge> challenge = GetChallenge();
    if (!challenge)
        return 0;
    int32_t modifier = 0;
    if (owner && owner->modifiers)
        owner->modifiers->TryGetValue(String(std::to_string(challengeId)), modifier);
    return challenge->difficulty + modifier;
}

void ConflictProgress::Init()
{
    stages = ScriptRuntime::New<ScriptRuntime::List<Ref<Stage>>>();
    challenges = ScriptRuntime::New<Challenge::ChallengeList>();
    results = ScriptRuntime::New<ScriptRuntime::List<Ref<ChallengeResult>>>();
    modifiers = ScriptRuntime::Dictionary<String, int32_t>::New();
    rewards = ScriptRuntime::New<Rewards>();
}

void ConflictProgress::Serialize(IStreamSerializer& stream)
{
    if (stream.isLoading())
        modifierSource.Clear(); // the mission may be another now
    std::vector<std::pair<std::string, int32_t>> before;
    for (const auto& entry : *modifiers)
        before.emplace_back(entry.key.ToUTF8(), entry.value);
    stream.Serialize(MKey::kSymbol, symbol);
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(CKey::kMission, missionId);
    stream.Serialize(CKey::kTitle, title);
    // A read that names the crew (the captain's conflict is one object from conflict to conflict)
    // looks them up afresh on next use.
    if (stream.SerializeArray(CKey::kCrew, crewIds) && stream.isLoading())
        crewCached = false;
    stream.SerializeList(CKey::kStages, stages);
    stream.Serialize(CKey::kStartingChallenge, startingChallengeId);
    stream.SerializeList(CKey::kChallenges, challenges);
    stream.Serialize(CKey::kStarBackground, starBackground);
    stream.Serialize(CKey::kMaterial, materialBundle);
    const bool statusRead = ISerializableExtension::SerializeEnumNumber<ConflictStatus>(stream, MKey::kStatus, status);
    if (stream.isLoading() && statusRead && status == int32_t(ConflictStatus::InProgress))
        if (const Ref<TutorialStateMachineManager> tutorial = TutorialStateMachineManager::get_Instance())
        {
            TutorialStateMachineManager::Event event{{Protocol::MissionText::kTutorialEventKey, CTexts::kConflictStartedEvent},
                                                     {MKey::kSymbol, symbol.IsNull() ? std::string() : symbol.ToUTF8()}};
            const Ref<Character> captain = Account::get_Captain();
            if (const Ref<Mission> mission = captain ? captain->GetMissionById(missionId) : nullptr; mission && !mission->symbol.IsNull())
                event[MKey::kMission] = mission->symbol.ToUTF8();
            tutorial->FireEvent(event);
        }
    stream.SerializeList(CKey::kResults, results);
    stream.Serialize(MKey::kText, narrativeText);
    stream.Serialize(CKey::kTiredCrew, tiredCrewId);
    stream.SerializeDictionary(CKey::kModifiers, modifiers);
    stream.Serialize(MKey::kRewards, rewards);
    stream.Serialize(CKey::kCadet, cadet);
    stream.Serialize(CKey::kCadetText, cadetText);
    ISerializableExtension::SerializeEnum(stream, CKey::kMasteryLevel, masteryLevel);
    if (!stream.isLoading())
        return;
    if (!modifiers)
        modifiers = ScriptRuntime::Dictionary<String, int32_t>::New();
    LinkChallenges();
    for (int32_t i = 0; results && i < results->Count(); ++i)
        if ((*results)[i])
            (*results)[i]->progress = Ref<ConflictProgress>(this);
    if (!OnModifierAdded)
        return;
    // Copied first: a subscriber may read the progress again.
    std::vector<std::pair<std::string, int32_t>> changed;
    for (const auto& entry : *modifiers)
    {
        const std::string key = entry.key.ToUTF8();
        const auto old = std::find_if(before.begin(), before.end(), [&](const auto& b) { return b.first == key; });
        if (old == before.end() || old->second != entry.value)
            changed.emplace_back(key, entry.value);
    }
    const Ref<ConflictProgress> self(this);
    for (const auto& [key, value] : changed)
    {
        int32_t challengeId = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), challengeId);
        if (error != std::errc() || end != key.data() + key.size())
        {
            LogConflictError("the modifier key \"" + key + "\" is not a challenge id");
            continue;
        }
        self->OnModifierAdded(challengeId, value);
    }
}

Ref<Challenge> ConflictProgress::FindChallengeById(int32_t challengeId) const
{
    for (int32_t i = 0; challenges && i < challenges->Count(); ++i)
        if ((*challenges)[i] && (*challenges)[i]->id == challengeId)
            return (*challenges)[i];
    return nullptr;
}

Ref<ChallengeResult> ConflictProgress::FindResultById(int32_t challengeId) const
{
    for (int32_t i = 0; results && i < results->Count(); ++i)
        if ((*results)[i] && (*results)[i]->challengeId == challengeId)
            return (*results)[i];
    return nullptr;
}

int32_t ConflictProgress::GetTotalDifficulty(const Challenge& challenge, MasteryLevel mastery) const
{
    int32_t modifier = 0;
    if (modifiers)
        modifiers->TryGetValue(String(std::to_string(challenge.id)), modifier);
    return challenge.DifficultyForMastery(mastery) + modifier;
}

Ref<Stage> ConflictProgress::FindStage(int32_t stageColumn) const
{
    for (int32_t i = 0; stages && i < stages->Count(); ++i)
        if ((*stages)[i] && (*stages)[i]->column == stageColumn)
            return (*stages)[i];
    return nullptr;
}

int32_t ConflictProgress::StageIndexOf(const Ref<Challenge>& challenge) const
{
    const Ref<Stage> stage = challenge ? FindStage(challenge->column) : nullptr;
    for (int32_t i = 0; stage && stages && i < stages->Count(); ++i)
        if ((*stages)[i] == stage)
            return i;
    return -1;
}

const std::vector<Ref<OwnedCrew>>& ConflictProgress::get_crew()
{
    if (!crewCached)
    {
        crewCached = true;
        crewCache.clear();
        const Ref<Character> captain = Account::get_Captain();
        for (size_t i = 0; crewIds && i < crewIds->GetLength(); ++i)
            crewCache.push_back(captain && (*crewIds)[i] != 0 ? captain->FindCrew((*crewIds)[i]) : nullptr);
    }
    return crewCache;
}

Ref<ChallengeResult> ConflictProgress::GetLastCompletedResult() const
{
    Ref<ChallengeResult> last;
    for (int32_t i = 0; results && i < results->Count(); ++i)
    {
        const Ref<ChallengeResult> result = (*results)[i];
        if (!result || !result->IsPlayed())
            break;
        last = result;
    }
    return last;
}

int32_t ConflictProgress::GetCurrentResultIndex() const
{
    if (!results || results->Count() == 0)
        return -1;
    for (int32_t i = 0; i < results->Count(); ++i)
        if (!(*results)[i] || !(*results)[i]->IsPlayed())
            return i;
    return results->Count();
}

void RegisterConflictClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<MissionQuestContext>("", "MissionQuestContext"); // after its base
    image.Class<Stage>("", "Stage").Field("column", &Stage::column);
    image.Class<Lock>("", "Lock").Field("factionId", &Lock::factionId).Constructor<&Lock::Init>();
    image.Class<TraitBonus>("", "TraitBonus").Field("trait", &TraitBonus::trait);
    image.Class<CriticalReward>("", "CriticalReward").Field("threshold", &CriticalReward::threshold);
    image.Class<CrewRequirement>("", "CrewRequirement").Field("maxRarity", &CrewRequirement::maxRarity).Constructor<&CrewRequirement::Init>();
    image.Class<Challenge>("", "Challenge").Field("id", &Challenge::id).Constructor<&Challenge::Init>();
    image.Class<ConflictQuest>("", "ConflictQuest").Field("missionId", &ConflictQuest::missionId).Constructor<&ConflictQuest::Init>();
    image.Class<Bonus>("", "Bonus").Field("value", &Bonus::value);
    image.Class<ChallengeResult>("", "ChallengeResult").Field("success", &ChallengeResult::success).Constructor<&ChallengeResult::Init>();
    image.Class<ConflictProgress>("", "ConflictProgress").Field("id", &ConflictProgress::id).Constructor<&ConflictProgress::Init>();
}
}
