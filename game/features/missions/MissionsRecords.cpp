#include "game/features/missions/MissionsRecords.h"
#include "game/features/missions/ConflictPanel.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/map/Map.h"
#include "game/features/missions/ChallengeResultCard.h"
#include "game/features/missions/ChallengeTree.h"
#include "game/features/missions/ConflictButton.h"
#include "game/features/missions/ConflictModel.h"
#include "game/features/missions/DisputeWidgets.h"
#include "game/features/missions/MissionResponsePanel.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/RollDisplays.h"
#include "game/features/missions/ScreenIds.h"
#include "game/features/ships/ShipBattleStartPanel.h"
#include "game/features/social/Social.h"
#include "game/features/tutorial/NPESubtitlesPanel.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/SidePanels.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace Game
{
namespace
{
namespace Member
{
inline constexpr char kSymbol[] = "symbol";
inline constexpr char kStatus[] = "status";
inline constexpr char kState[] = "state";
inline constexpr char kPlace[] = "place";
inline constexpr char kDisputeId[] = "dispute_id";
inline constexpr char kMissionType[] = "mission_type";
inline constexpr char kQuestId[] = "quest_id";
inline constexpr char kSuccess[] = "success";
inline constexpr char kChallengeId[] = "challenge_id";
inline constexpr char kResults[] = "results";
inline constexpr char kPercentComplete[] = "percent_complete";
inline constexpr char kMastery[] = "mastery_levels";
inline constexpr char kJackpots[] = "jackpots";
inline constexpr char kClaimed[] = "claimed";
inline constexpr char kJackpotReward[] = "reward";
inline constexpr char kDone[] = "progress";
inline constexpr char kTotal[] = "goal";
inline constexpr char kMasteryLevel[] = "mastery_level";
inline constexpr char kBefore[] = "before";
inline constexpr char kAfter[] = "after";
inline constexpr char kUnlockedMastery[] = "unlocked_mastery";
inline constexpr char kCompletionProgress[] = "completion_progress";
}
namespace Captain = Protocol::CaptainMember;
namespace Key = Protocol::MissionMember;
namespace Texts = Protocol::MissionText;

using ISerializableExtension::SerializeEnumNumber;

std::string Utf8(const ScriptRuntime::String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }

// The quest symbols whose screens do not open by themselves.
std::set<std::string>& AutoOpenBlocked()
{
    static std::set<std::string> s_Blocked;
    return s_Blocked;
}
[[maybe_unused]] const bool s_AutoOpenReset = (ScriptRuntime::RegisterResetHook("Quest.autoOpenBlocked", [] { AutoOpenBlocked().clear(); }), true);
namespace Request = Protocol::CaptainRequest;
using ScriptRuntime::Ref;

Ref<ScriptRuntime::Array<ScriptRuntime::String>> Kvp(const std::vector<std::pair<const char*, std::string>>& pairs)
{
    const Ref<ScriptRuntime::Array<ScriptRuntime::String>> kvp = ScriptRuntime::NewArray<ScriptRuntime::String>(pairs.size() * 2);
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        (*kvp)[2 * i] = ScriptRuntime::String(pairs[i].first);
        (*kvp)[2 * i + 1] = ScriptRuntime::String(pairs[i].second);
    }
    return kvp;
}

void SetUILocked(bool locked) { UIMgr::SetUILocked(locked); }
}

void Intro::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kText, text);
    stream.Serialize(Key::kPortrait, portrait);
    stream.Serialize(Key::kNarrator, narrator);
    stream.Serialize(Key::kPrompt, prompt);
    stream.Serialize(Key::kVoiceOver, voiceOver);
}

void Completion::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kDone, done);
    stream.Serialize(Member::kTotal, total);
}

void CompletionProgress::Serialize(IStreamSerializer& stream)
{
    ISerializableExtension::SerializeEnum(stream, Member::kMasteryLevel, masteryLevel);
    stream.Serialize(Member::kBefore, before);
    stream.Serialize(Member::kAfter, after);
}

void MasteryProgress::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kUnlockedMastery, unlockedMastery);
    stream.Serialize(Member::kCompletionProgress, progress);
}

void Quests::Jackpot::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Key::kClaimed, claimed);
    // The server sends a list; its first reward is the jackpot's.
    Ref<ScriptRuntime::List<Ref<Reward>>> loaded;
    if (stream.isSaving() && reward)
    {
        loaded = ScriptRuntime::New<ScriptRuntime::List<Ref<Reward>>>();
        loaded->Add(reward);
    }
    stream.SerializeList(Key::kRewards, loaded);
    if (stream.isLoading() && loaded && loaded->Count() > 0)
        reward = (*loaded)[0];
    else if (stream.isLoading() && stream.HasKey(Member::kJackpotReward))
        stream.Serialize(Member::kJackpotReward, reward); // the single-record form
    if (stream.isLoading() && reward)
    {
        reward->claimed = claimed;
        reward->unstackable = true;
    }
}

// [SECTION] Mastery
void QuestMastery::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Key::kEnergyCost, energyCost);
    stream.Serialize(Key::kFlag, flag);
    stream.SerializeArray(Key::kRewards, rewards);
    stream.Serialize(Key::kProgress, progress);
    stream.SerializeList(Key::kJackpots, jackpots);
}

void Mastery::Serialize(IStreamSerializer& stream)
{
    QuestMastery::Serialize(stream);
    stream.Serialize(Key::kOpponent, opponent);
}

int32_t QuestMastery::get_EnergyCostDiscount() const
{
    const Ref<Character> captain = Account::get_Captain();
    return captain ? captain->DiscountForEnergyCost(energyCost) : 0;
}

std::vector<Ref<Reward>> QuestMastery::get_AllRewards() const
{
    std::vector<Ref<Reward>> all;
    for (int32_t i = 0; jackpots && i < jackpots->Count(); ++i)
        all.push_back((*jackpots)[i] ? (*jackpots)[i]->reward : nullptr);
    for (size_t i = 0; rewards && i < rewards->GetLength(); ++i)
        all.push_back((*rewards)[i]);
    return all;
}

bool QuestMastery::UnclaimedJackpot(int32_t jackpotId) const
{
    for (int32_t i = 0; jackpots && i < jackpots->Count(); ++i)
        if (const Ref<Quests::Jackpot> jackpot = (*jackpots)[i]; jackpot && jackpot->id == jackpotId)
            return !jackpot->claimed;
    return false;
}

