#include "game/features/missions/MissionsRecords.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/CaptainProtocol.h"
#include "game/core/serialize/SerializerExtensions.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/map/Map.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/StandIns.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <memory>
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
inline constexpr char kCurrentMissionId[] = "current_mission_id";
inline constexpr char kEndsIn[] = "ends_in";
inline constexpr char kPlace[] = "place";
inline constexpr char kCompleted[] = "completed";
inline constexpr char kMapX[] = "x";
inline constexpr char kMapY[] = "y";
inline constexpr char kDisputeId[] = "dispute_id";
inline constexpr char kMissionType[] = "mission_type";
inline constexpr char kDescriptionId[] = "description_id";
inline constexpr char kEpisode[] = "episode";
inline constexpr char kHidden[] = "hidden";
inline constexpr char kQuestId[] = "quest_id";
inline constexpr char kPercentComplete[] = "percent_complete";
inline constexpr char kMastery[] = "mastery_levels";
inline constexpr char kJackpots[] = "jackpots";
inline constexpr char kClaimed[] = "claimed";
inline constexpr char kDone[] = "progress";
inline constexpr char kTotal[] = "goal";
inline constexpr char kMasteryLevel[] = "mastery_level";
inline constexpr char kBefore[] = "before";
inline constexpr char kAfter[] = "after";
inline constexpr char kUnlockedMastery[] = "unlocked_mastery";
inline constexpr char kCompletionProgress[] = "completion_progress";
}
namespace Captain = Protocol::CaptainMember;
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

// What was asked of the fetcher, until the missions land: "MissionFetcher.FetchById(7, lock)".
void RecordAsked(const char* call, const std::string& what, bool lockUI)
{
    StandInCalls::Record(std::string("MissionFetcher.") + call + "(" + what + (lockUI ? ", lock)" : ")"));
}

void SetUILocked(bool locked)
{
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->set_IsUILocked(locked);
}
}

void History::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kEpisode, episode);
    stream.Serialize(Member::kMapX, mapX);
    stream.Serialize(Member::kMapY, mapY);
    stream.Serialize(Member::kCompleted, completed);
    stream.Serialize(Member::kHidden, hidden);
    if (stream.isLoading())
        AfterLoad();
}

void Dispute::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kSymbol, symbol);
    stream.Serialize(Member::kDescriptionId, descriptionId);
    stream.Serialize(Member::kEpisode, episode);
    stream.Serialize(Member::kMapX, mapX);
    stream.Serialize(Member::kMapY, mapY);
    stream.SerializeList(Captain::kDisputeFactions, factionData);
    stream.SerializeList(Captain::kDisputeMissions, missionIds);
    if (stream.isLoading())
        AfterLoad();
}

Dispute::FactionList Dispute::GetFactions(const FactionList& known) const
{
    const FactionList result = ScriptRuntime::New<ScriptRuntime::List<Ref<Faction>>>();
    for (int32_t i = 0; factionData && i < factionData->Count(); ++i)
        if (const Ref<DisputeFactionData> data = (*factionData)[i])
            for (int32_t j = 0; known && j < known->Count(); ++j)
                if (const Ref<Faction> faction = (*known)[j]; faction && faction->id == data->factionId)
                {
                    result->Add(faction);
                    break;
                }
    return result;
}

Ref<DisputeFactionData> Dispute::GetFactionData(int32_t factionId) const
{
    for (int32_t i = 0; factionData && i < factionData->Count(); ++i)
        if (const Ref<DisputeFactionData> data = (*factionData)[i]; data && data->factionId == factionId)
            return data;
    return nullptr;
}

void DisputeFactionData::Serialize(IStreamSerializer& stream) { stream.Serialize(Captain::kFactionId, factionId); }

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
    stream.Serialize(Member::kClaimed, claimed);
}

void QuestMastery::Serialize(IStreamSerializer& stream) { stream.SerializeList(Member::kJackpots, jackpots); }

void ReplayableQuest::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Member::kSymbol, symbol);
    stream.SerializeList(Member::kMastery, mastery);
}

Ref<StarSystem> Quest::FindPlace() const { return NavMap::FindSystemOfPlace(place); }

