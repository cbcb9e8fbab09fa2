// The console commands for tests: what GrantPlayer types and in which order, its waits and the
// result panels it clicks away, the single commands and their arguments, and the admin command
// table's names for the energy and honor grants.
#include "tests/Shared/game/automation/GameSideRig.h"

#include "game/automation/game/Commands.h"
#include "game/core/protocol/AdminProtocol.h"
#include "game/debug/console/ConsoleCommands.h"
#include "game/features/store/StoreTypes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Game::Grant;
using Names = std::vector<std::string>;

class CommandsTest : public GameSideRig
{
};

TEST_F(CommandsTest, AllFiveAmountsAreTypedInOrderEachWithItsPauseAndExperienceClicksItsPanelsAway)
{
    Grant grant;
    grant.CharacterXp = 100;
    grant.Kairons = 5;
    grant.Veltrium = 250;
    grant.Nonpremium = 999;
    grant.Honor = 7;
    EXPECT_EQ(15, Run(commands->GrantPlayer(grant)));
    EXPECT_EQ((Names{"charxp [100]", "Kairons [5]", "premium [250]", "credits [999]", "Honor [7]"}), Typed());
    ASSERT_GE(Game::AutoConsole::Lines().size(), 5u);

    Typed().clear();
    pages->rewardsContinue = PanelButton("RewardsContinue");
    pages->levelUpContinue = PanelButton("LevelUpContinue");
    Grant experience;
    experience.CharacterXp = 0;
    Run(commands->GrantPlayer(experience));
    EXPECT_EQ((Names{"charxp [0]"}), Typed());
    EXPECT_EQ(1u, EventsStarting("click:RewardsContinue").size());
    EXPECT_EQ(1u, EventsStarting("click:LevelUpContinue").size());
}

TEST_F(CommandsTest, OnlySetAmountsOfZeroOrMoreAreTyped)
{
    struct Case
    {
        const char* name;
        Grant grant;
        Names typed;
        int seconds;
    };
    Grant honor;
    honor.Honor = 7;
    Grant experience;
    experience.CharacterXp = 0;
    Grant negative;
    negative.Veltrium = -5;
    Grant earnable;
    earnable.Earnable = 10;
    const std::vector<Case> cases = {
        {"honor only", honor, {"Honor [7]"}, 1},
        {"experience 0", experience, {"charxp [0]"}, 11},
        {"negative", negative, {}, 0},
        {"nothing set", Grant{}, {}, 0},
        {"earnable is never reached", earnable, {}, 0},
    };
    for (const Case& c : cases)
    {
        Typed().clear();
        EXPECT_EQ(c.seconds, Run(commands->GrantPlayer(c.grant))) << c.name;
        EXPECT_EQ(c.typed, Typed()) << c.name;
    }
}

TEST_F(CommandsTest, SingleCommandsTypeTheirArguments)
{
    EXPECT_EQ(1, Run(commands->Grant("premium", std::nullopt)));
    Run(commands->Grant("credits", std::string("12")));
    Run(commands->GetCrew("rhee_captain", 3, 2));
    Run(commands->StartGuantlet());
    Run(commands->SeedGuantlet());
    Run(commands->EndGuantlet());
    Run(commands->Grant("unknown", std::optional<int32_t>(4)));
    EXPECT_EQ((Names{"premium", "credits [12]", "givecrew [rhee_captain] [3] [2]", "gauntlet [start]", "gauntlet [seed]", "gauntlet [end]"}),
              Typed());
}

TEST_F(CommandsTest, TheTutorialSkipEndsWithNoneOfItsButtonsOnScreen)
{
    EXPECT_EQ(2, Run(commands->SkipTutorial()));
    EXPECT_EQ((Names{"tutorialskip"}), Typed());
    pages->disputeContinue = PanelButton("DisputeContinue");
    pages->systemButton = PanelButton("System");
    pages->systemButton->get_gameObject()->SetActive(false);
    Start(commands->SkipTutorial());
    EXPECT_LE(Finish(), 2 + 3 * 10 + 3 * 3);
    EXPECT_EQ(1u, EventsStarting("click:DisputeContinue").size());
    EXPECT_TRUE(EventsStarting("click:System").empty());
}

TEST_F(CommandsTest, TheEnergyAndHonorGrantsAreTypedUnderNamesTheAdminCommandsAreRegisteredUnder)
{
    auto registered = [](const char* handler, const std::string& name) {
        for (const Game::Protocol::Admin::CommandRow& row : Game::Protocol::Admin::kCommands)
            if (std::string(row.handler) == handler)
                for (size_t i = 0; i < row.NameCount(); ++i)
                    if (Game::ConsoleUpper(String(row.names[i])).ToUTF8() == Game::ConsoleUpper(String(name)).ToUTF8())
                        return true;
        return false;
    };
    EXPECT_EQ(Game::Currency::Kairons, Game::CurrencyUtils::FromString(String(Game::Commands::EnergyCommand())));
    EXPECT_EQ(Game::Currency::Honor, Game::CurrencyUtils::FromString(String(Game::Commands::HonorCommand())));
    EXPECT_TRUE(registered("Kairons", Game::Commands::EnergyCommand()));
    EXPECT_TRUE(registered("GiveHonor", Game::Commands::HonorCommand()));
}
}
}