void ReplayableQuest::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Key::kSymbol, symbol);
    SerializeEnumNumber<QuestType>(stream, Key::kType, type);
    stream.Serialize(Key::kName, name);
    stream.Serialize(Key::kSummary, summary);
    stream.Serialize(Key::kSecondText, secondText);
    stream.Serialize(Key::kFlag, flag);
    stream.SerializeList(Key::kMasteryLevels, mastery);
    stream.Serialize(Key::kImage, image);
}

std::pair<int32_t, int32_t> ReplayableQuest::get_Progress() const
{
    std::pair<int32_t, int32_t> sum{0, 0};
    for (int32_t i = 0; mastery && i < mastery->Count(); ++i)
        if (const Ref<QuestMastery> level = (*mastery)[i]; level && level->progress)
        {
            sum.first += level->progress->done;
            sum.second += level->progress->total;
        }
    return sum;
}

bool ReplayableQuest::get_IsStandard() const
{
    const Ref<Mission> owner = mission.Lock();
    return !owner || owner->get_IsStandard();
}

float ReplayableQuest::get_PercentComplete() const
{
    const auto [done, total] = get_Progress();
    return total == 0 ? 0.0f : float(done) / float(total) * 100.0f;
}

Ref<QuestMastery> ReplayableQuest::MasteryAt(int32_t level) const
{
    return mastery && level >= 0 && level < mastery->Count() ? (*mastery)[level] : nullptr;
}

int32_t ReplayableQuest::Stars(int32_t level, int32_t maxStars) const
{
    if (!mastery || level < 0 || level >= mastery->Count())
        return 0;
    const Ref<QuestMastery> entry = (*mastery)[level];
    if (!entry || !entry->progress || entry->progress->total == 0)
        return 0;
    return int32_t(double(maxStars) * (double(entry->progress->done) / double(entry->progress->total)));
}

ScriptRuntime::String MasteryUtils::ToLocalizedName(MasteryLevel level)
{
    return LanguageManager::Get(ScriptRuntime::String(std::string(Texts::kMasteryNamePrefix) + std::to_string(int32_t(level))));
}

int32_t MasteryUtils::MinLevel(MasteryLevel level)
{
    const char* feature = int32_t(level) == 1 ? Texts::kMasteryFeature1 : int32_t(level) == 2 ? Texts::kMasteryFeature2 : nullptr;
    const Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    return feature && config && config->featuresUnlock ? config->featuresUnlock->GetUnlockLevelForFeature(ScriptRuntime::String(feature)) : 0;
}

bool MasteryUtils::LevelLocked(MasteryLevel level)
{
    const Ref<Character> captain = Account::get_Captain();
    return (captain ? captain->level : 0) < MinLevel(level);
}

ScriptRuntime::String MasteryUtils::LevelUnlockedMessage(MasteryLevel level, int32_t value)
{
    const char* key = int32_t(level) == 1 ? Texts::kMasteryUnlockedKey1 : int32_t(level) == 2 ? Texts::kMasteryUnlockedKey2 : nullptr;
    return key ? LanguageManager::Get(ScriptRuntime::String(key), value) : ScriptRuntime::String("");
}

ScriptRuntime::String MasteryUtils::LevelLockedMessage(MasteryLevel level)
{
    return LanguageManager::Get(ScriptRuntime::String(Texts::kMasteryLevelLockedKey), ToLocalizedName(level), MinLevel(level));
}

ScriptRuntime::String MasteryUtils::CompletionLockMessage(MasteryLevel level)
{
    return LanguageManager::Get(ScriptRuntime::String(Texts::kMasteryCompletionLockKey), ToLocalizedName(MasteryLevel(int32_t(level) - 1)));
}

Ref<ImageRef> MasteryUtils::ToIconRef(MasteryLevel level)
{
    static constexpr const char* kIcons[] = {Texts::kMasteryIcon0, Texts::kMasteryIcon1, Texts::kMasteryIcon2};
    const int32_t i = int32_t(level);
    return ImageRef::New(ScriptRuntime::String(i >= 0 && i < 3 ? kIcons[i] : Texts::kMasteryIconFallback), ScriptRuntime::String(Texts::kIconBundle));
}

// [SECTION] Quests
Ref<NavMapSystem> Quest::FindPlace() const { return NavMap::FindSystemOfPlace(place); }

void Quest::DisableAutoOpen(const ScriptRuntime::String& symbol)
{
    if (!symbol.IsNull())
        AutoOpenBlocked().insert(symbol.ToUTF8());
}

bool Quest::CanOpenUI(MasteryLevel) const
{
    if (status == int32_t(QuestStatus::Completed))
        return false;
    return symbol.IsNull() || AutoOpenBlocked().count(symbol.ToUTF8()) == 0;
}

bool Quest::OpenUI(MasteryLevel) { return CanOpenUI(MasteryLevel(0)); }

void Quest::ShowIntro(ScriptRuntime::Delegate<void()> onDone, bool)
{
    if (onDone)
        onDone();
}

void Quest::Continue()
{
    if (const Ref<Mission> owner = mission.Lock())
        owner->Continue(Ref<Quest>(this));
}

void Quest::ContinueIfImmediate()
{
    if (const Ref<Mission> owner = mission.Lock(); owner && owner->currentQuest.Get() != this)
        Continue();
}

void Quest::AfterDelete()
{
    RootObject::AfterDelete();
    TutorialStateMachineManager::Event event{{Texts::kTutorialEventKey, Texts::kQuestCompletedEvent}, {Key::kSymbol, Utf8(symbol)}};
    if (const Ref<Mission> owner = mission.Lock())
        event[Key::kMission] = Utf8(owner->symbol);
    if (const Ref<TutorialStateMachineManager> tutorial = TutorialStateMachineManager::get_Instance())
        tutorial->FireEvent(event);
    status = int32_t(QuestStatus::Completed);
}

void Quest::SerializeBase(IStreamSerializer& stream, int32_t& oldStatus)
{
    oldStatus = status;
    SerializeEnumNumber<QuestType>(stream, Key::kType, type);
    RootObject::Serialize(stream);
    stream.Serialize(Key::kSymbol, symbol);
    stream.Serialize(Key::kName, name);
    stream.Serialize(Key::kSummary, summary);
    stream.Serialize(Key::kPlace, place);
    SerializeEnumNumber<QuestStatus>(stream, Key::kStatus, status);
    stream.Serialize(Key::kImage, image);
    stream.Serialize(Key::kIntro, intro);
    stream.Serialize(Key::kNarrativePath, narrativePath);
}