void Quest::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kSymbol, symbol);
    stream.Serialize(Member::kStatus, status);
    stream.Serialize(Member::kPlace, place);
    if (stream.isLoading())
        AfterLoad();
}

ScriptRuntime::Ref<Quest> Quest::QuestFactory(const Json::ArrayDict&) { return ScriptRuntime::New<Quest>(); }

void Mission::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Member::kSymbol, symbol);
    stream.Serialize(Member::kState, state);
    stream.Serialize(Member::kCompleted, completed);
    stream.Serialize(Member::kPlace, place);
    stream.Serialize(Member::kMapX, mapX);
    stream.Serialize(Member::kMapY, mapY);
    stream.Serialize(Member::kDisputeId, disputeId);
    stream.Serialize(Member::kMissionType, missionType);
    stream.SerializePolymorphic<Quest>(Captain::kCurrentQuest, currentQuest, &Quest::QuestFactory);
    stream.SerializeList(Captain::kQuests, quests);
    stream.Serialize(Member::kPercentComplete, percentComplete);
    if (stream.isLoading())
        AfterLoad();
}

void ConflictProgress::Serialize(IStreamSerializer& stream) { stream.Serialize(Member::kQuestId, questId); }

void Schedule::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Member::kCurrentMissionId, currentMissionId);
    JsonSerializableExtensions::SerializeTimestamp(stream, Member::kEndsIn, endsAt);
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
    if (const Ref<Mission> held = Held(id))
        held->quests = nullptr;
    if (std::find(queuedIds.begin(), queuedIds.end(), id) == queuedIds.end())
        queuedIds.push_back(id);
}

void MissionFetcher::QueueSymbol(const std::string& symbol)
{
    if (const Ref<Mission> held = HeldBySymbol(ScriptRuntime::String(symbol)))
        held->quests = nullptr;
    if (std::find(queuedSymbols.begin(), queuedSymbols.end(), symbol) == queuedSymbols.end())
        queuedSymbols.push_back(symbol);
}

void MissionFetcher::FetchById(int32_t id, MissionCallback callback, bool lockUI)
{
    RecordAsked("FetchById", std::to_string(id), lockUI);
    if (const Ref<Mission> held = Held(id); IsMissionComplete(held))
    {
        if (callback)
            callback(held);
        return;
    }
    QueueId(id);
    byId.emplace_back(id, std::move(callback));
    Schedule(lockUI);
}

void MissionFetcher::FetchBySymbol(ScriptRuntime::String symbol, MissionCallback callback, bool lockUI)
{
    RecordAsked("FetchBySymbol", symbol.IsNull() ? std::string() : symbol.ToUTF8(), lockUI);
    if (const Ref<Mission> held = HeldBySymbol(symbol); IsMissionComplete(held))
    {
        if (callback)
            callback(held);
        return;
    }
    const std::string key = symbol.IsNull() ? std::string() : symbol.ToUTF8();
    QueueSymbol(key);
    bySymbol.emplace_back(key, std::move(callback));
    Schedule(lockUI);
}

