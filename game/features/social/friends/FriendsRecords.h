#pragma once
// The friend-list records, grouped under Friends: their short names are those of other features.

#include "game/core/serialize/DataRecord.h"

namespace Game::Friends
{
// The signed-in player's relation to another player, as part of that player's public profile.
KORVO_DATA_RECORD(Status)
    int64_t firstDbid = 0;
    int64_t secondDbid = 0;
    bool blocked = false;
    bool muted = false;
};

void RegisterFriendsClasses(ScriptRuntime::ImageBuilder& image);
}