void Quest::EndSerialize(IStreamSerializer& stream, int32_t oldStatus)
{
    if (!stream.isLoading())
        return;
    if (status != oldStatus)
        Character::DispatchQuestChangedEvent();
    AfterLoad();
}

void Quest::Serialize(IStreamSerializer& stream)
{
    int32_t oldStatus = 0;
    SerializeBase(stream, oldStatus);
    EndSerialize(stream, oldStatus);
}

Ref<Quest> Quest::QuestFactory(const Json::ArrayDict& payload)
{
    const Json::Value* kind = payload.Find(Key::kType);
    const std::string text = kind && kind->IsText() ? std::string(kind->AsText()) : std::string();
    const auto& members = EnumTableOf<QuestType>().members;
    const auto found = std::find_if(members.begin(), members.end(), [&](const auto& member) { return member.first == text; });
    if (found == members.end())
    {
        if (kind)
            IStreamSerializer::LogError("a quest of an unknown kind \"" + text + "\" is skipped");
        return nullptr;
    }
    switch (QuestType(found->second))
    {
    case QuestType::Conflict: return ScriptRuntime::New<ConflictQuest>();
    case QuestType::Narrative: return ScriptRuntime::New<NarrativeQuest>();
    case QuestType::ShipBattle: return ScriptRuntime::New<ShipBattleQuest>();
    case QuestType::SceneAnimation: return ScriptRuntime::New<AnimationQuest>();
    }
    return nullptr;
}

void NarrativeResponse::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kParaphrase, paraphrase);
    stream.Serialize(Key::kText, text);
    stream.Serialize(Key::kOutcome, outcome);
    stream.SerializeList(Key::kRewards, rewards);
}

void NarrativeText::Init() { responses = ScriptRuntime::New<ScriptRuntime::List<Ref<NarrativeResponse>>>(); }

void NarrativeText::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kNarrator, narrator);
    stream.Serialize(Key::kPortrait, portrait);
    stream.Serialize(Key::kText, text);
    stream.Serialize(Key::kVoiceOver, voiceOver);
    stream.SerializeList(Key::kResponses, responses);
}

void NarrativeQuest::Init()
{
    screens = ScriptRuntime::New<ScriptRuntime::List<Ref<NarrativeText>>>();
    paths = ScriptRuntime::New<ScriptRuntime::List<ScriptRuntime::String>>();
    sequenceNumber = -1;
}

void NarrativeQuest::Serialize(IStreamSerializer& stream)
{
    int32_t oldStatus = 0;
    SerializeBase(stream, oldStatus);
    stream.SerializeList(Key::kScreens, screens);
    stream.SerializeList(Key::kPaths, paths);
    stream.Serialize(Key::kSequenceNumber, sequenceNumber);
    EndSerialize(stream, oldStatus);
}

bool NarrativeQuest::OpenUI(MasteryLevel mastery)
{
    if (!Quest::OpenUI(mastery))
        return false;
    MissionResponsePanel::ShowNarrative(Ref<NarrativeQuest>(this), nullptr);
    return true;
}

int32_t NarrativeQuest::GetScreenIndex(const ScriptRuntime::String& screenId)
{
    return screenId.IsNull() ? 0 : ScreenIds::ScreenIndex(screenId.ToUTF8());
}

Ref<NarrativeText> NarrativeQuest::GetQuestScreenById(const ScriptRuntime::String& screenId) const
{
    const int32_t index = GetScreenIndex(screenId);
    if (!screens || index < 0 || index >= screens->Count())
    {
        IStreamSerializer::LogError("quest " + std::to_string(id) + ": screen " + std::to_string(index) + " lies outside its " +
                                    std::to_string(screens ? screens->Count() : 0) + " screens");
        return nullptr;
    }
    return (*screens)[index];
}

std::vector<int32_t> NarrativeQuest::GetScreenResponseIds(const ScriptRuntime::String& screenId)
{
    return screenId.IsNull() ? std::vector<int32_t>() : ScreenIds::ResponseIndices(screenId.ToUTF8());
}

