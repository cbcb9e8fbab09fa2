#include "game/features/missions/Disputes.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/MapProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/DisputePanel.h"
#include "game/features/missions/MissionsPanels.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/tutorial/TutorialRunner.h"
#include "game/platform/PlatformServices.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace DisputeKey = Protocol::MissionMember;
namespace DisputeOwn = Protocol::DisputeMember;
namespace DisputeTexts = Protocol::DisputeText;

namespace DisputeDetail
{
// The default confirm text of a dispute intro without a prompt.
inline constexpr char kDefaultConfirmKey[] = "DISPUTE_INTRO_CONFIRM";

Ref<Character> CurrentCaptain() { return Account::get_Captain(); }

template <class T, class Visit>
void Each(const Dispute::ListRef<T>& list, const Visit& visit)
{
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if (const Ref<T>& item = (*list)[i])
            visit(item);
}

void Raise(const ScriptRuntime::Delegate<void()>& event)
{
    const ScriptRuntime::Delegate<void()> copy = event; // a listener may unsubscribe
    if (copy)
        copy();
}

void FireCompletedEvent(const String& symbol)
{
    if (const Ref<TutorialStateMachineManager> tutorial = TutorialStateMachineManager::get_Instance())
        tutorial->FireEvent({{Protocol::MissionText::kTutorialEventKey, DisputeTexts::kCompletedEvent},
                             {DisputeKey::kSymbol, symbol.IsNull() ? std::string() : symbol.ToUTF8()}});
}
}

// [SECTION] Faction entries

void FactionData::Init()
{
    points = -1;
    lastShownPoints = -1;
    previousPoints = -1;
}

Ref<Faction> FactionData::get_Faction() const
{
    const Ref<Character> captain = DisputeDetail::CurrentCaptain();
    return captain ? captain->FindFactionById(id) : nullptr;
}

void FactionData::Serialize(IStreamSerializer& stream)
{
    const bool loading = stream.isLoading();
    if (loading)
        previousPoints = points;
    stream.Serialize(Protocol::MapMember::kId, id);
    stream.Serialize(DisputeKey::kSymbol, symbol);
    stream.Serialize(DisputeOwn::kPoints, points);
    stream.Serialize(DisputeKey::kName, name);
    stream.Serialize(DisputeOwn::kIcon, icon);
    stream.Serialize(DisputeKey::kImage, image);
    stream.Serialize(DisputeOwn::kMissionCount, missionCount);
    stream.Serialize(DisputeOwn::kResolutionMissionId, resolutionMissionId);
    stream.Serialize(DisputeOwn::kReward, reward);
    if (!loading)
        return;
    if (previousPoints == -1)
        previousPoints = points; // the first read announces nothing
    else if (points > previousPoints)
        if (const PointsHandler handler = PointsChanged)
            handler(previousPoints, points);
    DisputeDetail::Raise(Changed);
}

// [SECTION] Milestones

void MilestoneEvent::Serialize(IStreamSerializer& stream) { ISerializableExtension::SerializeEnum(stream, DisputeKey::kType, type); }

void MilestoneEvent::Reached() const
{
    if (const Ref<Milestone> milestone = parent.Lock())
        milestone->ShowMilestonePopup();
}

void MissionCompleteEvent::Serialize(IStreamSerializer& stream)
{
    MilestoneEvent::Serialize(stream);
    stream.Serialize(DisputeOwn::kMissionId, missionId);
}

void MissionCompleteEvent::Init(const Ref<Dispute>&)
{
    const Ref<Character> captain = DisputeDetail::CurrentCaptain();
    if (!captain)
        return;
    const Ref<Mission> mission = captain->GetMissionById(missionId);
    if (mission && mission->state == int32_t(MissionState::Complete))
        return;
    if (handler)
        return; // armed already
    const ScriptRuntime::WeakRef<MissionCompleteEvent> self(Ref<MissionCompleteEvent>(this));
    handler = decltype(handler)::From([self](Ref<Mission> completed) {
        if (const Ref<MissionCompleteEvent> event = self.Lock())
            event->OnMissionCompleted(completed);
    });
    captain->add_MissionCompleted(handler);
}

