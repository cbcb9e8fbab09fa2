#include "game/features/social/friends/FriendsRecords.h"

#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/PlayersProtocol.h"
#include "game/features/social/friends/Friends.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game::Friends
{
namespace Key = Protocol::FriendStatusMember;

void Status::Serialize(IStreamSerializer& stream)
{
    stream.Serialize(Key::kFirstDbid, firstDbid);
    stream.Serialize(Key::kSecondDbid, secondDbid);
    stream.Serialize(Protocol::Friends::kFriendship, friendship);
    stream.Serialize(Protocol::Friends::kInvitation, invitation);
    stream.Serialize(Key::kBlocked, blocked);
    stream.Serialize(Key::kMuted, muted);
    stream.SerializeList(Protocol::Friends::kIds, ids);
}

void RegisterFriendsClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Status>("Friends", "Status").Field("blocked", &Status::blocked).Field("muted", &Status::muted);
}
}
