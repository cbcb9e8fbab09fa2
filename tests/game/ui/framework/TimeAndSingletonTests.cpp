// Timestamps on the application clock and their texts, the time-ago texts and titles, and the
// scene singletons' creation, adoption, registration and teardown.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/SingletonViroZizuvadez.h"
#include "game/ui/framework/Timestamp.h"

#include "Runtime/ScriptApi/Screen.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Ui = Protocol::Ui;

class MadeOnRequest final : public SingletonViroZizuvadez<MadeOnRequest, CreateOnRequest>
{
    KORVO_SCRIPT_CLASS(MadeOnRequest, ReravUveruv::ViroZizuvadez)
};
class PlacedInScene final : public SingletonViroZizuvadez<PlacedInScene, DontCreateOnRequest>
{
    KORVO_SCRIPT_CLASS(PlacedInScene, ReravUveruv::ViroZizuvadez)
public:
    bool IsDontDestroyOnLoad() override { return false; }
};

void RegisterSingletons(ScriptRuntime::ImageBuilder& image)
{
    ScriptRuntime::ClassBuilder<MadeOnRequest> made = image.Class<MadeOnRequest>("", "MadeOnRequest");
    SingletonMessages(made);
    ScriptRuntime::ClassBuilder<PlacedInScene> placed = image.Class<PlacedInScene>("", "PlacedInScene");
    SingletonMessages(placed);
}

class TimeAndSingletonTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        if (!ScriptRuntime::FindImage("SingletonTestClasses.dll"))
            ScriptRuntime::RegisterImage("SingletonTestClasses.dll", &RegisterSingletons);
    }
    static std::string Text(const String& s) { return s.ToUTF8(); }
};

// [SECTION] Timestamps
TEST_F(TimeAndSingletonTest, TimestampsAreDefinedCompleteOrAheadOnTheWallClock)
{
    const Timestamp now = Timestamp::FromOffset(0);
    EXPECT_TRUE(now.get_IsDefined()) << "even at the clock's first reading";
    EXPECT_TRUE(now.get_IsComplete());
    EXPECT_FALSE(now.get_IsIncomplete());

    const Timestamp undefined = Timestamp::FromOffset(-1);
    EXPECT_FALSE(undefined.get_IsDefined());
    EXPECT_FALSE(undefined.get_IsComplete());
    EXPECT_FALSE(undefined.get_IsIncomplete());
    EXPECT_EQ(undefined.get_SecondsFromNow(), 0.0f);

    const Timestamp ahead = Timestamp::FromOffset(59.9f);
    EXPECT_TRUE(ahead.get_IsIncomplete());
    EXPECT_EQ(Text(ahead.FormatSecondsFromNow()), "0:59") << "truncated";
    EXPECT_EQ(Text(Timestamp::FromOffset(30).FormatSecondsFromNowShort()), "0m");
    EXPECT_TRUE(now < ahead && ahead > now && now <= now && ahead >= now);

    loop->clock.Advance(60);
    EXPECT_TRUE(ahead.get_IsComplete()) << "the wall clock moved";
    EXPECT_NEAR(ahead.get_SecondsToNow(), 0.1f, 0.01f);
    SetWallTime(2e9, 0);
    EXPECT_GT(Timestamp::Now(), 1e6f) << "a change of the device clock moves the application clock";

    struct Case
    {
        double seconds;
        const char* full;
        const char* brief;
    };
    const Case cases[] = {
        {90, "1:30", "1m"},
        {3700, "1:01:40", "1h 1m"},
        {90000, "1d 1h 0m", "1d 1h"},
        {5, "0:05", "0m"},
        {0, "0:00", "0m"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Text(Timestamp::FormatSecondsFromNow(c.seconds)), c.full) << c.seconds;
        EXPECT_EQ(Text(Timestamp::FormatSecondsFromNowShort(c.seconds)), c.brief) << c.seconds;
    }
    EXPECT_EQ(Text(TimeUtil::SecsToString(3600)), "60:00");
    EXPECT_EQ(Text(TimeUtil::SecsToString(3601)), "1:00:01");
    EXPECT_EQ(Text(TimeUtil::SecsToString(59)), "0:59");
}