void MissionCompleteEvent::OnMissionCompleted(const Ref<Mission>& mission)
{
    if (!mission || mission->id != missionId)
        return;
    if (const Ref<Character> captain = DisputeDetail::CurrentCaptain())
        captain->remove_MissionCompleted(handler);
    handler = nullptr;
    Reached();
}

void QuestCompleteEvent::Serialize(IStreamSerializer& stream)
{
    MilestoneEvent::Serialize(stream);
    stream.Serialize(DisputeOwn::kQuestId, questId);
}

void QuestCompleteEvent::Init(const Ref<Dispute>&)
{
    const Ref<Character> captain = DisputeDetail::CurrentCaptain();
    if (!captain)
        return;
    quest = captain->GetQuestForId(questId);
    if ((quest && quest->status == int32_t(QuestStatus::Completed)) || handler)
        return;
    const ScriptRuntime::WeakRef<QuestCompleteEvent> self(Ref<QuestCompleteEvent>(this));
    handler = decltype(handler)::From([self] {
        if (const Ref<QuestCompleteEvent> event = self.Lock())
            event->OnQuestsChanged();
    });
    captain->add_QuestsChanged(handler);
}

void QuestCompleteEvent::OnQuestsChanged()
{
    const Ref<Character> captain = DisputeDetail::CurrentCaptain();
    if (!quest)
        quest = captain ? captain->GetQuestForId(questId) : nullptr;
    if (!quest || quest->status != int32_t(QuestStatus::Completed))
        return;
    if (captain)
        captain->remove_QuestsChanged(handler);
    handler = nullptr;
    Reached();
}

void FactionLeaderEvent::Serialize(IStreamSerializer& stream)
{
    MilestoneEvent::Serialize(stream);
    stream.Serialize(DisputeOwn::kFactionId, factionId);
}

void FactionLeaderEvent::Init(const Ref<Dispute>& dispute)
{
    if (!dispute)
        return;
    const ScriptRuntime::WeakRef<FactionLeaderEvent> self(Ref<FactionLeaderEvent>(this));
    dispute->add_LeaderChanged(Dispute::LeaderHandler::From([self](Ref<FactionData> leader) {
        if (const Ref<FactionLeaderEvent> event = self.Lock())
            event->OnLeaderChanged(leader);
    }));
}

void FactionLeaderEvent::OnLeaderChanged(const Ref<FactionData>& leader)
{
    if (leader && leader->id == factionId)
        Reached();
}

void FactionInfluencePercentEvent::Serialize(IStreamSerializer& stream)
{
    MilestoneEvent::Serialize(stream);
    stream.Serialize(DisputeOwn::kFactionId, factionId);
    stream.Serialize(DisputeOwn::kPercent, percent);
}

void FactionInfluencePercentEvent::Init(const Ref<Dispute>& dispute)
{
    if (!dispute)
        return;
    maxInfluence = dispute->maxInfluence;
    const Ref<FactionData> entry = dispute->GetFactionData(factionId);
    if (!entry)
    {
        IStreamSerializer::LogError(FormatLogLine("The influence milestone of dispute {0} names faction {1}, which is not part of it",
                                                  {std::to_string(dispute->id), std::to_string(factionId)}));
        return;
    }
    const ScriptRuntime::WeakRef<FactionInfluencePercentEvent> self(Ref<FactionInfluencePercentEvent>(this));
    entry->add_PointsChanged(FactionData::PointsHandler::From([self](int32_t oldPoints, int32_t newPoints) {
        if (const Ref<FactionInfluencePercentEvent> event = self.Lock())
            event->OnPointsChanged(oldPoints, newPoints);
    }));
}

