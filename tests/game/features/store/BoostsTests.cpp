// The captain's boost: when it is active, its energy discount, its load order and debug summary,
// and the HUD timer that follows it while shown, on the UI harness's virtual clock.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/core/json/JsonReader.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/store/Boosts.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/screens/TileParts.h"

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

Ref<StimPack> Boost(float secondsLeft, int32_t percent)
{
    const Ref<StimPack> boost = New<StimPack>();
    boost->expiresAt = secondsLeft == 0.0f ? Timestamp() : Timestamp::FromOffset(secondsLeft);
    boost->percent = percent;
    return boost;
}

class BoostTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        captain = FileAccount()->character;
    }
    void TearDown() override
    {
        captain->stimPack = nullptr;
        captain = nullptr;
        timer = nullptr;
        Tween::Tweens::KillAll();
        ObjectApiTests::DestroyAllGameObjects(); // while the job queue lives
        GameUITest::TearDown();
    }
    void MakeTimer()
    {
        Screens::BuiltScreen built;
        const Ref<ReravUveruv::GameObject> host = MakeRect("stim");
        timer = host->AddComponent<StimPackTimer>();
        timer->label = Screens::Parts::NewText(built, "stim.label", host, Screens::ScreenStyle());
    }
    void ChangeBoost(Ref<StimPack> boost)
    {
        captain->stimPack = std::move(boost);
        captain->StimPackChanged();
    }
    bool Active() const { return timer->get_gameObject()->get_activeSelf(); }

    Ref<Character> captain;
    Ref<StimPackTimer> timer;
};

TEST_F(BoostTest, ActiveOnlyWhileSetWithTimeLeftAndTheDiscountTruncates)
{
    struct Case
    {
        const char* name;
        float secondsLeft;
        int32_t percent, cost;
        bool active;
        int32_t discount;
    } const cases[] = {
        {"half of 7", 600.0f, 50, 7, true, 3},
        {"expired", -5.0f, 50, 7, false, 0},
        {"never set", 0.0f, 50, 7, false, 0},
        {"large cost", 600.0f, 90, 2000000000, true, 1800000000},
        {"negative cost", 600.0f, 50, -7, true, -3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Ref<StimPack> boost = Boost(c.secondsLeft, c.percent);
        EXPECT_EQ(boost->get_IsActive(), c.active);
        EXPECT_EQ(boost->DiscountForEnergyCost(c.cost), c.discount);
    }
    // A time value of 0 is inactive whatever the clock has reached.
    RunFrames(3, 10.0);
    const Ref<StimPack> unset = Boost(0.0f, 50);
    unset->expiresAt.time = 0.0f;
    EXPECT_FALSE(unset->get_IsActive());
}

TEST_F(BoostTest, LoadsItsFieldsAndSummarisesThemForTheDebugConsole)
{
    namespace Keys = Protocol::Boost;
    const std::string json = std::string("{\"") + Keys::kExpiresIn + "\":90,\"" + Keys::kPercent + "\":25,\"" + Keys::kFirstFactor +
                             "\":1.5,\"" + Keys::kSecondFactor + "\":0.25}";
    const Ref<StimPack> boost = New<StimPack>();
    JsonSerializable::Deserialize(boost.Get(), Json::Read(json), 1);
    EXPECT_EQ(boost->percent, 25);
    EXPECT_FLOAT_EQ(boost->firstFactor, 1.5f);
    EXPECT_FLOAT_EQ(boost->secondFactor, 0.25f);
    EXPECT_NEAR(boost->expiresAt.get_SecondsFromNow(), 90.0f, 1.0f);
    const std::string info = boost->GetDebugInfo().ToUTF8();
    EXPECT_NE(info.find("25"), std::string::npos) << info;
    EXPECT_NE(info.find("1.5"), std::string::npos) << info;
    EXPECT_NE(info.find(boost->expiresAt.FormatSecondsFromNow().ToUTF8()), std::string::npos) << info;
}

TEST_F(BoostTest, TheTimerCountsDownAndHidesWithinASecondOfTheExpiry)
{
    MakeTimer();
    captain->stimPack = Boost(2.5f, 20);
    timer->Show(true);
    EXPECT_TRUE(Active());
    const std::string first = timer->label->get_text().ToUTF8();
    EXPECT_FALSE(first.empty());
    RunFrames(12, 0.1);
    EXPECT_TRUE(Active());
    EXPECT_NE(timer->label->get_text().ToUTF8(), first) << "the label follows the time left";
    RunFrames(23, 0.1); // 3.5 s: within a second of the expiry
    EXPECT_FALSE(Active());

    // A new boost while shown turns it on again.
    ChangeBoost(Boost(30.0f, 20));
    EXPECT_TRUE(Active());
    ChangeBoost(nullptr);
    EXPECT_FALSE(Active());
}

TEST_F(BoostTest, AfterShowFalseABoostChangeLeavesTheTimerOff)
{
    MakeTimer();
    captain->stimPack = Boost(60.0f, 20);
    timer->Show(true);
    ASSERT_TRUE(Active());
    timer->Show(false);
    EXPECT_FALSE(Active());
    EXPECT_FALSE(timer->shown);
    ChangeBoost(Boost(120.0f, 30));
    EXPECT_FALSE(Active());
    RunFrames(3, 1.0);
    EXPECT_FALSE(Active());

    // Shown twice subscribes once; a destroyed timer is no longer called.
    timer->Show(true);
    timer->Show(true);
    EXPECT_EQ(captain->StimPackChanged.Count(), 1u);
    ReravUveruv::Object::DestroyImmediate(timer->get_gameObject());
    EXPECT_EQ(captain->StimPackChanged.Count(), 0u);
    ChangeBoost(Boost(10.0f, 10));
}
}
}