void MissionFetcher::FetchMultiById(std::vector<int32_t> ids, MissionsCallback callback, bool lockUI)
{
    std::string list;
    for (const int32_t id : ids)
        list += (list.empty() ? "" : " ") + std::to_string(id);
    RecordAsked("FetchMultiById", list, lockUI);
    bool complete = true;
    for (const int32_t id : ids)
        if (!IsMissionComplete(Held(id)))
        {
            complete = false;
            QueueId(id);
        }
    if (complete)
    {
        const Ref<ScriptRuntime::Array<Ref<Mission>>> missions = ScriptRuntime::NewArray<Ref<Mission>>(ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            (*missions)[i] = Held(ids[i]);
        if (callback)
            callback(missions);
        return;
    }
    byIds.emplace_back(std::move(ids), std::move(callback));
    Schedule(lockUI);
}

void MissionFetcher::Schedule(bool lockUI)
{
    pendingLock = pendingLock || lockUI;
    if (fetchScheduled)
        return;
    fetchScheduled = true;
    NetMsg::GetResponseHandler()->StartCoroutine(FetchQueued());
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef MissionFetcher::FetchQueued()
{
    co_yield ScriptRuntime::New<ReravUveruv::WaitForEndOfFrame>();
    fetchScheduled = false;
    const bool locked = pendingLock;
    pendingLock = false;
    const std::vector<int32_t> ids = std::exchange(queuedIds, {});
    const std::vector<std::string> symbols = std::exchange(queuedSymbols, {});
    if (locked)
        SetUILocked(true);
    // The callbacks waiting now belong to this batch; later ones wait for the next.
    auto batch = std::make_shared<Batch>(Batch{std::exchange(byId, {}), std::exchange(bySymbol, {}), std::exchange(byIds, {})});
    const ScriptRuntime::WeakRef<MissionFetcher> self(this);
    MissionMessages::Info(
        ids, symbols, ResponseCallback::From([self, locked, batch](Ref<NetMsgResponse>) {
            if (locked)
                SetUILocked(false);
            if (const Ref<MissionFetcher> alive = self.Lock())
                alive->Completed(std::move(*batch));
        }),
        ResponseCallback::From([locked](Ref<NetMsgResponse> response) {
            if (locked)
                ErrorPanel::DoStandardErrorUnlockUI(response);
            else
                ErrorPanel::DoStandardError(response);
        }));
}

void MissionFetcher::Completed(Batch batch)
{
    for (auto& [id, callback] : batch.byId)
        FetchById(id, std::move(callback), false);
    for (auto& [symbol, callback] : batch.bySymbol)
        FetchBySymbol(ScriptRuntime::String(symbol), std::move(callback), false);
    for (auto& [set, callback] : batch.byIds)
        FetchMultiById(std::move(set), std::move(callback), false);
}

void MissionMessages::Info(const std::vector<int32_t>& ids, const std::vector<std::string>& symbols, ResponseCallback onSuccess,
                           ResponseCallback onError)
{
    std::vector<std::pair<const char*, std::string>> pairs;
    for (const int32_t id : ids)
        pairs.emplace_back(Request::kMissionIdsParam, std::to_string(id));
    for (const std::string& symbol : symbols)
        pairs.emplace_back(Request::kMissionSymbolsParam, symbol);
    NetMsg::Get(ScriptRuntime::String(Request::kMissionInfoPath), std::move(onSuccess), std::move(onError), Kvp(pairs));
}

void MissionMessages::EnterCadet(int32_t missionId, ResponseCallback onSuccess, ResponseCallback onError)
{
    NetMsg::Post(ScriptRuntime::String(Request::kEnterCadetPath), std::move(onSuccess), std::move(onError),
                 Kvp({{Request::kIdParam, std::to_string(missionId)}, {Request::kEnterCadetParam, Request::kEnterCadetValue}}));
}

void RegisterMissionsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Dispute>("", "Dispute").Field("symbol", &Dispute::symbol);
    image.Class<History>("", "History").Field("episode", &History::episode).Field("completed", &History::completed);
    image.Class<Mission>("", "Mission").Field("symbol", &Mission::symbol).Field("state", &Mission::state);
    image.Class<Quest>("", "Quest").Field("symbol", &Quest::symbol).Field("status", &Quest::status);
    image.Class<ConflictProgress>("", "ConflictProgress").Field("questId", &ConflictProgress::questId);
    image.Class<Schedule>("", "Schedule").Field("currentMissionId", &Schedule::currentMissionId);
    image.Class<MissionFetcher>("", "MissionFetcher");
    image.Class<Completion>("", "Completion").Field("done", &Completion::done).Field("total", &Completion::total);
    image.Class<CompletionProgress>("", "CompletionProgress").Field("before", &CompletionProgress::before).Field("after", &CompletionProgress::after);
    image.Class<MasteryProgress>("", "MasteryProgress").Field("progress", &MasteryProgress::progress).Constructor<&MasteryProgress::Init>();
    image.Class<Quests::Jackpot>("Quests", "Jackpot").Field("id", &Quests::Jackpot::id).Field("claimed", &Quests::Jackpot::claimed);
    image.Class<QuestMastery>("", "QuestMastery").Field("jackpots", &QuestMastery::jackpots);
    image.Class<ReplayableQuest>("", "ReplayableQuest").Field("id", &ReplayableQuest::id).Field("mastery", &ReplayableQuest::mastery);
    image.Class<DisputeFactionData>("", "DisputeFactionData").Field("factionId", &DisputeFactionData::factionId);
}
}