ScriptRuntime::String NarrativeQuest::GetCurrentQuestScreenId() const
{
    if (narrativePath.IsNull())
        return ScriptRuntime::String("");
    const std::string path = narrativePath.ToUTF8();
    const std::string_view separator(Texts::kPathSeparator);
    std::vector<std::string_view> parts;
    for (size_t from = 0;;)
    {
        const size_t at = path.find(separator, from);
        parts.emplace_back(std::string_view(path).substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            break;
        from = at + separator.size();
    }
    // Split never yields no parts; a path without any id is still a data error.
    if (path.empty())
        IStreamSerializer::LogError("quest " + std::to_string(id) + ": an empty narrative path");
    return ScriptRuntime::String(std::string(parts.size() == 1 ? parts[0] : parts[parts.size() - 2]));
}

void NarrativeQuest::ChooseResponse(const ScriptRuntime::String& screenId, int32_t index, ResponseCallback onSuccess, ResponseCallback onError)
{
    MissionMessages::QuestChoice(id, sequenceNumber, screenId, index, std::move(onSuccess), std::move(onError));
}

void ShipBattleQuest::Serialize(IStreamSerializer& stream)
{
    int32_t oldStatus = 0;
    SerializeBase(stream, oldStatus);
    stream.Serialize(Key::kFlag, flag);
    stream.SerializeArray(Key::kMasteryLevels, masteryLevels);
    EndSerialize(stream, oldStatus);
}

bool ShipBattleQuest::OpenUI(MasteryLevel mastery)
{
    if (!Quest::OpenUI(mastery))
        return false;
    ShipBattleStartPanel::OpenForQuest(this, MissionQuestContext::ForQuest(Ref<Quest>(this)), false, mastery);
    return true;
}

void ShipBattleQuest::ShowIntro(ScriptRuntime::Delegate<void()> onDone, bool introFlag)
{
    if (!intro || (!introFlag && !Quest::OpenUI(MasteryLevel(0))))
    {
        if (onDone)
            onDone();
        return;
    }
    const Ref<ConfirmContext> context = IntroConfirm(*intro, masteryLevels && masteryLevels->GetLength() > 0 ? (*masteryLevels)[0] : nullptr);
    context->onConfirm = std::move(onDone);
    MissionResponsePanel::ShowConfirm(context);
}

Ref<ConfirmContext> IntroConfirm(const Intro& intro, const Ref<QuestMastery>& firstLevel)
{
    const Ref<ConfirmContext> context = ScriptRuntime::New<ConfirmContext>();
    context->portrait = intro.portrait;
    context->narrator = intro.narrator;
    context->text = intro.text;
    context->confirmText = intro.prompt;
    context->voiceOver = intro.voiceOver;
    context->rewards = ScriptRuntime::New<QuestRewards>();
    if (firstLevel)
        for (const Ref<Reward>& reward : firstLevel->get_AllRewards())
            context->rewards->Add(reward);
    return context;
}

void AnimationQuest::Serialize(IStreamSerializer& stream)
{
    int32_t oldStatus = 0;
    SerializeBase(stream, oldStatus);
    stream.SerializeArray(Key::kAnimationEvents, animationEvents);
    stream.Serialize(Key::kText, subtitle);
    stream.Serialize(Key::kCinematicBars, cinematicBars);
    EndSerialize(stream, oldStatus);
}

bool AnimationQuest::OpenUI(MasteryLevel mastery)
{
    if (!Quest::OpenUI(mastery))
        return false;
    std::vector<ScriptRuntime::String> events;
    for (size_t i = 0; animationEvents && i < animationEvents->GetLength(); ++i)
        events.push_back((*animationEvents)[i]);
    const Ref<AnimationQuest> self(this);
    PlaySceneAnimation(std::move(events), subtitle, cinematicBars, ScriptRuntime::String(Texts::kAnimationDesignation), [self] {
        MissionMessages::CompleteAnimation(self->symbol, self->id, ResponseCallback::From([self](Ref<NetMsgResponse>) { self->Continue(); }),
                                           ResponseCallback::From([](Ref<NetMsgResponse> response) { ErrorPanel::DoStandardError(response); }));
    });
    return true;
}

void PlaySceneAnimation(std::vector<ScriptRuntime::String> events, const ScriptRuntime::String& subtitle, bool cinematicBars,
                        const ScriptRuntime::String& designation, std::function<void()> finished)
{
    const Ref<UIMgr> ui = UIMgr::get_Instance();
    if (ui && !subtitle.IsNull() && !subtitle.IsEmpty())
    {
        const Ref<NPESubtitlesPanel> panel = ui->FindPanel<NPESubtitlesPanel>();
        if (panel && panel->subtitleText)
            panel->subtitleText->set_text(subtitle);
        if (panel && !panel->get_Entered())
            ui->TogglePanel(ScriptRuntime::ClassOf<NPESubtitlesPanel>());
    }
    if (ui && cinematicBars)
        ui->GotoPanel<CinematicBarsPanel>();
    auto done = [finished = std::move(finished)] {
        if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        {
            manager->ClosePanel<CinematicBarsPanel>();
            manager->ClosePanel<NPESubtitlesPanel>();
        }
        if (finished)
            finished();
    };
    const Ref<AnimationQuestMgr> player = AnimationQuestMgr::get_instance();
    if (!player)
    {
        ReravUveruv::Debug::LogWarning(
            Ref<ScriptingObject>(ScriptRuntime::String("No AnimationQuestMgr in the scene: the animation events end unplayed").Get()));
        done();
        return;
    }
    player->TriggerEvent(std::move(events), std::move(done), designation);
}

void PendingQuestStart::OnClientReady()
{
    clientReady = true;
    if (startSucceeded)
    {
        if (continuation)
            continuation();
    }
    else if (!startFailed)
        SetUILocked(true);
}

void PendingQuestStart::OnStartSuccess(Ref<NetMsgResponse>)
{
    startSucceeded = true;
    if (clientReady)
    {
        SetUILocked(false);
        if (continuation)
            continuation();
    }
}

void PendingQuestStart::OnStartError(Ref<NetMsgResponse> response)
{
    startFailed = true;
    ErrorPanel::DoStandardErrorUnlockUI(response);
}

Ref<NullQuestContext> NullQuestContext::get_Instance()
{
    // Made again after a runtime reset.
    static Ref<NullQuestContext> s_Instance;
    [[maybe_unused]] static const bool s_Reset = (ScriptRuntime::RegisterResetHook("NullQuestContext", [] { s_Instance = nullptr; }), true);
    if (!s_Instance)
        s_Instance = ScriptRuntime::New<NullQuestContext>();
    return s_Instance;
}

void AbstractQuestStateCondition::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kMission, missionSymbol);
    stream.Serialize(Key::kSymbol, questSymbol);
}

void AbstractQuestStateCondition::Poll(Answer answer)
{
    const Ref<Character> captain = Account::get_Captain();
    if (!captain || missionSymbol.IsNull())
        return CheckQuestState(nullptr, std::move(answer));
    const Ref<AbstractQuestStateCondition> self(this);
    const auto check = Character::MissionCallback::From([self, answer](Ref<Mission> fetched) { self->CheckQuestState(fetched, answer); });
    // A mission the server cannot deliver leaves the state not entered, so the walk goes on.
    const auto undelivered = Character::MissionCallback::From([answer](Ref<Mission>) {
        if (answer)
            answer(false);
    });
    const Ref<Mission> mission = captain->GetMissionBySymbol(missionSymbol);
    if (!mission)
        return captain->FindOrFetchMission(missionSymbol, check, undelivered);
    switch (MissionState(mission->state))
    {
    case MissionState::Complete:
        return answer ? answer(true) : void();
    case MissionState::Active:
        if (mission->quests)
            return CheckQuestState(mission, std::move(answer));
        return captain->FindOrFetchMission(mission->id, check, undelivered);
    default: // not accepted, or a state no rule names: the state is not entered and the walk goes on
        return answer ? answer(false) : void();
    }
}

void AbstractQuestStateCondition::CheckQuestState(const Ref<Mission>& m, ScriptRuntime::Delegate<void(bool)> done) const
{
    const auto answer = [&](bool value) {
        if (done)
            done(value);
    };
    if (!m || !m->quests)
        return answer(false);
    const Ref<Quest> current = m->currentQuest;
    bool currentBefore = false;
    for (int32_t i = 0; i < m->quests->Count(); ++i)
    {
        const Ref<ReplayableQuest> entry = (*m->quests)[i];
        if (!entry)
            continue;
        if (entry->symbol != questSymbol)
        {
            if (current && current->id == entry->id)
                currentBefore = true;
            continue;
        }
        if (!current)
            return answer(m->state == int32_t(MissionState::Complete));
        if (current->symbol == questSymbol)
            return answer(Reached(current->status));
        return answer(!currentBefore);
    }
    answer(false);
}

