#include "game/core/player/PlayerRecords.h"

#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/Protocol.h"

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

ScriptRuntime::String Account::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kAccount); }
void Account::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Protocol::Player::kVipLevel, vipLevel);
    if (stream.isLoading())
        AfterLoad();
    if (stream.isLoading() && AccountLoaded())
        AccountLoaded()();
}

ScriptRuntime::String Character::GetObjectTypeName() { return ScriptRuntime::String(Protocol::ObjectType::kCharacter); }
void Character::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    if (stream.isLoading())
        AfterLoad();
}

void RegisterPlayerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Account>("", "Account").Field("vipLevel", &Account::vipLevel);
    image.Class<Character>("", "Character");
}
}