bool FactionInfluencePercentEvent::Crosses(int32_t oldPoints, int32_t newPoints, int32_t maxInfluence, int32_t percent)
{
    if (maxInfluence <= 0)
        return false;
    // 64 bits: points × 100 may pass the 32-bit range.
    const int64_t before = int64_t(oldPoints) * 100 / maxInfluence;
    const int64_t after = int64_t(newPoints) * 100 / maxInfluence;
    return before < percent && after >= percent;
}

void FactionInfluencePercentEvent::OnPointsChanged(int32_t oldPoints, int32_t newPoints)
{
    if (maxInfluence <= 0)
    {
        IStreamSerializer::LogWarning(FormatLogLine("An influence milestone of faction {0} has no maximum influence; it is never reached",
                                                    {std::to_string(factionId)}));
        return;
    }
    if (Crosses(oldPoints, newPoints, maxInfluence, percent))
        Reached();
}

void Milestone::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(DisputeKey::kText, text);
    stream.Serialize(DisputeKey::kNarrator, narrator);
    stream.Serialize(DisputeKey::kImage, image);
    stream.SerializePolymorphic<MilestoneEvent>(DisputeOwn::kEvent, milestoneEvent, &Dispute::MilestoneEventFactory);
    if (stream.isLoading() && milestoneEvent)
        milestoneEvent->SetParent(Ref<Milestone>(this));
}

void Milestone::Init(const Ref<Dispute>& dispute)
{
    if (!milestoneEvent)
    {
        IStreamSerializer::LogError("A milestone without an event cannot be armed");
        return;
    }
    milestoneEvent->Init(dispute);
}

// [SECTION] Disputes

Ref<MilestoneEvent> Dispute::MilestoneEventFactory(const Json::ArrayDict& raw)
{
    const Json::Value* kind = raw.Find(DisputeKey::kType);
    if (!kind || kind->IsNull())
        return nullptr;
    int64_t value = -1;
    if (kind->IsText())
    {
        const std::string text(kind->AsText());
        const auto& members = EnumTableOf<MilestoneEventType>().members;
        const auto found = std::find_if(members.begin(), members.end(), [&](const auto& member) { return member.first == text; });
        if (found != members.end())
            value = int64_t(found->second);
        else if (!Detail::ToInt64(*kind, value))
        {
            IStreamSerializer::LogError("A milestone event of an unknown kind \"" + text + "\" is skipped");
            return nullptr;
        }
    }
    else if (!Detail::ToInt64(*kind, value))
        return nullptr;
    // A number outside the kinds keeps no event.
    switch (value)
    {
    case int64_t(MilestoneEventType::MissionComplete): return ScriptRuntime::New<MissionCompleteEvent>();
    case int64_t(MilestoneEventType::QuestComplete): return ScriptRuntime::New<QuestCompleteEvent>();
    case int64_t(MilestoneEventType::FactionLeader): return ScriptRuntime::New<FactionLeaderEvent>();
    case int64_t(MilestoneEventType::FactionInfluencePercent): return ScriptRuntime::New<FactionInfluencePercentEvent>();
    default: return nullptr;
    }
}

void Dispute::OverrideSystems(const String& faction) const
{
    const Ref<NavMap> map = NavMap::Current();
    if (!map || !systems)
        return;
    for (int32_t i = 0; i < systems->Count(); ++i)
        if (const Ref<NavMapSystem> system = map->FindSystem((*systems)[i]))
            system->OverrideFaction(faction);
}

