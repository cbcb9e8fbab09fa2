// The shared waits, bit counting, enumeration parsing, the value graph and the changing number texts.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/ScriptExceptionCapture.h"

#include "game/util/NumberText.h"
#include "game/ui/framework/Yielders.h"
#include "game/util/SmallUtilities.h"
#include "game/util/TextFormat.h"

#include "Platform/ScriptRuntime/ScriptingAllocations.h"

#include <gtest/gtest.h>

#include <string>

namespace Game
{
enum class Shade : int32_t
{
    Red = 0,
    Green = 4,
};
KORVO_SERIALIZED_ENUM(Shade, {"Red", Shade::Red}, {"Green", Shade::Green})
}

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::String;

class SmallUtilitiesTest : public GameWorld
{
};

TEST_F(SmallUtilitiesTest, TheWaitsAreSharedPerExactValue)
{
    EXPECT_EQ(Yielders::Seconds(1.0f).Get(), Yielders::Seconds(1.0f).Get());
    EXPECT_NE(Yielders::Seconds(1.0f).Get(), Yielders::Seconds(1.0001f).Get());
    EXPECT_FLOAT_EQ(Yielders::Seconds(1.0001f)->m_Seconds, 1.0001f);
    ASSERT_TRUE(Yielders::get_EndOfFrame());
    EXPECT_EQ(Yielders::get_EndOfFrame().Get(), Yielders::get_EndOfFrame().Get());
    ASSERT_TRUE(Yielders::get_FixedUpdate());
    EXPECT_EQ(Yielders::get_FixedUpdate().Get(), Yielders::get_FixedUpdate().Get());
}

// A label that holds one text at a time gets its numbers without new strings once warm; a text
// someone kept never changes under them.
TEST_F(SmallUtilitiesTest, ChangingNumbersRewriteOnlyTheStringTheLabelLetGo)
{
    ChangingNumberText number;
    String label = number.Decimal(9, {}, "s");
    label = number.Decimal(10, {}, "s");
    ScriptRuntime::SetAllocationCounting(true);
    for (int value = 11; value < 20; ++value)
    {
        label = number.Decimal(value, {}, "s");
        EXPECT_EQ(label.ToUTF8(), std::to_string(value) + "s");
    }
    EXPECT_EQ(ScriptRuntime::CountedAllocations(), 0u) << ScriptRuntime::DescribeCountedAllocations();
    const String kept = label;
    label = number.Decimal(-123456789012, "+");
    label = number.Decimal(7);
    ScriptRuntime::SetAllocationCounting(false);
    EXPECT_EQ(kept.ToUTF8(), "19s");
    EXPECT_EQ(label.ToUTF8(), "7");
    EXPECT_EQ(number.Decimal(-123456789012, "+").ToUTF8(), "+-123456789012");
}

// Texts past the 64-bit range stay out of range however many digits follow (none wraps around).
TEST(IntegerTextTest, ReadsWithinItsRangeAndRefusesEveryTextPastIt)
{
    const struct
    {
        const char* text;
        bool number;
        int64_t value;
    } cases[] = {
        {" 42 ", true, 42},
        {"-2147483648", true, INT32_MIN},
        {"2147483647", true, INT32_MAX},
        {"2147483648", false, 0},
        {"9223372036854775808", false, 0},
        {"92233720368547758080", false, 0},
        {"92233720368547758087", false, 0},
        {"18446744073709551616", false, 0},
        {"184467440737095516160000", false, 0},
        {"", false, 0},
        {"4x", false, 0},
    };
    for (const auto& c : cases)
    {
        int64_t value = -1;
        EXPECT_EQ(Game::TryParseIntegerText(c.text, INT32_MIN, INT32_MAX, &value), c.number) << c.text;
        if (c.number)
            EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(BitUtilsTest, CountsTheSetBits)
{
    struct Case
    {
        uint32_t x;
        int32_t bits;
    };
    for (const Case& c : {Case{0, 0}, Case{0xFFFFFFFFu, 32}, Case{0x80000001u, 2}, Case{0x0F0F0F0Fu, 16}, Case{1, 1},
                          Case{0x7FFFFFFFu, 31}})
        EXPECT_EQ(BitUtils::BitCount(c.x), c.bits) << std::hex << c.x;
}

TEST_F(SmallUtilitiesTest, FromStringTakesExactMemberNamesOnly)
{
    EXPECT_EQ(EnumExtensions::FromString(Shade::Red, String("Green")), Shade::Green);
    EXPECT_EQ(EnumExtensions::FromString(Shade::Green, String("Red")), Shade::Red);
    for (const char* text : {"Blue", "green", "GREEN", "4", "", "Red,Green"})
    {
        const auto [type, message] = scripttest::Raised([&] { EnumExtensions::FromString(Shade::Red, String(text)); });
        EXPECT_EQ(type, "System.ArgumentException") << text;
        EXPECT_NE(message.find(std::string("'") + text + "'"), std::string::npos) << message;
    }
    EXPECT_EQ(scripttest::Raised([] { EnumExtensions::FromString(Shade::Red, String()); }).first, "System.ArgumentException");
}

TEST(GraphTest, EdgesAndTheFirstNodeOfAValue)
{
    using Node = GraphNode<int>;
    Graph<int> graph;
    EXPECT_EQ(graph.FindByValue(1), nullptr) << "an empty graph";
    const auto first = std::make_shared<Node>(7);
    const auto second = std::make_shared<Node>(7);
    const auto third = std::make_shared<Node>(3, std::make_shared<Node::NodeList>(Node::NodeList{first}));
    graph.push_back(first);
    graph.push_back(second);
    graph.push_back(third);
    EXPECT_EQ(graph.FindByValue(7), first) << "the first added of equal values";
    EXPECT_EQ(graph.FindByValue(3), third);
    EXPECT_EQ(graph.FindByValue(9), nullptr);

    Graph<int>::AddEdge(first, third);
    Graph<int>::AddEdge(first, third);
    ASSERT_EQ(first->get_AdjacentNodes().size(), 2u) << "the same edge twice is listed twice";
    EXPECT_TRUE(third->get_AdjacentNodes().size() == 1 && third->get_AdjacentNodes()[0] == first) << "the given list";
    EXPECT_TRUE(second->get_AdjacentNodes().empty()) << "made empty on first access";
    first->get_AdjacentNodes().clear(); // breaks the cycle first -> third -> first
}

} // namespace
} // namespace GameTests
