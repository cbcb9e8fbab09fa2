#pragma once
// The signed-in account and the captain, holding only their id and type name for now (the account
// also its VIP level and its player environment); the account announces each load. The members the
// login queue reads (the message of the day, event participation, the captain's packs, stimpack
// notice, current event, conflict and quests) are filled once the player data model lands.

#include "game/core/config/PlayerEnvironment.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace Game
{
class Character;
class ConflictProgress;
class CrewAvatar;
class GameEvent;
class MOTD;
class OpenPack;
class Quest;

class Account : public RootObject
{
    KORVO_SCRIPT_CLASS(Account, RootObject)
public:
    int64_t accountId; // the platform account's id (its decimal text forms the guest e-mail)
    int32_t vipLevel;
    ScriptRuntime::String language; // "" or null: none
    ScriptRuntime::Ref<PlayerEnvironment> environment;
    bool loaded; // set by the first load
    ScriptRuntime::Ref<MOTD> motd;
    bool eventsAllowed;

    // The account the server fills (the registry's first instance), or none.
    static ScriptRuntime::Ref<Account> get_Instance();
    // An instance exists and was loaded (since the start or the last Reset).
    static bool get_Loaded();
    // Until the player data model lands: recorded, and the loaded mark cleared.
    static void Reset();
    static void FullReset();

    void Init();

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kAccount); }
    void Serialize(IStreamSerializer& stream) override;

    // The captain (the registry's first character).
    static ScriptRuntime::Ref<Character> get_Captain();
    // The crew avatars the player may choose (empty until fetched).
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<CrewAvatar>>> crewAvatars;
    // The server configuration's minimum crew level for avatars at the VIP level (0 without one).
    int32_t get_MinimumCrewLevelForAvatar() const;

    // Whether the player may take part in timed events.
    bool CanParticipateInEvents() const { return eventsAllowed; }

    // Raised after each load of an account.
    static ScriptRuntime::Delegate<void()>& OnLoaded();
};

class CrewAvatar;
class Location;

// The captain: name, level, current avatar and location.
class Character : public RootObject
{
    KORVO_SCRIPT_CLASS(Character, RootObject)
public:
    ScriptRuntime::String name;
    int32_t level;
    ScriptRuntime::Ref<CrewAvatar> crewAvatar; // none until chosen
    ScriptRuntime::Ref<Location> location;     // none until the player data model fills it
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<OpenPack>>> openPacks; // unopened, or none
    bool stimpackNotice;
    ScriptRuntime::Ref<GameEvent> currentEvent;
    ScriptRuntime::Ref<ConflictProgress> conflict; // in progress, or none
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Quest>>> quests;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kCharacter); }
    void Serialize(IStreamSerializer& stream) override;
    // The current timed event, or none.
    ScriptRuntime::Ref<GameEvent> GetCurrentEvent() const;
    // The quest of that id, or none.
    ScriptRuntime::Ref<Quest> FindQuestById(int32_t questId) const;
    // The highest level among the player's crew of the avatar's symbol (0 without any).
    static int32_t FindHighestCrewLevelForSymbol(const ScriptRuntime::Ref<CrewAvatar>& avatar);
};

void RegisterPlayerClasses(ScriptRuntime::ImageBuilder& image);
}
