#include "game/core/account/panels/CharacterMessages.h"

#include "game/core/protocol/AccountProtocol.h"

#include <string>

namespace Game
{
namespace Captain = Protocol::Captain;

namespace
{
Ref<Array<String>> One(const char* name, String value)
{
    Ref<Array<String>> kvp = ScriptRuntime::NewArray<String>(2);
    (*kvp)[0] = String(name);
    (*kvp)[1] = value;
    return kvp;
}
}

Ref<NetMsg> CharacterMessages::UpdateName(String name, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Post(String(Captain::kUpdateNamePath), onSuccess, onError, One(Captain::kNameParameter, name));
}

Ref<NetMsg> CharacterMessages::GetCrewAvatars(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(Captain::kCrewAvatarsPath), onSuccess, onError, nullptr);
}

Ref<NetMsg> CharacterMessages::UpdateCrewAvatar(String avatarSymbol, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Post(String(Captain::kUpdateCrewAvatarPath), onSuccess, onError, One(Captain::kAvatarParameter, avatarSymbol));
}

Ref<NetMsg> CharacterMessages::UpdateAllDailyRefreshTimer()
{
    return NetMsg::Post(String(Captain::kDailyRefreshPath), CallbackDelegate(), CallbackDelegate(), nullptr);
}

Ref<NetMsg> CharacterMessages::SkipNPEContent(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Post(String(Captain::kSkipNewPlayerContentPath), onSuccess, onError, nullptr);
}

Ref<NetMsg> CharacterMessages::RefreshFaction(int32_t factionId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(Captain::kRefreshFactionPath), onSuccess, onError,
                       One(Captain::kFactionIdParameter, String(std::to_string(factionId))));
}

Ref<NetMsg> CharacterMessages::RefreshAllFactions(CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(Captain::kRefreshAllFactionsPath), onSuccess, onError, nullptr);
}
}
