#pragma once
// CharacterMessages: the game server requests about the captain (name, avatar, new-player content,
// the daily refresh, factions). Each only sends; the replies update the game state through the
// response processing before the callbacks run.

#include "game/core/net/NetMsg.h"

namespace Game
{
class CharacterMessages
{
public:
    static Ref<NetMsg> UpdateName(String name, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> GetCrewAvatars(CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> UpdateCrewAvatar(String avatarSymbol, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> UpdateAllDailyRefreshTimer();
    static Ref<NetMsg> SkipNPEContent(CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> RefreshFaction(int32_t factionId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> RefreshAllFactions(CallbackDelegate onSuccess, CallbackDelegate onError);
};
}