// [SECTION] Missions
void Mission::Init()
{
    contentIndex = -1;
    percentComplete = 0.0f;
}

Ref<EventContent> Mission::FindEventContent() const
{
    const Ref<Character> captain = Account::get_Captain();
    const Ref<GameEvent> event = captain ? captain->FindGameEvent(eventId) : nullptr;
    return event ? event->GetPhaseContentStrict(phase, phase) : nullptr;
}

Ref<Dispute> Mission::GetDispute() const
{
    const Ref<Character> captain = Account::get_Captain();
    return disputeId == 0 || !captain ? nullptr : captain->FindDisputeById(disputeId);
}

void Mission::GetCompletion(int32_t& done, int32_t& total) const
{
    for (int32_t i = 0; quests && i < quests->Count(); ++i)
        if (const Ref<ReplayableQuest> entry = (*quests)[i]; entry && entry->isReplayableType())
        {
            ++total;
            done += entry->get_Progress().first > 0;
        }
}

void Mission::GetStarsForMastery(MasteryLevel level, int32_t& stars, int32_t& maxStars) const
{
    for (int32_t i = 0; quests && i < quests->Count(); ++i)
        if (const Ref<ReplayableQuest> entry = (*quests)[i]; entry && entry->isReplayableType())
        {
            maxStars += 3;
            stars += entry->Stars(int32_t(level), 3);
        }
}

int32_t Mission::QuestCompleted(int32_t questId) const
{
    for (int32_t i = 0; quests && i < quests->Count(); ++i)
        if (const Ref<ReplayableQuest> entry = (*quests)[i]; entry && entry->id == questId)
            return entry->get_Progress().first > 0 ? 1 : 0;
    return -1;
}

float Mission::PercentComplete() const
{
    int32_t replayable = 0;
    int32_t played = 0;
    for (int32_t i = 0; quests && i < quests->Count(); ++i)
        if (const Ref<ReplayableQuest> entry = (*quests)[i]; entry && entry->isReplayableType())
        {
            ++replayable;
            played += entry->get_PercentComplete() > 0.0f;
        }
    return replayable == 0 ? 0.0f : float(100 * played / replayable);
}

void Mission::CallAfterQuestComplete(ScriptRuntime::Delegate<void()> action)
{
    afterQuestCompletePending = true;
    afterQuestComplete = std::move(action);
}

void Mission::FireAfterCurrentComplete()
{
    if (!afterQuestCompletePending)
        return;
    afterQuestCompletePending = false;
    ScriptRuntime::Delegate<void()> action = std::exchange(afterQuestComplete, {});
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([action](Ref<NetMsgResponse>) {
        if (action)
            action();
    }));
}

void Mission::AfterDelete()
{
    const int32_t oldState = state;
    RootObject::AfterDelete();
    state = int32_t(MissionState::Complete);
    if (const Ref<Quest> quest = std::exchange(currentQuest, nullptr))
        quest->AfterDelete();
    FireAfterCurrentComplete();
    if (oldState != int32_t(MissionState::Complete))
        if (const Ref<Character> captain = Account::get_Captain())
            captain->DispatchMissionCompleted(Ref<Mission>(this));
}

void Mission::Serialize(IStreamSerializer& stream)
{
    received = true;
    const int32_t oldState = state;
    RootObject::Serialize(stream);
    stream.Serialize(Key::kMainStory, mainStory);
    stream.Serialize(Key::kSymbol, symbol);
    stream.Serialize(Key::kEpisode, episode);
    stream.Serialize(Key::kTitle, title);
    stream.Serialize(Key::kImage, image);
    stream.Serialize(Key::kHidden, hidden);
    stream.Serialize(Key::kDescription, description);
    stream.Serialize(Key::kMapPosition, mapPosition);
    stream.Serialize(Key::kMarkerImage, markerImage);
    stream.Serialize(Key::kProgressValue, progressValue);
    stream.Serialize(Key::kProgressTotal, progressTotal);
    SerializeEnumNumber<MissionState>(stream, Key::kState, state);
    stream.Serialize(Key::kIntA, intA);
    stream.SerializeList(Key::kRewards, rewards);
    stream.Serialize(Key::kDispute, disputeId);
    SerializeEnumNumber<MissionType>(stream, Key::kMissionType, missionType);
    stream.Serialize(Key::kEventId, eventId);
    stream.Serialize(Key::kPhase, phase);
    stream.Serialize(Key::kContentIndex, contentIndex);
    if (stream.isLoading() && stream.HasKey(Key::kQuests) && stream.GetValue(Key::kQuests).IsNull())
        quests = nullptr;
    stream.SerializeList(Key::kQuests, quests);
    if (stream.isLoading())
        for (int32_t i = 0; quests && i < quests->Count(); ++i)
            if (const Ref<ReplayableQuest> entry = (*quests)[i])
                entry->SetMission(Ref<Mission>(this));
    const Ref<Quest> oldQuest = currentQuest;
    const bool questRead = stream.SerializePolymorphic<Quest>(Key::kCurrentQuest, currentQuest, &Quest::QuestFactory);
    stream.Serialize(Key::kPlace, place);
    stream.Serialize(Key::kCompleted, completed);
    stream.Serialize(Key::kPercentComplete, percentComplete);
    if (!stream.isLoading())
        return;
    if (questRead && currentQuest)
    {
        currentQuest->mission = Ref<Mission>(this);
        FireAfterCurrentComplete();
        Character::DispatchQuestChangedEvent();
    }
    Character::DispatchMissionChangedEvent();
    if (state != oldState && state == int32_t(MissionState::Complete))
        if (const Ref<Character> captain = Account::get_Captain())
            captain->DispatchMissionCompleted(Ref<Mission>(this));
    if (Changed)
        Changed();
    AfterLoad();
}

ScriptRuntime::Ref<MissionFetcher> MissionFetcher::New(const ScriptRuntime::Ref<Character>& owner)
{
    ScriptRuntime::Ref<MissionFetcher> fetcher = ScriptRuntime::New<MissionFetcher>();
    fetcher->owner = owner;
    return fetcher;
}

// [SECTION] Mission fetcher
bool MissionFetcher::IsMissionComplete(const Ref<Mission>& mission) { return mission && !mission->symbol.IsNull() && mission->quests; }

