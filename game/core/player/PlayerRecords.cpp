#include "game/core/player/PlayerRecords.h"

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

void Account::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Protocol::Player::kVipLevel, vipLevel);
    stream.Serialize(Protocol::Environment::kAccountMember, environment);
    if (stream.isLoading())
        AfterLoad();
    if (stream.isLoading() && AccountLoaded())
        AccountLoaded()();
}

void RegisterPlayerClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterPlayerEnvironmentClasses(image);
    image.Class<Account>("", "Account")
        .Constructor<&Account::Init>()
        .Field("vipLevel", &Account::vipLevel)
        .Field("environment", &Account::environment);
    image.Class<Character>("", "Character");
}
}
