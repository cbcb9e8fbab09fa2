#include "game/features/events/EventMessages.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/features/events/EventRewardPages.h"
#include "game/features/events/EventsPanels.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/GatherScreen.h"
#include "game/platform/CustomEvent.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/Extensions.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace Game
{
namespace
{
namespace Path = Protocol::Startup;
namespace Answer = Protocol::EventAnswerMember;
using ScriptRuntime::Ref;

// The key and value texts in order.
Ref<ScriptRuntime::Array<String>> Parameters(std::initializer_list<std::string> texts)
{
    const Ref<ScriptRuntime::Array<String>> kvp = ScriptRuntime::NewArray<String>(texts.size());
    size_t i = 0;
    for (const std::string& text : texts)
        (*kvp)[i++] = String(text);
    return kvp;
}

Ref<NetMsg> PostInstance(const char* path, int32_t instanceId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Post(String(path), std::move(onSuccess), std::move(onError),
                        Parameters({Path::kEventInstanceKey, std::to_string(instanceId)}));
}

Ref<NetMsg> GetInstance(const char* path, int32_t instanceId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(path), std::move(onSuccess), std::move(onError),
                       Parameters({Path::kEventInstanceKey, std::to_string(instanceId)}));
}

Ref<NetMsg> PostPhase(const char* path, int32_t instanceId, int32_t phaseIndex, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Post(String(path), std::move(onSuccess), std::move(onError),
                        Parameters({Path::kEventInstanceKey, std::to_string(instanceId), Path::kEventPhaseKey, std::to_string(phaseIndex)}));
}

Ref<NetMsg> GetBoard(const char* path, int32_t instanceId, int32_t count, const String& mode, CallbackDelegate onSuccess,
                     CallbackDelegate onError)
{
    return NetMsg::Get(String(path), std::move(onSuccess), std::move(onError),
                       Parameters({Path::kEventInstanceKey, std::to_string(instanceId), Path::kEventCountKey, std::to_string(count),
                                   Path::kEventModeKey, mode.IsNull() ? std::string() : mode.ToUTF8()}));
}

void LockUI(bool locked) { UIMgr::SetUILocked(locked); }

CallbackDelegate StandardError() { return ErrorPanel::StandardErrorUnlockCallback(); }
}

// [SECTION] Requests

Ref<NetMsg> EventMessages::Open(int32_t id, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Post(String(Path::kOpenEventPath), std::move(onSuccess), std::move(onError), Parameters({Path::kEventIdKey, std::to_string(id)}));
}

