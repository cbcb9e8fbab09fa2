#pragma once
// The server object classes of this folder.

#include "game/core/protocol/Protocol.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/util/ImageRef.h"

#include <functional>

namespace Game
{
class Reward;
class EventWinnerRewards;
class GameEvent;
class ShuttleOverride;
class NavMapPlace;

// A faction with the player's standing: its images, home system, store front, shuttle token and
// the rewards of its shuttle missions and of the events it won.
class Faction : public RootObject
{
    KORVO_SCRIPT_CLASS(Faction, RootObject)
public:
    using RewardArray = ScriptRuntime::Array<ScriptRuntime::Ref<Reward>>;
    using WinnerRewardsArray = ScriptRuntime::Array<ScriptRuntime::Ref<EventWinnerRewards>>;

    ScriptRuntime::String name;
    int32_t reputation;
    ScriptRuntime::Ref<ImageRef> icon;
    ScriptRuntime::Ref<ImageRef> emblem;
    ScriptRuntime::Ref<ImageRef> banner;
    ScriptRuntime::Ref<ImageRef> reputationIcon;
    ScriptRuntime::Ref<ImageRef> extraImage; // the shuttle bay's hub strip
    ScriptRuntime::String homeSystem;         // a star system symbol of the navigation map
    ScriptRuntime::String storefront;         // null: no store
    int32_t shuttleTokenArchetypeId;
    ScriptRuntime::Ref<RewardArray> shuttleRewards; // absent until the faction is refreshed
    bool discovered;
    ScriptRuntime::Ref<Reward> shuttleToken;
    ScriptRuntime::Ref<WinnerRewardsArray> eventWinnerRewards;
    // Any of these turning on during a load: the captain's faction toast.
    bool shuttlesUnlocked;
    bool storeUnlocked;

    // Raised at the end of every load, whichever members it carried.
    ScriptRuntime::Delegate<void()> FactionChanged;
    void add_FactionChanged(const ScriptRuntime::Delegate<void()>& listener) { FactionChanged += listener; }
    void remove_FactionChanged(const ScriptRuntime::Delegate<void()>& listener) { FactionChanged -= listener; }

    // The name of the server configuration's reputation bucket that holds the reputation, or the
    // fallback text when none does.
    ScriptRuntime::String GetReputationLabel() const;
    // The place of the home system on the captain's map (the first of the map's places that lies
    // in it), or null.
    ScriptRuntime::Ref<NavMapPlace> FindHomePlace() const;
    // Hands the shuttle rewards over: at once when they were sent, else after a refresh of the
    // faction succeeds; a failed refresh never calls back.
    void GetShuttleRewards(std::function<void(ScriptRuntime::Ref<RewardArray>)> callback);
    // The override for the faction's token of the first running shuttle event (in the captain's
    // list order) that has one; null when the account may not take part in events.
    ScriptRuntime::Ref<ShuttleOverride> FindGameEventShuttleDataForShuttleTokens() const;
    // That override's event, or null.
    ScriptRuntime::Ref<GameEvent> FindGameEventForShuttleTokens() const;

    ScriptRuntime::String GetObjectTypeName() override { return ScriptRuntime::String(Protocol::ObjectType::kFaction); }
    void Serialize(IStreamSerializer& stream) override;
};

void RegisterFactionsClasses(ScriptRuntime::ImageBuilder& image);
}
