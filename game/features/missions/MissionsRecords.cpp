#include "game/features/missions/MissionsRecords.h"

#include "game/core/player/Character.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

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
inline constexpr char kDescriptionId[] = "description_id";
inline constexpr char kEpisode[] = "episode";
inline constexpr char kHidden[] = "hidden";
inline constexpr char kQuestId[] = "quest_id";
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
    if (stream.isLoading())
        AfterLoad();
}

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

void RegisterMissionsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Dispute>("", "Dispute").Field("symbol", &Dispute::symbol);
    image.Class<History>("", "History").Field("episode", &History::episode).Field("completed", &History::completed);
    image.Class<Mission>("", "Mission").Field("symbol", &Mission::symbol).Field("state", &Mission::state);
    image.Class<Quest>("", "Quest").Field("symbol", &Quest::symbol).Field("status", &Quest::status);
    image.Class<ConflictProgress>("", "ConflictProgress").Field("questId", &ConflictProgress::questId);
    image.Class<Schedule>("", "Schedule").Field("currentMissionId", &Schedule::currentMissionId);
    image.Class<MissionFetcher>("", "MissionFetcher");
}
}