Ref<Mission> MissionFetcher::Held(int32_t id) const
{
    const Ref<Character> captain = owner.Lock();
    return captain ? captain->GetMissionById(id) : nullptr;
}

Ref<Mission> MissionFetcher::HeldBySymbol(const ScriptRuntime::String& symbol) const
{
    const Ref<Character> captain = owner.Lock();
    return captain ? captain->GetMissionBySymbol(symbol) : nullptr;
}

void MissionFetcher::QueueId(int32_t id)
{
    if (!state.queuedIds.insert(id).second)
        return;
    if (const Ref<Mission> held = Held(id))
        held->quests = nullptr;
}

void MissionFetcher::QueueSymbol(const std::string& symbol)
{
    if (!state.queuedSymbols.insert(symbol).second)
        return;
    if (const Ref<Mission> held = HeldBySymbol(ScriptRuntime::String(symbol)))
        held->quests = nullptr;
}

bool MissionFetcher::MayRetry(const Ref<Mission>& mission, int32_t& retries, const std::string& what)
{
    if (!retrying || IsMissionComplete(mission))
    {
        if (!retrying)
            retries = 0; // a caller's own fetch starts afresh
        return true;
    }
    if (countedThisBatch.insert(what).second && ++retries > kMaxRetries)
        IStreamSerializer::LogError("mission " + what + " is still not loaded after " + std::to_string(retries) +
                                    " answers; its callers are dropped");
    return retries <= kMaxRetries;
}

void MissionFetcher::FetchById(int32_t id, MissionCallback callback, bool lockUI, MissionCallback onUndelivered)
{
    const std::string what = std::to_string(id);
    const Ref<Mission> held = Held(id);
    if (IsMissionComplete(held))
    {
        state.retriesById.erase(id);
        state.undelivered.erase(what);
        if (callback)
            callback(held);
        return;
    }
    if (onUndelivered)
        state.undelivered[what].push_back(std::move(onUndelivered));
    if (!MayRetry(held, state.retriesById[id], what))
        return Undelivered(what);
    QueueId(id);
    state.callbacksById[id].push_back(std::move(callback));
    ScheduleFetch(lockUI);
}

void MissionFetcher::FetchBySymbol(ScriptRuntime::String symbol, MissionCallback callback, bool lockUI, MissionCallback onUndelivered)
{
    const std::string key = Utf8(symbol);
    const std::string what = "\"" + key + "\"";
    const Ref<Mission> held = HeldBySymbol(symbol);
    if (IsMissionComplete(held))
    {
        state.retriesBySymbol.erase(key);
        state.undelivered.erase(what);
        if (callback)
            callback(held);
        return;
    }
    if (onUndelivered)
        state.undelivered[what].push_back(std::move(onUndelivered));
    if (!MayRetry(held, state.retriesBySymbol[key], what))
        return Undelivered(what);
    QueueSymbol(key);
    state.callbacksBySymbol[key].push_back(std::move(callback));
    ScheduleFetch(lockUI);
}

