#pragma once
// The voyage tests' world: the player model's fixture with a captain whose voyage list is empty,
// and voyages put on it.

#include "tests/game/core/player/PlayerTestSupport.h"

#include "game/features/voyages/VoyageService.h"

namespace GameTests
{
class VoyageWorld : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        captain = FileAccount()->character;
        captain->voyages = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::Voyage>>>();
        captain->voyageDescriptions = ScriptRuntime::New<ScriptRuntime::List<Ref<Game::VoyageDescription>>>();
    }
    void TearDown() override
    {
        Game::VoyageService::Reset();
        captain = nullptr;
        PlayerWorld::TearDown();
    }
    // A voyage appended to the captain's list.
    Ref<Game::Voyage> AddVoyage(int32_t id, Game::Voyage::State state, int32_t hp = 0)
    {
        const Ref<Game::Voyage> voyage = ScriptRuntime::New<Game::Voyage>();
        voyage->id = id;
        voyage->state = state;
        voyage->hp = hp;
        captain->voyages->Add(voyage);
        return voyage;
    }

    Ref<Game::Character> captain;
};
}
