// The game's suites in the program's catalogue: the category launches of the time portal and the
// account suites select exactly their tests, and an All launch selects every game suite's tests.
#include "tests/Shared/game/automation/AutomationWorld.h"

#include "game/automation/framework/AutomationMaster.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;

class GameSuiteCatalogueTest : public AutomationWorld
{
protected:
    // The tests a launch of the argument selects, counted by class.
    static std::map<std::string, size_t> Selected(LaunchType type, const std::string& argument)
    {
        AutomationState().launchType = type;
        AutomationState().AllMethodsInFramework = {};
        std::map<std::string, size_t> classes;
        for (const TestEntry& entry : AutomationMaster::GetAllMethodsToRun(argument))
            ++classes[entry.first.substr(0, entry.first.find('|'))];
        return classes;
    }
};

TEST_F(GameSuiteCatalogueTest, EachStoreAndAccountCategorySelectsItsSuitesTests)
{
    using Counts = std::map<std::string, size_t>;
    EXPECT_EQ((Counts{{"TimePortalTests", 14}}), Selected(LaunchType::SingleCategory, "time portal/honor hall"));
    EXPECT_EQ((Counts{{"TimePortalTests", 5}}), Selected(LaunchType::SingleCategory, "time portal/crew store"));
    EXPECT_EQ((Counts{{"TimePortalTests", 7}}), Selected(LaunchType::SingleCategory, "time portal/boosts store"));
    EXPECT_EQ((Counts{{"AccountTests", 1}}), Selected(LaunchType::SingleCategory, "account"));
    EXPECT_EQ((Counts{{"AccountProgressionTests", 1}}), Selected(LaunchType::SingleCategory, "unlocks"));
}

TEST_F(GameSuiteCatalogueTest, AnAllLaunchSelectsEveryTestOfEveryGameSuite)
{
    using Counts = std::map<std::string, size_t>;
    // The fleet suite's 17 are selected too; its class's Ignore reports them when they run.
    EXPECT_EQ((Counts{{"AccountProgressionTests", 1},
                      {"AccountTests", 1},
                      {"ArenaTests", 3},
                      {"CadetChallengesTests", 2},
                      {"FleetTests", 17},
                      {"GuantletTests", 5},
                      {"TimePortalTests", 26},
                      {"TutorialTests", 6}}),
              Selected(LaunchType::All, "all"));
}
}
}