void MissionFetcher::FetchMultiById(std::vector<int32_t> ids, MissionsCallback callback, bool lockUI)
{
    bool missing = false;
    bool given = true;
    for (const int32_t id : ids)
        if (const Ref<Mission> held = Held(id); !IsMissionComplete(held))
        {
            missing = true;
            given = MayRetry(held, state.retriesById[id], std::to_string(id)) && given;
        }
    if (!missing)
    {
        for (const int32_t id : ids)
            state.retriesById.erase(id);
        const Ref<ScriptRuntime::Array<Ref<Mission>>> missions = ScriptRuntime::NewArray<Ref<Mission>>(ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            (*missions)[i] = Held(ids[i]);
        if (callback)
            callback(missions);
        return;
    }
    if (!given)
        return;
    for (const int32_t id : ids)
        if (!IsMissionComplete(Held(id)))
            QueueId(id);
    state.callbacksByIds.emplace_back(std::move(ids), std::vector<MissionsCallback>{std::move(callback)});
    ScheduleFetch(lockUI);
}

void MissionFetcher::ScheduleFetch(bool lockUI)
{
    state.lockUI = state.lockUI || lockUI;
    if (state.scheduled)
        return;
    state.scheduled = true;
    NetMsg::GetResponseHandler()->StartCoroutine(FetchQueuedAtEndOfFrame());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef MissionFetcher::FetchQueuedAtEndOfFrame()
{
    co_yield ScriptRuntime::New<ReravUveruv::WaitForEndOfFrame>();
    state.scheduled = false;
    FetchQueued();
}

void MissionFetcher::FetchQueued()
{
    const std::vector<int32_t> ids(state.queuedIds.begin(), state.queuedIds.end());
    const std::vector<std::string> symbols(state.queuedSymbols.begin(), state.queuedSymbols.end());
    state.queuedIds.clear();
    state.queuedSymbols.clear();
    const bool locked = std::exchange(state.lockUI, false);
    if (locked)
        SetUILocked(true);
    // The callbacks waiting now belong to this batch; later ones start the next.
    auto batch = std::make_shared<Batch>(Batch{std::exchange(state.callbacksById, {}), std::exchange(state.callbacksBySymbol, {}),
                                               std::exchange(state.callbacksByIds, {})});
    const ScriptRuntime::WeakRef<MissionFetcher> self(this);
    MissionMessages::Info(
        ids, symbols, ResponseCallback::From([self, locked, batch](Ref<NetMsgResponse>) {
            if (locked)
                SetUILocked(false);
            if (const Ref<MissionFetcher> alive = self.Lock())
                alive->ProcessCallbacks(std::move(*batch));
        }),
        ResponseCallback::From([self, locked, ids, symbols](Ref<NetMsgResponse> response) {
            if (locked)
                ErrorPanel::DoStandardErrorUnlockUI(response);
            else
                ErrorPanel::DoStandardError(response);
            const Ref<MissionFetcher> alive = self.Lock();
            for (const int32_t id : ids)
                if (alive)
                    alive->Undelivered(std::to_string(id));
            for (const std::string& symbol : symbols)
                if (alive)
                    alive->Undelivered("\"" + symbol + "\"");
        }));
}

void MissionFetcher::Undelivered(const std::string& what)
{
    const auto found = state.undelivered.find(what);
    if (found == state.undelivered.end())
        return;
    const std::vector<MissionCallback> told = std::move(found->second);
    state.undelivered.erase(found);
    for (const MissionCallback& callback : told)
        if (callback)
            callback(nullptr);
}

void MissionFetcher::ProcessCallbacks(Batch batch)
{
    retrying = true;
    for (auto& [id, callbacks] : batch.byId)
        for (MissionCallback& callback : callbacks)
            FetchById(id, std::move(callback), false);
    for (auto& [symbol, callbacks] : batch.bySymbol)
        for (MissionCallback& callback : callbacks)
            FetchBySymbol(ScriptRuntime::String(symbol), std::move(callback), false);
    for (auto& [ids, callbacks] : batch.byIds)
        for (MissionsCallback& callback : callbacks)
            FetchMultiById(ids, std::move(callback), false);
    retrying = false;
    countedThisBatch.clear();
}

// [SECTION] Requests
namespace
{
namespace Req = Protocol::MissionRequest;
std::string Dec(int32_t value) { return std::to_string(value); }

void SendGet(const char* path, std::vector<std::pair<const char*, std::string>> pairs, ResponseCallback onSuccess, ResponseCallback onError)
{
    NetMsg::Get(ScriptRuntime::String(path), std::move(onSuccess), std::move(onError), Kvp(pairs));
}

bool RequestOption(bool second)
{
    const Ref<Character> captain = Account::get_Captain();
    return captain && (second ? captain->requestOption2 : captain->requestOption1);
}

// Runs the caller's callback, then the follow-up.
ResponseCallback Then(ResponseCallback onSuccess, std::function<void()> after)
{
    return ResponseCallback::From([onSuccess, after](Ref<NetMsgResponse> response) {
        if (onSuccess)
            onSuccess(response);
        after();
    });
}
}

void MissionMessages::Info(int32_t id, ResponseCallback onSuccess, ResponseCallback onError)
{
    SendGet(Request::kMissionInfoPath, {{Req::kIdParam, Dec(id)}}, std::move(onSuccess), std::move(onError));
}

void MissionMessages::Info(const ScriptRuntime::String& symbol, ResponseCallback onSuccess, ResponseCallback onError)
{
    SendGet(Request::kMissionInfoPath, {{Req::kSymbolParam, Utf8(symbol)}}, std::move(onSuccess), std::move(onError));
}

void MissionMessages::Info(const std::vector<int32_t>& ids, ResponseCallback onSuccess, ResponseCallback onError)
{
    const Ref<ScriptRuntime::Array<int32_t>> values = ScriptRuntime::NewArray<int32_t>(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
        (*values)[i] = ids[i];
    NetMsg::Get(ScriptRuntime::String(Request::kMissionInfoPath), std::move(onSuccess), std::move(onError),
                NetMsg::ArrayParam(ScriptRuntime::String(Req::kIdsParam), values));
}

void MissionMessages::Info(const std::vector<int32_t>& ids, const std::vector<std::string>& symbols, ResponseCallback onSuccess,
                           ResponseCallback onError)
{
    const Ref<NetMsgBuilder> builder = NetMsg::Get(ScriptRuntime::String(Request::kMissionInfoPath));
    for (const int32_t id : ids)
        builder->Param(ScriptRuntime::String(Request::kMissionIdsParam), id);
    for (const std::string& symbol : symbols)
        builder->Param(ScriptRuntime::String(Request::kMissionSymbolsParam), ScriptRuntime::String(symbol));
    builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

void MissionMessages::AcceptMissionBySymbol(const ScriptRuntime::String& symbol, ResponseCallback onSuccess, ResponseCallback onError)
{
    SendGet(Req::kAcceptPath, {{Req::kSymbolParam, Utf8(symbol)}}, std::move(onSuccess), std::move(onError));
}

void MissionMessages::StartQuest(const ScriptRuntime::String&, const ScriptRuntime::String& idText, ResponseCallback onSuccess,
                                 ResponseCallback onError)
{
    SendGet(Req::kStartQuestPath, {{Req::kIdParam, Utf8(idText)}}, std::move(onSuccess), std::move(onError));
}

void MissionMessages::QuestChoice(int32_t questId, int32_t sequenceNumber, const ScriptRuntime::String& screenId, int32_t index,
                                  ResponseCallback onSuccess, ResponseCallback onError)
{
    SendGet(Req::kQuestChoicePath,
            {{Req::kIdParam, Dec(questId)}, {Req::kSequenceParam, Dec(sequenceNumber)}, {Req::kScreenParam, Utf8(screenId)},
             {Req::kChoiceParam, Dec(index)}},
            std::move(onSuccess), std::move(onError));
}

void MissionMessages::Arrive(const ScriptRuntime::String& place, ResponseCallback onSuccess, ResponseCallback onError)
{
    SendGet(Req::kArrivePath, {{Req::kPlaceParam, Utf8(place)}}, Then(std::move(onSuccess), [] { NotificationChatMessages::RefreshChatInfo(); }),
            std::move(onError));
}

void MissionMessages::NavigateToPlace(const ScriptRuntime::String& place, ResponseCallback onSuccess, ResponseCallback onError, int32_t)
{
    SendGet(Req::kNavigatePath, {{Req::kPlaceParam, Utf8(place)}},
            Then(std::move(onSuccess), [place] { Notification::SubscribeLocation(place); }), std::move(onError));
}

void MissionMessages::EnterCadet(int32_t missionId, ResponseCallback onSuccess, ResponseCallback onError)
{
    const Ref<NetMsgBuilder> builder = NetMsg::Post(ScriptRuntime::String(Request::kEnterCadetPath));
    builder->Param(ScriptRuntime::String(Req::kIdParam), missionId);
    if (RequestOption(false))
        builder->Param(ScriptRuntime::String(Request::kEnterCadetParam), ScriptRuntime::String(Request::kEnterCadetValue));
    builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

void MissionMessages::StartConflict(int32_t questId, const std::vector<int32_t>& crewIds, MasteryLevel mastery, ResponseCallback onSuccess,
                                    ResponseCallback onError)
{
    std::string crew;
    for (size_t i = 0; i < crewIds.size(); ++i)
        crew += (i == 0 ? "" : Texts::kPathSeparator) + std::to_string(crewIds[i]);
    const Ref<NetMsgBuilder> builder = NetMsg::Get(ScriptRuntime::String(Req::kStartConflictPath));
    builder->Param(ScriptRuntime::String(Req::kIdParam), questId);
    builder->Param(ScriptRuntime::String(Req::kCrewParam), ScriptRuntime::String(crew));
    builder->Param(ScriptRuntime::String(Req::kMasteryParam), int32_t(mastery));
    if (RequestOption(false))
        builder->Param(ScriptRuntime::String(Request::kEnterCadetParam), ScriptRuntime::String(Request::kEnterCadetValue));
    builder->OnSuccess(std::move(onSuccess))->OnError(std::move(onError))->Send();
}

void MissionMessages::ChooseChallenge(const ScriptRuntime::String&, int32_t, int32_t conflictId, int32_t challengeId, int32_t crewId,
                                      ResponseCallback onSuccess, ResponseCallback onError)
{
    std::vector<std::pair<const char*, std::string>> pairs{
        {Req::kIdParam, Dec(conflictId)}, {Req::kChallengeParam, Dec(challengeId)}, {Req::kCrewParam, Dec(crewId)}};
    if (RequestOption(true))
        pairs.emplace_back(Req::kSecondOptionParam, Req::kSecondOptionValue);
    SendGet(Req::kChooseChallengePath, std::move(pairs), std::move(onSuccess), std::move(onError));
}

void MissionMessages::CompleteConflict(int32_t id, ResponseCallback onSuccess, ResponseCallback onError)
{
    SendGet(Req::kCompleteConflictPath, {{Req::kIdParam, Dec(id)}}, std::move(onSuccess), std::move(onError));
}

void MissionMessages::ResignConflict(int32_t id, ResponseCallback onSuccess, ResponseCallback onError)
{
    SendGet(Req::kResignConflictPath, {{Req::kIdParam, Dec(id)}}, std::move(onSuccess), std::move(onError));
}

void MissionMessages::CompleteAnimation(const ScriptRuntime::String&, int32_t id, ResponseCallback onSuccess, ResponseCallback onError)
{
    SendGet(Req::kCompleteAnimationPath, {{Req::kIdParam, Dec(id)}}, std::move(onSuccess), std::move(onError));
}

void MissionMessages::ConflictInfo(int32_t id, ResponseCallback onSuccess, ResponseCallback onError)
{
    SendGet(Req::kConflictInfoPath, {{Req::kIdParam, Dec(id)}}, std::move(onSuccess), std::move(onError));
}

void MissionMessages::Warp(int32_t questId, MasteryLevel mastery, int32_t count, ResponseCallback onSuccess, ResponseCallback onError)
{
    SendGet(Req::kWarpPath, {{Req::kIdParam, Dec(questId)}, {Req::kMasteryParam, Dec(int32_t(mastery))}, {Req::kCountParam, Dec(count)}},
            std::move(onSuccess), std::move(onError));
}

void MissionMessages::WarpWithAd(int32_t questId, MasteryLevel mastery, ResponseCallback onSuccess, ResponseCallback onError)
{
    SendGet(Req::kWarpWithAdPath, {{Req::kIdParam, Dec(questId)}, {Req::kMasteryParam, Dec(int32_t(mastery))}}, std::move(onSuccess),
            std::move(onError));
}

void RegisterMissionsClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterDisputeClasses(image);
    RegisterDisputeWidgetClasses(image);
    RegisterChallengeTreeClasses(image);
    RegisterRollDisplayClasses(image);
    RegisterConflictButtonClasses(image);
    RegisterChallengeResultClasses(image);
    RegisterConflictPanelClasses(image);
    image.Class<Mission>("", "Mission").Field("symbol", &Mission::symbol).Field("state", &Mission::state).Constructor<&Mission::Init>();
    image.Class<Quest>("", "Quest").Field("symbol", &Quest::symbol).Field("status", &Quest::status);
    image.Class<NarrativeQuest>("", "NarrativeQuest").Field("sequenceNumber", &NarrativeQuest::sequenceNumber).Constructor<&NarrativeQuest::Init>();
    image.Class<ShipBattleQuest>("", "ShipBattleQuest").Field("flag", &ShipBattleQuest::flag);
    image.Class<AnimationQuest>("", "AnimationQuest").Field("cinematicBars", &AnimationQuest::cinematicBars).Constructor<&AnimationQuest::Init>();
    image.Class<Intro>("", "Intro").Field("text", &Intro::text);
    image.Class<NarrativeText>("", "NarrativeText").Field("text", &NarrativeText::text).Constructor<&NarrativeText::Init>();
    image.Class<NarrativeResponse>("", "NarrativeResponse").Field("text", &NarrativeResponse::text);
    image.Class<PendingQuestStart>("", "PendingQuestStart").Field("clientReady", &PendingQuestStart::clientReady);
    image.Class<QuestContext>("", "QuestContext");
    image.Class<NullQuestContext>("", "NullQuestContext");
    image.Class<AbstractQuestStateCondition>("", "AbstractQuestStateCondition").Field("questSymbol", &AbstractQuestStateCondition::questSymbol);
    image.Class<QuestCompletedCondition>("", "QuestCompletedCondition");
    image.Class<QuestStartedCondition>("", "QuestStartedCondition");
    TutorialConditions::RegisterClass(Protocol::TutorialType::kQuestStartedCondition,
                                      [] { return Ref<TutorialCondition>(ScriptRuntime::New<QuestStartedCondition>()); });
    TutorialConditions::RegisterClass(Protocol::TutorialType::kQuestCompletedCondition,
                                      [] { return Ref<TutorialCondition>(ScriptRuntime::New<QuestCompletedCondition>()); });
    image.Class<MissionFetcher>("", "MissionFetcher");
    image.Class<Completion>("", "Completion").Field("done", &Completion::done).Field("total", &Completion::total);
    image.Class<CompletionProgress>("", "CompletionProgress").Field("before", &CompletionProgress::before).Field("after", &CompletionProgress::after);
    image.Class<MasteryProgress>("", "MasteryProgress").Field("progress", &MasteryProgress::progress).Constructor<&MasteryProgress::Init>();
    image.Class<Quests::Jackpot>("Quests", "Jackpot").Field("id", &Quests::Jackpot::id).Field("claimed", &Quests::Jackpot::claimed);
    image.Class<QuestMastery>("", "QuestMastery").Field("jackpots", &QuestMastery::jackpots);
    image.Class<Mastery>("", "Mastery");
    image.Class<ReplayableQuest>("", "ReplayableQuest").Field("id", &ReplayableQuest::id).Field("mastery", &ReplayableQuest::mastery);
    RegisterConflictClasses(image);
}
}
