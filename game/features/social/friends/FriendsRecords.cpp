#include "game/features/social/friends/FriendsRecords.h"

#include "game/core/protocol/PlayersProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game::Friends
{
namespace Key = Protocol::FriendStatusMember;

void Status::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kFirstDbid, firstDbid);
    stream.Serialize(Key::kSecondDbid, secondDbid);
    stream.Serialize(Key::kBlocked, blocked);
    stream.Serialize(Key::kMuted, muted);
}

void RegisterFriendsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Status>("Friends", "Status").Field("blocked", &Status::blocked).Field("muted", &Status::muted);
}
}