void Dispute::Serialize(IStreamSerializer& stream)
{
    const bool loading = stream.isLoading();
    const Ref<FactionData> oldLeader = loading ? GetLeader() : nullptr;
    RootObject::Serialize(stream);
    ISerializableExtension::SerializeEnum(stream, DisputeKey::kType, type);
    stream.Serialize(DisputeKey::kSymbol, symbol);
    stream.Serialize(DisputeOwn::kDescId, descId);
    stream.Serialize(DisputeKey::kName, name);
    stream.Serialize(DisputeOwn::kStarted, started);
    stream.Serialize(DisputeKey::kDescription, description);
    stream.Serialize(DisputeKey::kEpisode, episode);
    stream.SerializeList(Protocol::MapMember::kSystems, systems);
    stream.Serialize(DisputeKey::kMapPosition, mapPosition);
    stream.Serialize(DisputeKey::kMarkerImage, markerImage);
    stream.Serialize(DisputeOwn::kSecondImage, secondImage);
    stream.Serialize(DisputeOwn::kThirdImage, thirdImage);
    stream.Serialize(DisputeOwn::kMaxInfluence, maxInfluence);
    JsonSerializableExtensions::SerializeTimestamp(stream, DisputeOwn::kExpiresAt, expiresAt);
    stream.Serialize(DisputeOwn::kFirstMissionId, firstMissionId);
    stream.Serialize(DisputeKey::kIntro, intro);
    stream.SerializeList(DisputeOwn::kFactions, factions);
    stream.Serialize(DisputeOwn::kDetail, detail);
    stream.SerializeList(DisputeOwn::kMilestones, milestones);
    stream.SerializeArray(DisputeKey::kRewards, rewards);
    if (!loading)
        return;
    if (!factionsOverridden)
    {
        factionsOverridden = true;
        OverrideSystems(String(DisputeTexts::kDisputedFaction));
    }
    DisputeDetail::Raise(Changed);
    const Ref<FactionData> newLeader = GetLeader();
    if (oldLeader && newLeader && oldLeader->id != newLeader->id)
        if (const LeaderHandler handler = LeaderChanged)
            handler(newLeader);
    AfterLoad();
}

void Dispute::AfterDelete()
{
    const Ref<Dispute> self(this); // the registry may hold the last reference
    RootObject::AfterDelete();
    DisputeDetail::FireCompletedEvent(symbol);
    OverrideSystems(String());
    DisputeDetail::FireCompletedEvent(symbol);
    DisputeDetail::Raise(Completed);
    if (const Ref<Character> captain = DisputeDetail::CurrentCaptain())
        captain->DispatchDisputeCompleted(self);
}

Ref<FactionData> Dispute::GetLeader() const
{
    Ref<FactionData> leader;
    DisputeDetail::Each(factions, [&](const Ref<FactionData>& entry) {
        if (!leader || entry->points > leader->points)
            leader = entry;
    });
    return leader;
}

bool Dispute::CanResolve() const { return factions && factions->Count() > 0 && (*factions)[0] && (*factions)[0]->CanResolve(); }

bool Dispute::AllFactionsFull() const
{
    bool full = true;
    DisputeDetail::Each(factions, [&](const Ref<FactionData>& entry) { full = full && entry->points >= maxInfluence; });
    return full;
}

bool Dispute::IsResolutionMission(const Ref<Mission>& mission) const
{
    bool found = false;
    if (mission)
        DisputeDetail::Each(factions, [&](const Ref<FactionData>& entry) { found = found || entry->resolutionMissionId == mission->id; });
    return found;
}

bool Dispute::HasQuest() const
{
    const Ref<Character> captain = DisputeDetail::CurrentCaptain();
    bool found = false;
    if (captain && captain->missions)
        for (int32_t i = 0; i < captain->missions->Count() && !found; ++i)
            if (const Ref<Mission>& mission = (*captain->missions)[i])
                found = mission->disputeId == id && mission->currentQuest;
    return found;
}

Ref<FactionData> Dispute::GetFactionData(int32_t factionId) const
{
    Ref<FactionData> found;
    DisputeDetail::Each(factions, [&](const Ref<FactionData>& entry) {
        if (!found && entry->id == factionId)
            found = entry;
    });
    return found;
}

Ref<FactionData> Dispute::GetFactionDataByName(const String& factionName) const
{
    Ref<FactionData> found;
    DisputeDetail::Each(factions, [&](const Ref<FactionData>& entry) {
        if (!found && !factionName.IsNull() && entry->name == factionName)
            found = entry;
    });
    return found;
}

