#include "game/core/player/PlayerRecords.h"

#include "game/features/map/Map.h"
#include "game/core/config/ConfigFromServer.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/social/Social.h"
#include "game/features/store/StorePanels.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/LoginProtocol.h"
#include "game/util/StandIns.h"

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

void Account::Reset()
{
    StandInCalls::Record("Account.Reset");
    if (const ScriptRuntime::Ref<Account> account = get_Instance())
        account->loaded = false;
}
void Account::FullReset() { StandInCalls::Record("Account.FullReset"); }

ScriptRuntime::Delegate<void()>& Account::OnLoaded() { return AccountLoaded(); }

ScriptRuntime::Ref<Account> Account::get_Instance()
{
    return NetMsg::GetFirstAvailableInstance<Account>(ScriptRuntime::String(Protocol::ObjectType::kAccount));
}

void Account::Init()
{
    environment = PlayerEnvironment::New();
    using AvatarList = ScriptRuntime::List<ScriptRuntime::Ref<CrewAvatar>>;
    crewAvatars = ScriptRuntime::Ref<AvatarList>(static_cast<AvatarList*>(scripting_object_new(ScriptRuntime::ClassOf<AvatarList>())));
}

ScriptRuntime::Ref<Character> Account::get_Captain()
{
    return NetMsg::GetFirstAvailableInstance<Character>(ScriptRuntime::String(Protocol::ObjectType::kCharacter));
}

int32_t Account::get_MinimumCrewLevelForAvatar() const
{
    const ScriptRuntime::Ref<ConfigFromServer> config = ConfigFromServer::get_Instance();
    int32_t level = 0;
    if (!config || !config->vip || !config->vip->values || !config->vip->values->minAvatarCrewLevel() ||
        config->vip->values->minAvatarCrewLevel()->GetLength() == 0 ||
        !VipValues::FetchCurrent(config->vip->values->minAvatarCrewLevel(), vipLevel < 0 ? 0 : vipLevel, level))
        return 0;
    return level;
}

void Character::Serialize(IStreamSerializer& stream)
{
    RootObject::Serialize(stream);
    stream.Serialize(Protocol::Captain::kNameMember, name);
    stream.Serialize(Protocol::Captain::kLevelMember, level);
    stream.Serialize(Protocol::Captain::kCrewAvatarMember, crewAvatar);
    if (stream.isLoading())
        AfterLoad();
}

ScriptRuntime::Ref<GameEvent> Character::GetCurrentEvent() const { return currentEvent; }

ScriptRuntime::Ref<Quest> Character::FindQuestById(int32_t questId) const
{
    for (int32_t i = 0; quests && i < quests->Count(); ++i)
        if (const ScriptRuntime::Ref<Quest> quest = (*quests)[i]; quest && quest->id == questId)
            return quest;
    return nullptr;
}

int32_t Character::FindHighestCrewLevelForSymbol(const ScriptRuntime::Ref<CrewAvatar>& avatar)
{
    if (!avatar || avatar->symbol.IsNull())
        return 0;
    const std::string symbol = avatar->symbol.ToUTF8();
    int32_t highest = 0;
    try
    {
        for (const auto& [id, object] : NetMsg::GetObjectInstancesOfType(ScriptRuntime::String(Protocol::ObjectType::kOwnedCrew)).Entries())
            if (const ScriptRuntime::Ref<OwnedCrew> crew = ReravUveruv::As<OwnedCrew>(object.Get()))
                if (!crew->symbol.IsNull() && crew->symbol.ToUTF8() == symbol && crew->level > highest)
                    highest = crew->level;
    }
    catch (...)
    {
        return 0; // no crew arrived yet
    }
    return highest;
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
    stream.Serialize(Protocol::Player::kLanguage, language);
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
        .Field("crewAvatars", &Account::crewAvatars)
        .Field("environment", &Account::environment);
    image.Class<Character>("", "Character")
        .Field("name", &Character::name)
        .Field("level", &Character::level)
        .Field("crewAvatar", &Character::crewAvatar);
}
}
