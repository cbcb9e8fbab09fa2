// The compact JSON writer, the battle log's events byte for byte, and the statistics.
#include "tests/game/features/ships/BattleTestSupport.h"

#include "game/core/protocol/ShipBattleProtocol.h"
#include "game/features/ships/BattleLog.h"
#include "game/features/ships/SimpleJsonWriter.h"

#include "tests/Shared/game/kit/GameTestKit.h"

#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <locale>

namespace GameTests
{
namespace
{
using namespace Game;

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(SimpleJsonWriterTest, NestingCommasIntegersAndTheLastObject)
{
    SimpleJsonWriter w;
    w.StartArray();
    w.StartObject();
    w.WriteInt("a", 1);
    w.WriteInt("b", -20);
    w.EndObject();
    w.StartObject();
    w.WriteInt("a", 0);
    w.EndObject();
    w.EndArray();
    EXPECT_EQ(w.ToString(), R"([{"a":1,"b":-20},{"a":0}])");
    EXPECT_EQ(w.LastObjectString(), R"({"a":0})");

    SimpleJsonWriter edges;
    edges.StartObject();
    edges.WriteInt("max", INT32_MAX);
    edges.WriteInt("min", INT32_MIN);
    edges.WriteInt("q\"k", 5);
    edges.EndObject();
    EXPECT_EQ(edges.ToString(), "{\"max\":2147483647,\"min\":-2147483648,\"q\"k\":5}") << "keys are never escaped";
    edges.StartObject();
    EXPECT_EQ(edges.LastObjectString(), "") << "an object is open after the last completed one";

    SimpleJsonWriter bytes;
    bytes.StartObject();
    bytes.WriteInt("\xC3\xA9t\xE2\x82\xAC", 1);
    bytes.EndObject();
    EXPECT_EQ(Text(bytes.ToBytes()), R"({"?t?":1})") << "one '?' per character outside ASCII";
}

TEST(SimpleJsonWriterTest, FloatsAreGeneralSevenDigitsAndLocaleFree)
{
    auto floats = [] {
        SimpleJsonWriter w;
        w.StartObject();
        for (float f : {0.0f, 1.5f, -0.25f, 1234567.0f, 12345678.0f, 0.0001f, 1e20f, 1.0f / 3.0f, 90.01667f})
            w.WriteFloat("f", f);
        w.EndObject();
        return w.ToString();
    };
    const std::string expected = R"({"f":0,"f":1.5,"f":-0.25,"f":1234567,"f":1.234568e+07,"f":0.0001,"f":1e+20,"f":0.3333333,"f":90.01667})";
    EXPECT_EQ(floats(), expected);

    struct Comma : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    EXPECT_EQ(floats(), expected) << "a global C++ locale with a decimal comma";
    std::locale::global(previous);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name))
        {
            EXPECT_EQ(floats(), expected) << name;
            break;
        }
    std::setlocale(LC_NUMERIC, "C");
}

class BattleLogTest : public GameWorld
{
};