TEST_F(TimeAndSingletonTest, TimeAgoTextsAndTitles)
{
    const int64_t day = 86400;
    const std::pair<int64_t, std::string> cases[] = {
        {1, Ui::kAgoOneSecond},
        {0, std::string("0") + Ui::kAgoSeconds},
        {2, std::string("2") + Ui::kAgoSeconds},
        {59, std::string("59") + Ui::kAgoSeconds},
        {60, Ui::kAgoOneMinute},
        {119, Ui::kAgoOneMinute},
        {44 * 60, std::string("44") + Ui::kAgoMinutes},
        {45 * 60, Ui::kAgoOneHour},
        {5 * 3600, std::string("5") + Ui::kAgoHours},
        {30 * 3600, Ui::kAgoYesterday},
        {3 * day, std::string("3") + Ui::kAgoDays},
        {59 * day, Ui::kAgoOneMonth},
        {60 * day, std::string("2") + Ui::kAgoMonths},
        {400 * day, Ui::kAgoOneYear},
        {800 * day, std::string("2") + Ui::kAgoYears},
    };
    for (const auto& [seconds, text] : cases)
    {
        EXPECT_EQ(Text(TimeUtil::FormatTimeAgo(seconds)), text) << seconds;
        EXPECT_EQ(Text(TimeUtil::FormatTimeAgo(-seconds)), text) << "ahead by " << seconds;
    }
    SetWallTime(1.8e9, 3600);
    EXPECT_EQ(Text(TimeUtil::FormatTimeAgo(TimeUtil::TimeSinceHeartbeat(int64_t(1.8e9) - 7200))), std::string("2") + Ui::kAgoHours);
    EXPECT_EQ(Text(TimeUtil::FormatTimeAgo(TimeUtil::TimeSinceEpoch(int64_t(1.8e12) + 7200000))), std::string("2") + Ui::kAgoHours);
    EXPECT_EQ(ReravUveruv::DateTimeTicks(TimeUtil::get_epoch()), ReravUveruv::kDateTimeTicksAtUnixEpoch);

    EXPECT_EQ(Text(FormatUtil::SnakeToTitleCase(String("crew_member_name"))), "Crew Member Name");
    EXPECT_EQ(Text(FormatUtil::SnakeToTitleCase(String("a b_cD"))), "A B CD");
    EXPECT_EQ(Text(FormatUtil::SnakeToTitleCase(String(""))), "");
    EXPECT_TRUE(FormatUtil::SnakeToTitleCase(String()).IsNull());
}

// [SECTION] Scene singletons
TEST_F(TimeAndSingletonTest, ASingletonIsMadeUnderTheHolderOrAdoptedAndCleared)
{
    const Ref<MadeOnRequest> made = MadeOnRequest::get_instance();
    ASSERT_TRUE(made);
    EXPECT_EQ(Text(made->get_gameObject()->get_name()), "MadeOnRequest");
    ASSERT_TRUE(made->get_transform()->get_parent());
    EXPECT_EQ(Text(made->get_transform()->get_parent()->get_gameObject()->get_name()), Ui::kSingletonHolder);
    EXPECT_EQ(MadeOnRequest::get_instance().Get(), made.Get());

    const Ref<MadeOnRequest> duplicate = Add<MadeOnRequest>(Make("Second"));
    EXPECT_EQ(MadeOnRequest::get_instance().Get(), made.Get()) << "a second one is not registered";
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(duplicate->get_gameObject().Get()));
    EXPECT_EQ(MadeOnRequest::get_instance().Get(), made.Get()) << "destroying a duplicate keeps the instance";

    const Ref<MadeOnRequest> spare = Add<MadeOnRequest>(Make("Spare"));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(made->get_gameObject().Get()));
    EXPECT_FALSE(MadeOnRequest::get_exists()) << "destroying the instance clears it";
    EXPECT_EQ(MadeOnRequest::get_instance().Get(), spare.Get()) << "an active object of the class is adopted";
    EXPECT_EQ(ReravUveruv::Object::FindObjectsOfType<MadeOnRequest>()->GetLength(), 1u);
}

TEST_F(TimeAndSingletonTest, APlacedSingletonWaitsForItsObjectAndNothingIsMadeDuringTeardown)
{
    EXPECT_FALSE(PlacedInScene::get_instance());
    EXPECT_FALSE(PlacedInScene::get_exists());
    const Ref<PlacedInScene> placed = Add<PlacedInScene>(Make("Placed"));
    EXPECT_EQ(PlacedInScene::get_instance().Get(), placed.Get());
    EXPECT_FALSE(placed->get_transform()->get_parent()) << "not kept across loads, so not under the holder";

    placed->OnApplicationQuit();
    EXPECT_FALSE(PlacedInScene::get_exists()) << "false while the object still lives";
    EXPECT_EQ(PlacedInScene::get_instance().Get(), placed.Get()) << "the stale instance, with an error";
    EXPECT_TRUE(log->Take(0, "PlacedInScene"));
    EXPECT_FALSE(MadeOnRequest::get_instance());
    EXPECT_TRUE(log->Take(0, "MadeOnRequest"));
    MadeOnRequest::EnsureExists();
    EXPECT_EQ(ReravUveruv::Object::FindObjectsOfType<MadeOnRequest>()->GetLength(), 0u);
    PlacedInScene::DestroySelf();
    EXPECT_TRUE(placed) << "DestroySelf does nothing during teardown";
    EXPECT_EQ(PlacedInScene::get_instance().Get(), placed.Get());
    log->TakeAll(0);

    Add<MadeOnRequest>(Make("Woken"));
    EXPECT_TRUE(MadeOnRequest::get_exists()) << "a waking singleton clears the teardown flag";
    PlacedInScene::DestroySelf();
    EXPECT_FALSE(PlacedInScene::get_exists());
}
}
}
