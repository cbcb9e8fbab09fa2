#include "game/core/player/PlayerRecords.h"

#include "game/core/net/NetMsg.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/LoginProtocol.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
ScriptRuntime::Delegate<void()>& AccountLoaded()
{
    static ScriptRuntime::Delegate<void()> s_OnLoaded;
    return s_OnLoaded;
}
[[maybe_unused]] const bool s_AccountReset =
    (ScriptRuntime::RegisterResetHook("Account.OnLoaded", [] { AccountLoaded() = ScriptRuntime::Delegate<void()>(); }), true);
}

ScriptRuntime::Delegate<void()>& Account::OnLoaded() { return AccountLoaded(); }

ScriptRuntime::Ref<Account> Account::get_Instance()
{
    return NetMsg::GetFirstAvailableInstance<Account>(ScriptRuntime::String(Protocol::ObjectType::kAccount));
}

bool Account::get_Loaded()
{
    const ScriptRuntime::Ref<Account> account = get_Instance();
    return account && account->loaded;
}

void Account::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Protocol::Player::kAccountId, accountId);
    stream.Serialize(Protocol::Player::kVipLevel, vipLevel);
    stream.Serialize(Protocol::Environment::kAccountMember, environment);
    if (stream.isLoading())
    {
        loaded = true;
        AfterLoad();
    }
    if (stream.isLoading() && AccountLoaded())
        AccountLoaded()();
}

void RegisterPlayerClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterPlayerEnvironmentClasses(image);
    image.Class<Account>("", "Account")
        .Constructor<&Account::Init>()
        .Field("accountId", &Account::accountId)
        .Field("vipLevel", &Account::vipLevel)
        .Field("loaded", &Account::loaded)
        .Field("environment", &Account::environment);
    image.Class<Character>("", "Character");
}
}