TEST_F(BattleLogTest, EachEventTypeWritesItsMembersInOrder)
{
    WarmUp(*loop);
    BattleLog empty;
    empty.Complete();
    EXPECT_EQ(Text(empty.Build()), "[]");

    BattleLog battleLog;
    Advance(*loop, 1.5);
    const auto logger = battleLog.MakeLogger(1);
    struct Case
    {
        std::function<void(Logger&)> write;
        const char* expected;
    };
    const Case cases[] = {
        {[](Logger& l) { l.LogFire(true, 3, -1, 9, 9, 9, 9, 9); }, R"({"t":0,"tm":1.5,"s":1,"sp":1})"},
        {[](Logger& l) { l.LogFire(true, 3, 2, 9, 9, 9, 9, 9); }, R"({"t":0,"tm":1.5,"s":1,"a":2,"sp":1})"},
        {[](Logger& l) { l.LogFire(false, 4, -1, 5000, 7000, 0, 0, 0); }, R"({"t":0,"tm":1.5,"s":1,"id":4,"ht":5000,"hr":7000})"},
        {[](Logger& l) { l.LogFire(false, 5, 0, 5000, 369, 2000, 4689, 150); },
         R"({"t":0,"tm":1.5,"s":1,"a":0,"id":5,"ht":5000,"hr":369,"ct":2000,"cr":4689,"d":150})"},
        {[](Logger& l) { l.LogHit(5, 500); }, R"({"t":1,"tm":1.5,"s":1,"id":5,"d":500})"},
        {[](Logger& l) { l.LogActionStart(1, 0); }, R"({"t":2,"tm":1.5,"s":1,"a":1})"},
        {[](Logger& l) { l.LogActionStart(1, 2); }, R"({"t":2,"tm":1.5,"s":1,"a":1,"p":2})"},
        {[](Logger& l) { l.LogActionEnd(3); }, R"({"t":3,"tm":1.5,"s":1,"a":3})"},
        {[](Logger& l) { l.LogShieldRegen(0); }, R"({"t":4,"tm":1.5,"s":1,"id":0})"},
        {[](Logger& l) { l.LogShieldRepair(2, 300); }, R"({"t":5,"tm":1.5,"s":1,"a":2,"r":300})"},
        {[](Logger& l) { l.LogHullRepair(2, 500); }, R"({"t":6,"tm":1.5,"s":1,"a":2,"r":500})"},
        {[](Logger& l) { l.LogHullRegen(-10); }, R"({"t":7,"tm":1.5,"s":1,"h":-10})"},
    };
    std::string all = "[";
    for (const Case& c : cases)
    {
        c.write(*logger);
        EXPECT_EQ(battleLog.Writer().LastObjectString(), c.expected);
        all += (all.size() > 1 ? "," : "") + std::string(c.expected);
    }
    battleLog.Complete();
    EXPECT_EQ(Text(battleLog.Build()), all + "]");
}

TEST_F(BattleLogTest, StatisticsCountAndRoundHalvesToEven)
{
    ShipStats stats;
    EXPECT_EQ(stats.HitPercentage(), 0);
    EXPECT_EQ(stats.CriticalPercentage(), 0);
    for (const auto& [hits, attacks, percent] : std::vector<std::tuple<int, int, int>>{{1, 3, 33}, {2, 3, 67}, {1, 8, 12}, {3, 8, 38}})
    {
        stats.hits = hits;
        stats.attacks = attacks;
        EXPECT_EQ(stats.HitPercentage(), percent) << hits << "/" << attacks;
    }
    stats.hits = 8;
    stats.criticals = 1;
    EXPECT_EQ(stats.CriticalPercentage(), 12) << "12.5 rounds to even, counted against hits";

    Reporter reporter;
    reporter.ReportAttack(false, 1, -1, 5000, 100, 2000, 100, 150);
    reporter.ReportAttack(false, 2, -1, 5000, 6000, 0, 0, 0);
    reporter.ReportDamageDealt(-20);
    reporter.ReportShieldsRecovered(0);
    reporter.ReportShieldsRecovered(-5);
    reporter.ReportShieldsRecovered(7);
    EXPECT_EQ(reporter.stats.attacks, 2);
    EXPECT_EQ(reporter.stats.hits, 1);
    EXPECT_EQ(reporter.stats.criticals, 1);
    EXPECT_EQ(reporter.stats.damageDealt, 130);
    EXPECT_EQ(reporter.stats.shieldsRecovered, 7);
    for (const auto& [hull, max, percent] : std::vector<std::tuple<int, int, int>>{{1, 8, 12}, {3, 8, 38}, {5000, 5000, 100}, {0, 10, 0}})
    {
        reporter.ReportFinalHull(hull, max);
        EXPECT_EQ(reporter.stats.percentHullRemaining, percent) << hull << "/" << max;
    }
    reporter.ReportFinalHull(5, 0);
    EXPECT_EQ(reporter.stats.percentHullRemaining, 0);
    EXPECT_TRUE(log->Take(2, Protocol::BattleLog::kZeroMaxHull));
}
}
}
