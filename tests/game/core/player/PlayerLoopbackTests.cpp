// The player fixtures served by the loopback game server: the first load and a later load reach
// the account and its captain through the engine's WWW and the shell's connection.
#include "tests/game/core/net/NetMsgTestSupport.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/doubles/GameServerDouble.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace GameTests
{
namespace
{
class PlayerLoopbackTest : public LoopbackNetMsgWorld
{
protected:
    static std::string Fixture(const char* name)
    {
        return korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/Shared/game/fixtures/" + name);
    }
    bool Fetch(const char* path, const char* fixture)
    {
        server->Route("GET", path, {{200, Fixture(fixture), {}}});
        const size_t before = events.size();
        NetMsg::Get(String(path), Recorder("ok"), Recorder("error"), nullptr);
        for (int i = 0; i < 5000 && events.size() == before; ++i)
        {
            loop->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return events.size() > before && events.back().rfind("ok:", 0) == 0;
    }
};

TEST_F(PlayerLoopbackTest, TheFirstAndTheLaterLoadReachTheAccountAndItsCaptain)
{
    ASSERT_TRUE(Fetch("/player", "first-load-player.json"));
    const Ref<Game::Account> account = Game::Account::get_Instance();
    ASSERT_TRUE(account);
    EXPECT_TRUE(Game::Account::get_Loaded());
    const Ref<Game::Character> captain = account->character;
    ASSERT_TRUE(captain);
    EXPECT_EQ(captain->level, 7);
    EXPECT_FALSE(captain->levelUpPending);
    EXPECT_EQ(NetMsg::GetInstanceById<Game::Character>(100).Get(), captain.Get());

    ASSERT_TRUE(Fetch("/character", "later-load-player.json"));
    EXPECT_EQ(account->character.Get(), captain.Get()) << "loaded in place";
    EXPECT_EQ(captain->level, 8);
    EXPECT_TRUE(captain->levelUpPending);
    EXPECT_EQ(captain->crew->Count(), 4);
    EXPECT_TRUE(captain->newShipPending);
}
}
}