Dispute::ListRef<Faction> Dispute::GetFactions() const
{
    const ListRef<Faction> result = ScriptRuntime::New<ScriptRuntime::List<Ref<Faction>>>();
    const Ref<Character> captain = DisputeDetail::CurrentCaptain();
    for (int32_t i = 0; factions && i < factions->Count(); ++i)
    {
        const Ref<FactionData>& entry = (*factions)[i];
        result->Add(entry && captain ? captain->FindFactionById(entry->id) : nullptr);
    }
    return result;
}

Ref<History> Dispute::GetHistory() const
{
    const Ref<Character> captain = DisputeDetail::CurrentCaptain();
    if (!captain || !captain->disputeHistories)
        return nullptr;
    for (int32_t i = 0; i < captain->disputeHistories->Count(); ++i)
        if (const Ref<History>& history = (*captain->disputeHistories)[i]; history && history->id == descId)
            return history;
    return nullptr;
}

Ref<FactionData> Dispute::GetWinner() const
{
    const Ref<History> history = GetHistory();
    return history ? GetFactionData(history->winnerFactionId) : nullptr;
}

void Dispute::FirstMission(ScriptRuntime::Delegate<void(Ref<Mission>)> callback) const
{
    if (const Ref<Character> captain = DisputeDetail::CurrentCaptain())
        captain->FindOrFetchMission(firstMissionId, std::move(callback));
}

void Dispute::Missions(MissionPair callback, bool lockUI) const
{
    const Ref<Character> captain = DisputeDetail::CurrentCaptain();
    if (!captain)
        return;
    // An id of 0 or less names no mission: it is not asked for.
    std::vector<int32_t> ids;
    if (firstMissionId > 0)
        ids.push_back(firstMissionId);
    DisputeDetail::Each(factions, [&](const Ref<FactionData>& entry) {
        if (entry->resolutionMissionId > 0)
            ids.push_back(entry->resolutionMissionId);
    });
    if (ids.empty())
    {
        if (callback)
            callback(nullptr, nullptr);
        return;
    }
    const Ref<Dispute> self(const_cast<Dispute*>(this));
    captain->missionFetcher->FetchMultiById(std::move(ids), MissionsCallback::From([self, callback](Ref<ScriptRuntime::Array<Ref<Mission>>> found) {
        Ref<Mission> intro;
        Ref<Mission> resolution;
        for (int32_t i = 0; found && i < int32_t(found->GetLength()); ++i)
        {
            const Ref<Mission>& mission = (*found)[i];
            if (!mission)
                continue;
            if (mission->id == self->firstMissionId)
            {
                intro = mission;
                continue;
            }
            for (int32_t j = 0; self->factions && j < self->factions->Count(); ++j)
                if (const Ref<FactionData>& entry = (*self->factions)[j]; entry && entry->resolutionMissionId == mission->id)
                {
                    if (mission->state != int32_t(MissionState::Inactive))
                        resolution = mission;
                    break;
                }
        }
        if (callback)
            callback(intro, resolution);
    }), lockUI);
}

void Dispute::ShowIntroConfirm(int32_t scrollTarget, int32_t masteryTab) const
{
    const Ref<ConfirmContext> context = ScriptRuntime::New<ConfirmContext>();
    if (intro)
    {
        context->portrait = intro->portrait;
        context->narrator = intro->narrator;
        context->text = intro->text;
        context->confirmText = intro->prompt;
        context->voiceOver = intro->voiceOver;
    }
    if (context->confirmText.IsNull())
        context->confirmText = LanguageManager::Get(String(DisputeDetail::kDefaultConfirmKey));
    const Ref<Dispute> self(const_cast<Dispute*>(this));
    context->onConfirm = ScriptRuntime::Delegate<void()>::From([self, scrollTarget, masteryTab] { DisputePanel::Open(self, scrollTarget, masteryTab); });
    MissionResponsePanel::ShowConfirm(context);
}