Ref<NetMsg> EventMessages::Refresh(int32_t instanceId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return PostInstance(Path::kRefreshEventPath, instanceId, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> EventMessages::RefreshAll(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Post(String(Path::kRefreshAllEventsPath), std::move(onSuccess), std::move(onError), ScriptRuntime::NewArray<String>(0));
}

Ref<NetMsg> EventMessages::RefreshCurrentPhase(int32_t instanceId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return PostInstance(Path::kRefreshCurrentPhasePath, instanceId, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> EventMessages::RefreshVictoryPoints(int32_t instanceId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetInstance(Path::kRefreshVictoryPointsPath, instanceId, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> EventMessages::ClaimThresholdRewards(int32_t instanceId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return PostInstance(Path::kClaimThresholdRewardsPath, instanceId, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> EventMessages::ClaimRankRewards(int32_t instanceId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return PostInstance(Path::kClaimRankRewardsPath, instanceId, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> EventMessages::PrepareForResolution(int32_t instanceId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return PostInstance(Path::kPrepareForResolutionPath, instanceId, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> EventMessages::SquadronRank(int32_t instanceId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetInstance(Path::kSquadronRankPath, instanceId, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> EventMessages::Leaderboard(int32_t instanceId, int32_t count, String mode, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return GetBoard(Path::kLeaderboardPath, instanceId, count, mode, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> EventMessages::SquadronLeaderboard(int32_t instanceId, int32_t count, String mode, CallbackDelegate onSuccess,
                                               CallbackDelegate onError)
{
    return GetBoard(Path::kSquadronLeaderboardPath, instanceId, count, mode, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> EventMessages::StartExpedition(int32_t instanceId, int32_t phaseIndex, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return PostPhase(Path::kStartExpeditionPath, instanceId, phaseIndex, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> EventMessages::SpeedupExpeditionAttempt(int32_t instanceId, int32_t phaseIndex, CallbackDelegate onSuccess,
                                                    CallbackDelegate onError)
{
    return PostPhase(Path::kSpeedupExpeditionAttemptPath, instanceId, phaseIndex, std::move(onSuccess), std::move(onError));
}

Ref<NetMsg> EventMessages::DestroyExpeditionAttempt(int32_t instanceId, int32_t phaseIndex, CallbackDelegate onSuccess,
                                                    CallbackDelegate onError)
{
    return PostPhase(Path::kDestroyExpeditionAttemptPath, instanceId, phaseIndex, std::move(onSuccess), std::move(onError));
}

// [SECTION] Answer records

void LeaderboardResponse::Serialize(IStreamSerializer& stream)
{
    stream.SerializeList(Answer::kEntries, entries);
    stream.Serialize(Answer::kRank, rank);
    stream.Serialize(Answer::kAuxCount, auxCount);
}

void SquadronLeaderboardEntry::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Answer::kSquadronId, squadronId);
    stream.Serialize(Answer::kName, name);
    stream.Serialize(Answer::kRank, rank);
    stream.Serialize(Answer::kScore, score);
}

void SquadronLeaderboardResponse::Serialize(IStreamSerializer& stream) { stream.SerializeList(Answer::kEntries, entries); }

void SquadronRankResponse::Serialize(IStreamSerializer& stream) { stream.Serialize(Answer::kRank, rank); }

void ResolutionResponse::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Answer::kRank, rank);
    stream.Serialize(Answer::kSquadronRank, squadronRank);
    stream.Serialize(Answer::kSquadronText, squadronText);
    stream.Serialize(Answer::kFactionId, factionId);
}

// [SECTION] The event's requests and screens

void GameEvent::OpenUI()
{
    if (!IsRunning() && !HasEnded())
    {
        EventsIntroPanel::Open(Ref<GameEvent>(this));
        return;
    }
    const Ref<GameEvent> self(this);
    const CallbackDelegate opened = CallbackDelegate::From([self](Ref<NetMsgResponse>) {
        LockUI(false);
        EventsPanel::Open(self);
    });
    if (status != 0)
    {
        const Ref<Phase> phase = CurrentPhase();
        const int32_t phaseCount = phases ? phases->Count() : 0;
        if (phase && phase->index != openedPhaseIndex && openedPhaseIndex < phaseCount)
        {
            LockUI(true);
            EventMessages::Refresh(instanceId, opened, StandardError());
            return;
        }
        EventsPanel::Open(self);
        return;
    }
    LockUI(true);
    EventMessages::Open(id, opened, StandardError());
}

void GameEvent::OpenContentUI(const Ref<UIPanel>& context)
{
    CustomEvent(this, String(Path::kEventContentOpenedEvent)).Category(String(Path::kEventContentOpenedEvent)).Value(instanceId).Send();
    if (const Ref<EventContent> shown = content)
        shown->OpenUI(context);
}

void GameEvent::CreateRankBracketSource(std::function<void(std::shared_ptr<RankBracketSource>)> callback)
{
    LockUI(true);
    const Ref<GameEvent> self(this);
    EventMessages::Leaderboard(instanceId, 1, String(Path::kAroundMeMode), CallbackDelegate::From([self, callback](Ref<NetMsgResponse> response) {
                                   const Ref<LeaderboardResponse> answer = ScriptRuntime::New<LeaderboardResponse>();
                                   if (response)
                                       response->DeserializeInto(answer.Get());
                                   LockUI(false);
                                   if (callback)
                                       callback(std::make_shared<RankBracketSource>(self->rankBrackets, answer->rank));
                               }),
                               StandardError());
}

void GameEvent::CreateSquadronRankBracketSource(std::function<void(std::shared_ptr<RankBracketSource>)> callback)
{
    const Ref<Account> account = Account::get_Instance();
    if (!account || account->GetSquadId() <= 0)
    {
        if (callback)
            callback(std::make_shared<RankBracketSource>(squadronRankBrackets, 0));
        return;
    }
    LockUI(true);
    const Ref<GameEvent> self(this);
    EventMessages::SquadronRank(instanceId, CallbackDelegate::From([self, callback](Ref<NetMsgResponse> response) {
                                    const Ref<SquadronRankResponse> answer = ScriptRuntime::New<SquadronRankResponse>();
                                    if (response)
                                        response->DeserializeInto(answer.Get());
                                    LockUI(false);
                                    if (callback)
                                        callback(std::make_shared<RankBracketSource>(self->squadronRankBrackets, answer->rank));
                                }),
                                StandardError());
}

std::shared_ptr<ThresholdRewardSource> GameEvent::CreateThresholdRewardSource()
{
    return std::make_shared<ThresholdRewardSource>(Ref<GameEvent>(this));
}

// [SECTION] List sources

int32_t RankBracketSource::get_Count() { return brackets ? int32_t(brackets->GetLength()) : 0; }

void RankBracketSource::SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index)
{
    if (index < 0 || index >= get_Count() || !cell || !ReravUveruv::Object::IsNativeObjectAlive(cell.Get()))
        return;
    if (const Ref<EventRankedRewardsPrefab> row = cell->GetComponent<EventRankedRewardsPrefab>())
        row->Set((*brackets)[size_t(index)], index, rank);
}

int32_t ThresholdRewardSource::get_Count()
{
    const Ref<ThresholdArray> track = owner ? owner->get_ThresholdRewards() : nullptr;
    return track ? int32_t(track->GetLength()) : 0;
}

void ThresholdRewardSource::SetItem(Ref<ReravUveruv::GameObject> cell, int32_t index)
{
    if (index < 0 || index >= get_Count() || !cell || !ReravUveruv::Object::IsNativeObjectAlive(cell.Get()))
        return;
    if (const Ref<EventThresholdListItem> row = cell->GetComponent<EventThresholdListItem>())
        row->Set(owner, (*owner->get_ThresholdRewards())[size_t(index)]);
}

int32_t ThresholdRewardSource::FindInterestingIndex() const
{
    const Ref<ThresholdArray> track = owner ? owner->get_ThresholdRewards() : nullptr;
    const int64_t claimed = owner ? owner->get_ClaimedVictoryPoints() : 0;
    for (size_t i = 0; track && i < track->GetLength(); ++i)
        if ((*track)[i] && (*track)[i]->points > claimed)
            return int32_t(i);
    return 0;
}

// [SECTION] Screens

Ref<GameEvent> GatherPanelContext::get_GameEvent() const
{
    const Ref<Character> captain = Character::Captain();
    if (!captain || !captain->events)
        return nullptr;
    for (int32_t i = 0; i < captain->events->Count(); ++i)
        if (const Ref<GameEvent>& event = (*captain->events)[i]; event && event->instanceId == eventId)
            return event;
    return nullptr;
}

Ref<AdventurePool> GatherPanelContext::get_AdventurePool() const
{
    if (poolId == 0)
        return nullptr;
    const Ref<GameEvent> event = get_GameEvent();
    const Ref<GatherEventContent> content = event ? ReravUveruv::As<GatherEventContent>(event->content.Get()) : nullptr;
    if (!content || !content->pools)
        return nullptr;
    for (int32_t i = 0; i < content->pools->Count(); ++i)
        if (const Ref<AdventurePool>& pool = (*content->pools)[i]; pool && pool->id == poolId)
            return pool;
    return nullptr;
}

void GatherPanelContext::Resume() { GatherQuestPanel::Open(Ref<GatherPanelContext>(this)); }

void GatherPanelContext::OnCancel() { GatherQuestPanel::Open(Ref<GatherPanelContext>(this)); }

void RegisterEventMessagesClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LeaderboardResponse>("", "LeaderboardResponse").Field("rank", &LeaderboardResponse::rank);
    image.Class<SquadronLeaderboardEntry>("", "SquadronLeaderboardEntry").Field("rank", &SquadronLeaderboardEntry::rank);
    image.Class<SquadronLeaderboardResponse>("", "SquadronLeaderboardResponse");
    image.Class<SquadronRankResponse>("", "SquadronRankResponse").Field("rank", &SquadronRankResponse::rank);
    image.Class<ResolutionResponse>("", "ResolutionResponse").Field("rank", &ResolutionResponse::rank);
}
}
