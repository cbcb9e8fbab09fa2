// The run storage: keys kept once, moves to the end on change, the forbidden sequence, quiet and
// reported misses, and a text form that reads back and never loses the store on a bad text.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/driver/RunHash.h"
#include "game/automation/framework/Assert.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include "tests/Shared/game/automation/ScriptErrors.h"

#include <gtest/gtest.h>

#include <functional>

namespace GameTests
{
namespace
{
using Game::Assert;
using Game::RunHash;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A fresh runtime each, so no failure of another test is seen.
class RunHashTest : public GameWorld
{
};


TEST_F(RunHashTest, AddingKeepsKeysOnceAndChangesMoveThePairToTheEnd)
{
    RunHash store;
    store.Add("a", "1");
    store.Add("b", "2");
    EXPECT_EQ(Raised([&] { store.Add("a", "3"); }), "System.ArgumentException");
    store.AddOrModify("a", "4");
    EXPECT_EQ(store.GetAll(), "|b,2|a,4") << "replaced and moved to the end";
    store.AddOrModify("c", "5");
    store.Modify("b", "6");
    EXPECT_EQ(store.Entries(), (Pairs{{"a", "4"}, {"c", "5"}, {"b", "6"}}));
    EXPECT_EQ(Raised([&] { store.Modify("missing", "7"); }), "System.ArgumentException");
    EXPECT_EQ(store.Get("A", true), "") << "keys are case-sensitive";
    EXPECT_TRUE(Assert::Failures().empty());
}

TEST_F(RunHashTest, TheForbiddenSequenceMayStandInAKeyOrAValueButNotBoth)
{
    RunHash store;
    EXPECT_EQ(Raised([&] { store.Add("k|,1", "plain"); }), "");
    EXPECT_EQ(Raised([&] { store.Add("k2", "v|,"); }), "");
    EXPECT_EQ(Raised([&] { store.Add("k|,3", "v|,"); }), "System.Exception");
    EXPECT_EQ(Raised([&] { store.AddOrModify("k|,1", "v|,"); }), "System.Exception");
    EXPECT_EQ(store.Get("k|,1"), "plain") << "a refused change leaves the value";
}

TEST_F(RunHashTest, MissesAreFailuresUnlessQuiet)
{
    RunHash store;
    EXPECT_EQ(store.Get("missing", true), "");
    EXPECT_FALSE(store.Remove("missing", true));
    EXPECT_TRUE(Assert::Failures().empty());
    EXPECT_EQ(store.Get("missing"), "");
    EXPECT_EQ(Assert::Failures().size(), 1u);
    EXPECT_FALSE(store.Remove("missing"));
    ASSERT_EQ(Assert::Failures().size(), 2u);
    EXPECT_NE(Assert::Failures()[1].find("missing"), std::string::npos);
    store.Add("k", "v");
    EXPECT_TRUE(store.Remove("k"));
    EXPECT_TRUE(store.Entries().empty());
}

TEST_F(RunHashTest, SetAllReadsItsOwnTextAndLeavesTheStoreOnABadText)
{
    RunHash store;
    store.SetAll("a,1|b,2");
    EXPECT_EQ(store.Entries(), (Pairs{{"a", "1"}, {"b", "2"}}));
    store.SetAll("|x,1,extra|x,2");
    EXPECT_EQ(store.Entries(), (Pairs{{"x", "1"}, {"x", "2"}})) << "further parts ignored, repeats kept";
    EXPECT_EQ(store.Get("x"), "1") << "the first pair of a key answers";

    store.SetAll("a,1|b,");
    RunHash copy;
    copy.SetAll(store.GetAll());
    EXPECT_EQ(copy.Entries(), store.Entries()) << "the text form reads back";

    for (const char* bad : {"", "|", "||", "a,1|b", "a,1|novalue|c,3"})
    {
        EXPECT_EQ(Raised([&] { store.SetAll(bad); }), "System.IndexOutOfRangeException") << '"' << bad << '"';
        EXPECT_EQ(store.Entries(), (Pairs{{"a", "1"}, {"b", ""}})) << "unchanged after \"" << bad << '"';
    }
}
}
}
