#pragma once
// The missions tests' world: the player fixtures' first load through NetMsg, with the signed-in
// captain at hand.

#include "tests/game/core/player/PlayerTestSupport.h"

#include <gtest/gtest.h>

namespace GameTests
{
class CaptainWorld : public PlayerWorld
{
protected:
    void SetUp() override
    {
        PlayerWorld::SetUp();
        FileAccount();
        LoadFirst();
        captain = TheCaptain();
        ASSERT_TRUE(captain);
    }
    void TearDown() override
    {
        captain = nullptr;
        PlayerWorld::TearDown();
    }

    Ref<Game::Character> captain;
};
}
