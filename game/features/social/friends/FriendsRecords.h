#pragma once
// The friend-list records, grouped under Friends: their short names are those of other features.

#include "game/core/serialize/DataRecord.h"

namespace Game::Friends
{
class Friendship;
class Invitation;

// The signed-in player's relation to another player, as part of that player's public profile. The
// friendship and the pending invitation are null unless the JSON carries them.
KORVO_DATA_RECORD(Status)
    int64_t firstDbid = 0;
    int64_t secondDbid = 0;
    ScriptRuntime::Ref<Friendship> friendship;
    ScriptRuntime::Ref<Invitation> invitation;
    bool blocked = false;
    bool muted = false;
    ScriptRuntime::Ref<ScriptRuntime::List<int64_t>> ids; // kept, not read
};

void RegisterFriendsClasses(ScriptRuntime::ImageBuilder& image);
}
