#pragma once
// What the faction screens' tests share: the item screens' world with a captain holding factions,
// events and a reputation configuration, and factions built by hand with their home on the map.

#include "tests/game/features/items/ItemScreensTestSupport.h"
#include "tests/Shared/game/kit/GameEventKit.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/map/Map.h"
#include "game/ui/framework/UIMgr.h"

#include <string>

namespace GameTests
{
class FactionScreensWorld : public ItemScreensWorld
{
protected:
    void SetUp() override
    {
        ItemScreensWorld::SetUp();
        account->npeComplete = true;
        captain->level = 10;
        captain->factions = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Faction>>>();
        captain->events = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::GameEvent>>>();
        captain->shuttleAdventures = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::ShuttleAdventure>>>();
        AddUnlockFeature(Game::Protocol::AccountMember::kEventsFeature, 0); // files the configuration
        const Ref<Game::ConfigFromServer> config = Game::ConfigFromServer::get_Instance();
        config->faction = ScriptRuntime::New<Game::FactionConfig>();
        config->faction->buckets = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::ReputationBucket>>>();
        for (const auto& [name, bound] : {std::pair{"neutral", 99}, {"known", 199}, {"allied", 500}})
        {
            const Ref<Game::ReputationBucket> bucket = ScriptRuntime::New<Game::ReputationBucket>();
            bucket->name = String(name);
            bucket->threshold = bound;
            config->faction->buckets->Add(bucket);
        }
        PutOnTheMap("vega", 5, 5, "vega_prime");
        PutOnTheMap("sol", 0, 0, "earth");
        MakePanel<Game::ErrorPanel>("Error");
    }
    void TearDown() override
    {
        EXPECT_FALSE(Game::UIMgr::get_Instance()->get_IsUILocked()) << "every path ends unlocked";
        ItemScreensWorld::TearDown();
    }
    // A discovered faction with loaded (empty) shuttle rewards, token archetype 500 + id, at home
    // in the system (none: no home).
    Ref<Game::Faction> AddFaction(int32_t id, const char* home = nullptr, const char* storefront = nullptr)
    {
        const Ref<Game::Faction> faction = ScriptRuntime::New<Game::Faction>();
        faction->id = id;
        faction->name = String("Faction " + std::to_string(id));
        faction->discovered = true;
        faction->shuttleTokenArchetypeId = 500 + id;
        faction->shuttleRewards = ScriptRuntime::NewArray<Ref<Game::Reward>>(0);
        if (home)
            faction->homeSystem = String(home);
        if (storefront)
            faction->storefront = String(storefront);
        captain->factions->Add(faction);
        return faction;
    }
    void StandAt(const char* system, const char* place)
    {
        captain->location = ScriptRuntime::New<Game::Location>();
        captain->location->system = String(system);
        captain->location->place = String(place);
    }
    int CallsTo(const std::string& path) const
    {
        int count = 0;
        for (const GameServerDouble::Call& call : server.Calls())
            count += call.path == path;
        return count;
    }
};
}