void Dispute::OpenUI(int32_t scrollTarget, int32_t masteryTab)
{
    const Ref<Dispute> self(this);
    SectorMapPanel::Open()
        ->ToPoint(mapPosition.x, mapPosition.y)
        ->OnComplete(ScriptRuntime::Delegate<void()>::From([self, scrollTarget, masteryTab] {
            if (self->started)
                DisputePanel::Open(self, scrollTarget, masteryTab);
            else
                self->ShowIntroConfirm(scrollTarget, masteryTab);
        }))
        ->Show();
}

// [SECTION] Histories

std::string History::AchievementId(const String& symbol)
{
    std::string id = symbol.IsNull() ? std::string() : symbol.ToUTF8();
    for (const char* cut : {DisputeTexts::kAchievementCut1, DisputeTexts::kAchievementCut2, DisputeTexts::kAchievementCut3})
        for (size_t at = id.find(cut); at != std::string::npos; at = id.find(cut, at))
            id.erase(at, std::char_traits<char>::length(cut));
    return id;
}

namespace DisputeDetail
{
// The one callback of every grant: made at the first use and kept.
ScriptRuntime::Delegate<void(bool)>& IgnoreGrant()
{
    static ScriptRuntime::Delegate<void(bool)> s_Ignore;
    return s_Ignore;
}
[[maybe_unused]] const bool s_IgnoreReset = (ScriptRuntime::RegisterResetHook("History.grantCallback", [] { IgnoreGrant() = nullptr; }), true);
}

void History::UnlockAchievement() const
{
    ScriptRuntime::Delegate<void(bool)>& callback = DisputeDetail::IgnoreGrant();
    if (!callback)
        callback = ScriptRuntime::Delegate<void(bool)>::From([](bool) {});
    CloudOnceDelegate::grantAchievement(String(AchievementId(symbol)), callback);
}

void History::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(DisputeKey::kSymbol, symbol);
    stream.Serialize(DisputeKey::kName, name);
    stream.Serialize(DisputeKey::kEpisode, episode);
    stream.Serialize(DisputeKey::kMapPosition, mapPosition);
    if (stream.Serialize(DisputeOwn::kCompleted, completed) && stream.isLoading() && completed)
        UnlockAchievement();
    stream.Serialize(DisputeOwn::kFactionId, winnerFactionId);
    stream.SerializeArray(DisputeOwn::kMissionIds, missionIds);
    stream.Serialize(DisputeKey::kHidden, hidden);
    stream.Serialize(DisputeKey::kProgressValue, progressValue);
    stream.Serialize(DisputeKey::kProgressTotal, progressTotal);
    if (!stream.isLoading())
        return;
    DisputeDetail::Raise(Changed);
    AfterLoad();
}

void Marker::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(DisputeOwn::kNumberA, numberA);
    stream.Serialize(DisputeOwn::kNumberB, numberB);
    stream.Serialize(DisputeOwn::kIcon, icon);
    stream.Serialize(DisputeKey::kText, text);
}

void RegisterDisputeClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Dispute>("", "Dispute").Field("symbol", &Dispute::symbol).Field("started", &Dispute::started);
    image.Class<History>("", "History").Field("episode", &History::episode).Field("completed", &History::completed);
    image.Class<FactionData>("", "FactionData").Field("id", &FactionData::id).Field("points", &FactionData::points).Constructor<&FactionData::Init>();
    image.Class<Milestone>("", "Milestone").Field("text", &Milestone::text);
    image.Class<MilestoneEvent>("", "MilestoneEvent");
    image.Class<MissionCompleteEvent>("", "MissionCompleteEvent").Field("missionId", &MissionCompleteEvent::missionId);
    image.Class<QuestCompleteEvent>("", "QuestCompleteEvent").Field("questId", &QuestCompleteEvent::questId);
    image.Class<FactionLeaderEvent>("", "FactionLeaderEvent").Field("factionId", &FactionLeaderEvent::factionId);
    image.Class<FactionInfluencePercentEvent>("", "FactionInfluencePercentEvent").Field("percent", &FactionInfluencePercentEvent::percent);
    image.Class<Marker>("", "Marker").Field("text", &Marker::text);
}
}
