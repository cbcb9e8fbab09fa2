// The console's input history over the player preferences, and the line splitter.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/protocol/ConsoleProtocol.h"
#include "game/debug/console/ConsoleWindow.h"

#include "Runtime/ScriptApi/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::String;
namespace WindowTexts = Protocol::Console::Window;

std::vector<std::string> Utf8(const std::vector<String>& texts)
{
    std::vector<std::string> out;
    for (const String& text : texts)
        out.push_back(text.ToUTF8());
    return out;
}

std::string Stored() { return ReravUveruv::PlayerPrefs::GetString(String(WindowTexts::kHistoryKey), String("")).ToUTF8(); }

class ConsoleHistoryTest : public GameWorld
{
};

TEST_F(ConsoleHistoryTest, NewestFirstARepeatIsStoredOnceAndTheCapacityDropsTheOldest)
{
    ConsoleInputHistory history(WindowTexts::kHistoryCapacity);
    history.AddNewInputEntry(String("one"));
    history.AddNewInputEntry(String("ONE"));
    history.AddNewInputEntry(String("two"));
    EXPECT_EQ(Utf8(history.get_entries()), (std::vector<std::string>{"two", "one"}));
    EXPECT_EQ(Stored(), "two$one");

    for (int i = 0; i < 198; ++i)
        history.AddNewInputEntry(String("line " + std::to_string(i)));
    ASSERT_EQ(history.get_entries().size(), 200u);
    EXPECT_EQ(history.get_entries().back().ToUTF8(), "one");
    history.AddNewInputEntry(String("newest"));
    ASSERT_EQ(history.get_entries().size(), 200u);
    EXPECT_EQ(history.get_entries().front().ToUTF8(), "newest");
    EXPECT_EQ(history.get_entries().back().ToUTF8(), "two");
}

TEST_F(ConsoleHistoryTest, NavigationStepsThroughTheEntriesAndStopsAtBothEnds)
{
    ReravUveruv::PlayerPrefs::SetString(String(WindowTexts::kHistoryKey), String("c3$c2$c1"));
    {
        ConsoleInputHistory history(200);
        std::vector<std::string> shown;
        for (bool older : {true, true, false, false})
            shown.push_back(history.Navigate(older).ToUTF8());
        EXPECT_EQ(shown, (std::vector<std::string>{"c3", "c2", "c3", "c3"}));
    }
    {
        ConsoleInputHistory history(200);
        EXPECT_EQ(history.Navigate(false).ToUTF8(), "");
        EXPECT_FALSE(history.get_isNavigating());
    }
    ReravUveruv::PlayerPrefs::DeleteKey(String(WindowTexts::kHistoryKey));
    ConsoleInputHistory empty(200);
    EXPECT_EQ(empty.Navigate(true).ToUTF8(), "");
    EXPECT_EQ(empty.Navigate(false).ToUTF8(), "");
}

TEST_F(ConsoleHistoryTest, ARestartRecallsThePreviousRunAndARecalledLineKeepsItsPlace)
{
    {
        ConsoleInputHistory first(200);
        for (const char* line : {"c1", "c2", "c3"})
            first.AddNewInputEntry(String(line));
    }
    ConsoleInputHistory second(200);
    EXPECT_EQ(second.Navigate(true).ToUTF8(), "c3");

    ConsoleInputHistory third(200);
    third.AddNewInputEntry(String("fresh"));
    EXPECT_EQ(Utf8(third.get_entries()), (std::vector<std::string>{"fresh", "c3", "c2", "c1"}));

    // Recall c2 (two steps back) and run it again: the next older step starts from its old place.
    EXPECT_EQ(third.Navigate(true).ToUTF8(), "fresh");
    EXPECT_EQ(third.Navigate(true).ToUTF8(), "c3");
    EXPECT_EQ(third.Navigate(true).ToUTF8(), "c2");
    third.AddNewInputEntry(String("c2"));
    EXPECT_EQ(Utf8(third.get_entries()), (std::vector<std::string>{"c2", "fresh", "c3", "c2", "c1"}));
    EXPECT_EQ(third.Navigate(true).ToUTF8(), "c2");
    EXPECT_EQ(third.get_currentIndex(), 3);
    // Any other line starts again from the newest.
    third.AddNewInputEntry(String("other"));
    EXPECT_EQ(third.Navigate(true).ToUTF8(), "other");
}

TEST_F(ConsoleHistoryTest, TheStoredFormSplitsAtDollarsAndLoadsAtMostTheCapacity)
{
    {
        ConsoleInputHistory history(200);
        history.AddNewInputEntry(String("pay $5"));
    }
    ConsoleInputHistory reloaded(200);
    reloaded.loadInputHistory();
    EXPECT_EQ(Utf8(reloaded.get_entries()), (std::vector<std::string>{"pay ", "5"}));

    std::string garbage;
    for (int i = 0; i < 500; ++i)
        garbage += std::string(1, char(i % 7 == 0 ? '$' : 1 + i % 120)) + "\xff\xfe";
    ReravUveruv::PlayerPrefs::SetString(String(WindowTexts::kHistoryKey), String(garbage + "$$$$"));
    ConsoleInputHistory bounded(200);
    bounded.loadInputHistory();
    EXPECT_LE(bounded.get_entries().size(), 200u);
    ReravUveruv::PlayerPrefs::SetString(String(WindowTexts::kHistoryKey), String(std::string(300, '$')));
    ConsoleInputHistory dollars(200);
    dollars.loadInputHistory();
    EXPECT_EQ(dollars.get_entries().size(), 200u);
}

TEST_F(ConsoleHistoryTest, ClearEmptiesMemoryAndTheNextEntryOverwritesTheStore)
{
    ConsoleInputHistory history(200);
    history.AddNewInputEntry(String("a"));
    history.AddNewInputEntry(String("b"));
    history.Clear();
    EXPECT_TRUE(history.get_entries().empty());
    EXPECT_EQ(Stored(), "b$a");
    history.AddNewInputEntry(String("c"));
    EXPECT_EQ(Stored(), "c");
}

TEST_F(ConsoleHistoryTest, TheLineSplitterDropsRunsOfBlanksAndTrimsWhiteSpace)
{
    const struct
    {
        const char* line;
        std::vector<std::string> words;
    } cases[] = {
        {"  give   sym  5 ", {"give", "sym", "5"}},
        {"", {}},
        {" \t \r\n", {}},
        {"a\tb c", {"a\tb", "c"}},
        {"x", {"x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(SplitConsoleLine(String(c.line))), c.words) << c.line;
}
}
}
