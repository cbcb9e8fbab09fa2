#include "game/features/social/PlayerRecords.h"

#include "game/core/player/CharacterPublic.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/PlayersProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/fleets/FleetsRecords.h"
#include "game/features/social/friends/FriendsRecords.h"
#include "game/ui/framework/LanguageManager.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <cmath>

namespace Game
{
namespace Key = Protocol::Players;
namespace AccountKey = Protocol::AccountMember;
namespace Captain = Protocol::CharacterMember;
using ReravUveruv::Color;

void PlayerBasic::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Key::kDbid, dbid);
    stream.Serialize(Key::kExtraNumber, extraNumber);
    stream.Serialize(Key::kInspectId, inspectId);
    stream.Serialize(Captain::kDisplayName, displayName);
    stream.Serialize(Key::kAvatarImage, avatarImage);
    stream.Serialize(Captain::kLevel, level);
    JsonSerializableExtensions::SerializeTimestamp(stream, Key::kLastActive, lastActive);
}

int64_t PlayerBasic::ActivitySeconds() const
{
    // A float clock difference: far beyond any real offset it still truncates within int64.
    const float left = lastActive.get_SecondsFromNow();
    return std::isfinite(left) && left < 9.0e18f ? int64_t(left) : INT64_MAX;
}

bool PlayerBasic::ActiveRecently() const { return lastActive.get_SecondsFromNow() < float(kRecentActivityWindow); }

ScriptRuntime::String PlayerBasic::ActivityText(int64_t seconds)
{
    if (seconds < Key::kRecentActivitySeconds)
        return LanguageManager::Get(ScriptRuntime::String(Key::kActiveNowKey));
    return Timestamp::FormatSecondsFromNowShort(double(seconds));
}

Color PlayerBasic::ActivityColor(int64_t seconds)
{
    if (seconds < Key::kRecentActivitySeconds)
        return Color(123.0f / 255.0f, 213.0f / 255.0f, 0.0f, 1.0f);
    if (seconds < Key::kLongAgoSeconds)
        return Color(1.0f, 1.0f, 1.0f, 1.0f);
    return Color(93.0f / 255.0f, 99.0f / 255.0f, 111.0f / 255.0f, 1.0f);
}

void PlayerBrief::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Key::kDbid, dbid);
    stream.Serialize(Captain::kDisplayName, displayName);
    stream.Serialize(Key::kAvatar, avatar);
}

void OnlineStatus::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kSecondsSinceSeen, secondsSinceSeen);
    stream.Serialize(Key::kIsOnline, online);
}

PlayerPublic::PlayerPublic()
    : character(ScriptRuntime::New<CharacterPublic>()), fleet(ScriptRuntime::New<BasicFleetInfo>()),
      status(ScriptRuntime::New<Friends::Status>()), onlineStatus(ScriptRuntime::New<OnlineStatus>())
{
}

void PlayerPublic::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Protocol::Response::kIdMember, id);
    stream.Serialize(Key::kDbid, dbid);
    stream.Serialize(AccountKey::kLanguage, language);
    stream.Serialize(AccountKey::kAvatarUrl, profileText1);
    stream.Serialize(AccountKey::kTimezone, profileText2);
    stream.Serialize(AccountKey::kCharacter, character);
    stream.Serialize(AccountKey::kFleet, fleet);
    stream.Serialize(Key::kPublicFlag, publicFlag);
    stream.Serialize(Key::kRelation, status);
    stream.Serialize(Key::kOnline, onlineStatus);
}

void RegisterPlayerRecordClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<PlayerBasic>("", "PlayerBasic")
        .Field("id", &PlayerBasic::id)
        .Field("dbid", &PlayerBasic::dbid)
        .Field("inspectId", &PlayerBasic::inspectId)
        .Field("displayName", &PlayerBasic::displayName)
        .Field("level", &PlayerBasic::level);
    image.Class<PlayerBrief>("", "PlayerBrief").Field("id", &PlayerBrief::id).Field("dbid", &PlayerBrief::dbid);
    image.Class<OnlineStatus>("", "OnlineStatus").Field("online", &OnlineStatus::online);
    image.Class<PlayerPublic>("", "PlayerPublic").Field("id", &PlayerPublic::id).Field("dbid", &PlayerPublic::dbid);
}
}
