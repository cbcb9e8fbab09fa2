// The driver's waits on fixture screens, one-second frames: the poll count of a time-out, the poll
// that meets a condition that turns true between polls, texts, objects that appear or go, the
// static member form, missing targets, the unsupported kinds and the real-time pause.
#include "tests/Shared/game/automation/DriverRig.h"
#include "tests/Shared/game/automation/ScriptErrors.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/automation/driver/Driver.h"
#include "game/automation/driver/DriverAssert.h"
#include "game/core/protocol/AutomationDriverProtocol.h"
#include "game/text/canvas/LumitextUI.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Game::By;
using Game::Condition;
using GameTests::Raised;
using Names = std::vector<std::string>;
namespace Texts = Game::Protocol::AutomationDriver;

std::string NotMet(const char* value) { return "The condition was not met in time for \"" + std::string(value) + "\"."; }

class DriverWaitTest : public DriverRig
{
protected:
    // A button whose own canvas group keeps it from being used until unlocked.
    GameObjectRef LockedButton(const char* name)
    {
        GameObjectRef button = Button(name, Rect("Panel"));
        button->AddComponent<ReravUveruv::CanvasGroup>()->set_interactable(false);
        return button;
    }
    static void Unlock(const GameObjectRef& button) { button->GetComponent<ReravUveruv::CanvasGroup>()->set_interactable(true); }
};

TEST_F(DriverWaitTest, ConditionKindsWithoutAConditionAreRejected)
{
    EXPECT_EQ(int(Condition::ContainsText), 1);
    EXPECT_EQ(int(Condition::Interactable), 2);
    EXPECT_EQ(int(Condition::Exists), 4);
    EXPECT_EQ(int(Condition::HasItems), 5);

    // The search and scene forms raise at their first poll.
    auto raisedByPolling = [](const IEnumeratorRef& routine) {
        return Raised([&] {
            while (routine->MoveNext())
            {
            }
        });
    };
    for (const Condition kind : {Condition::None, Condition::Displayed, Condition::HasItems})
    {
        EXPECT_EQ(raisedByPolling(driver->WaitForCondition(kind, By::Name, String("Panel"), String(""), 0, false)),
                  "System.NotSupportedException")
            << int(kind);
        EXPECT_EQ(raisedByPolling(driver->TryWaitForCondition(By::Name, kind, String("Panel"), 0, false)), "System.NotSupportedException")
            << int(kind);
    }
    EXPECT_EQ(raisedByPolling(driver->WaitForCondition(By::Name, Condition::Interactable, String("Panel"), 0, false)),
              "System.NotSupportedException")
        << "the scene forms have no object to judge";
    EXPECT_EQ(raisedByPolling(driver->WaitForCondition(Condition::Exists, By::ContainsComponent, String("Text"), String(""), 0, false)),
              "System.NotImplementedException")
        << "the find's own error";

    // The object forms raise inside their polling coroutine, which the engine ends and logs.
    GameTests::GameLogCapture log;
    const GameObjectRef label = Label("Label", Rect("Panel"), "x");
    for (const Condition kind : {Condition::None, Condition::Displayed, Condition::HasItems})
    {
        EXPECT_GE(Run(driver->TryWaitForCondition(label, kind, 20, false)), 0);
        EXPECT_TRUE(log.Take(4, Texts::kUnsupportedCondition)) << int(kind);
    }
    log.ExpectNoUnexpectedErrors();
    EXPECT_TRUE(Failures().empty());
}

TEST_F(DriverWaitTest, PollsAreTwoSecondsApartWhileTheClockIsWithinTheTimeOut)
{
    const GameObjectRef button = LockedButton("Never");
    struct Case
    {
        float timeout;
        int polls, seconds;
    };
    // Each unmet poll is followed by 2 s, and every wait ends with a 1 s settle.
    for (const Case& c : std::vector<Case>{{20, 11, 23}, {5, 3, 7}, {0, 1, 3}, {-1, 0, 1}})
    {
        visibilityChecks = 0;
        EXPECT_EQ(Run(driver->TryWaitForCondition(button, Condition::Interactable, c.timeout, false)), c.seconds) << c.timeout;
        EXPECT_EQ(visibilityChecks, c.polls) << c.timeout;
    }
    EXPECT_TRUE(Failures().empty()) << "the Try forms record nothing";

    // An asserting wait fails with its message after the last poll; with a negative time-out at once.
    EXPECT_EQ(Run(driver->WaitForCondition(button, Condition::Interactable, String("Never ready"), 20, false)), 23);
    Seconds(3); // past the grace that failure leaves for its screenshot
    EXPECT_EQ(Run(driver->WaitForCondition(button, Condition::Interactable, String(""), -1, false)), 1);
    EXPECT_EQ(Failures(), (Names{"Never ready", NotMet("")}));
    EXPECT_TRUE(Passes().empty());
}

TEST_F(DriverWaitTest, AButtonThatTurnsInteractableBetweenPollsIsMetAtTheNextPoll)
{
    const GameObjectRef button = LockedButton("Ready");
    Start(driver->WaitForCondition(button, Condition::Interactable, String(""), String("Ready button"), 20, false));
    Seconds(3); // polls at 0 and 2
    Unlock(button);
    EXPECT_EQ(Finish(), 5) << "met at the third poll (clock 4), then 1 s";
    EXPECT_EQ(visibilityChecks, 3);
    EXPECT_EQ(EventLog(), (Names{"popup@0", "loading@5"}));
    EXPECT_EQ(Passes(), Names{"Ready button"}) << "one passed assertion";
    EXPECT_TRUE(Failures().empty());
}

TEST_F(DriverWaitTest, TextsCompareInLowerCaseAndFallBackToTheRichLabel)
{
    const GameObjectRef panel = Rect("Panel");
    const GameObjectRef label = Label("Shout", panel, "HELLO THERE, CAPTAIN");
    const GameObjectRef rich = RichLabel("Rich", panel, "Rich <b>Label</b> text");
    const GameObjectRef both = Label("Both", panel, "alpha");
    both->AddComponent<Game::Text::LumitextUI>()->set_text(String("Beta"));

    EXPECT_EQ(Run(driver->WaitForCondition(label, Condition::ContainsText, String("hello there"), String(""), 10, false)), 1);
    EXPECT_EQ(Run(driver->WaitForCondition(rich, Condition::ContainsText, String("LABEL</B>"), String("rich"), 10, false)), 1);
    EXPECT_EQ(Run(driver->WaitForCondition(both, Condition::ContainsText, String("beta"), String("both"), 10, false)), 1)
        << "the rich text is tried when the canvas Text does not hold it";
    EXPECT_EQ(Run(driver->WaitForCondition(label, Condition::ContainsText, String("goodbye"), String("negated"), 10, true)), 1);
    EXPECT_EQ(Passes(), (Names{NotMet("hello there"), "rich", "both", "negated"}));

    EXPECT_EQ(Run(driver->WaitForCondition(label, Condition::ContainsText, String("HELLO THERE, CAPTAINS"), String("longer"), 2, false)), 5);
    EXPECT_EQ(Failures(), Names{"longer"});
}

TEST_F(DriverWaitTest, ExistsBelowTheTargetNeedsASearchType)
{
    const GameObjectRef panel = Rect("Panel");
    const GameObjectRef spinner = Rect("LoadingSpinner", panel);

    // Negated: holds at the poll after the child was destroyed.
    Start(driver->WaitForCondition(panel, Condition::Exists, By::Name, String("Spinner"), String("spinner gone"), 20, true));
    Seconds(3);
    ReravUveruv::Object::DestroyImmediate(spinner);
    EXPECT_EQ(Finish(), 5);
    EXPECT_EQ(Passes(), Names{"spinner gone"});
    EXPECT_EQ(EventLog(), (Names{"popup@0", "loading@5"}));

    // The forms without a search type search with type 0, which finds nothing.
    Rect("Badge", panel);
    EXPECT_EQ(Run(driver->WaitForCondition(panel, Condition::Exists, String("no search"), 2, false)), 5);
    Seconds(3);
    EXPECT_EQ(Run(driver->TryWaitForCondition(panel->get_transform(), Condition::Exists, By::Name, String("Badge"), 2, false)), 1);
    EXPECT_EQ(Failures(), Names{"no search"});
}

TEST_F(DriverWaitTest, TheSearchFormLooksTheTargetUpOnEveryPoll)
{
    Start(driver->WaitForCondition(Condition::Exists, By::Name, String("Later"), String(""), 10, false));
    Seconds(3);
    Label("Later", Rect("Panel"), "Arrived late");
    EXPECT_EQ(Finish(), 5);
    EXPECT_EQ(Run(driver->WaitForCondition(Condition::ContainsText, By::TextContent, String("arrived"), String("text"), 10, false)), 1);
    EXPECT_EQ(Run(driver->WaitForCondition(Condition::Interactable, By::Name, String("Later"), String("usable"), 10, false)), 1);
    EXPECT_EQ(Run(driver->WaitForCondition(Condition::Interactable, By::Name, String("Missing"), String("absent"), 0, false)), 3);
    EXPECT_TRUE(EventLog().empty()) << "no popup check and no loading wait";
    EXPECT_EQ(Passes(), (Names{NotMet("Later"), "text", "usable"}));
    EXPECT_EQ(Failures(), Names{"absent"});

    // Over the whole scene: Exists, and ContainsText never holds.
    Seconds(3);
    EXPECT_EQ(Run(driver->WaitForCondition(By::Name, Condition::Exists, String("Later"), 10, false)), 1);
    EXPECT_EQ(Run(driver->TryWaitForCondition(By::Name, Condition::ContainsText, String("Later"), 2, false)), 5);
    EXPECT_EQ(Run(driver->TryWaitForCondition(By::Name, Condition::Exists, String("Later"), 10, true)), 13);
    EXPECT_EQ(Failures().size(), 1u);
}

TEST_F(DriverWaitTest, TheStaticMemberFormWaitsForACollectionToFill)
{
    StaticLists::Queue = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
    StaticLists::s_Items = ScriptRuntime::New<ScriptRuntime::List<String>>();
    const Ref<ScriptRuntime::TypeObject> type = ReravUveruv::SystemTypeOf<StaticLists>();

    // A field: ends at the poll after the list got its first element; the member check is a pass too.
    Start(driver->WaitForCondition(type, String("Queue"), Condition::HasItems, String("queue filled"), 10, false));
    Seconds(1);
    StaticLists::Queue->Add(7);
    EXPECT_EQ(Finish(), 3);
    EXPECT_EQ(Passes(), (Names{"queue filled", "queue filled"}));

    // A property, read without an instance.
    Start(driver->TryWaitForCondition(type, String("Items"), Condition::HasItems, 10, false));
    Seconds(3);
    StaticLists::s_Items->Add(String("one"));
    EXPECT_EQ(Finish(), 5);

    // A value that is no collection, or null, never holds; nor does another condition kind.
    EXPECT_EQ(Run(driver->TryWaitForCondition(type, String("Word"), Condition::HasItems, 2, false)), 5);
    EXPECT_EQ(Run(driver->TryWaitForCondition(type, String("Number"), Condition::HasItems, 2, false)), 5) << "a value, read as none";
    StaticLists::Queue = nullptr;
    EXPECT_EQ(Run(driver->TryWaitForCondition(type, String("Queue"), Condition::HasItems, 2, false)), 5);
    EXPECT_EQ(Run(driver->TryWaitForCondition(type, String("Items"), Condition::Exists, 0, true)), 3) << "negate has no effect";
    EXPECT_TRUE(Failures().empty());

    // A member the type lacks: one failure, no polling.
    EXPECT_EQ(Run(driver->WaitForCondition(type, String("items"), Condition::HasItems, String(""), 10, false)), 1);
    EXPECT_EQ(Failures(), Names{"The type DriverTests.StaticLists has no public static member named items."});
    Seconds(3);
    EXPECT_EQ(Run(driver->TryWaitForCondition(type, String("Missing"), Condition::HasItems, 10, false)), 1);
    EXPECT_EQ(Failures().size(), 1u);
    StaticLists::s_Items = nullptr;
}

TEST_F(DriverWaitTest, AMissingTargetIsAFailureInEveryForm)
{
    EXPECT_EQ(Run(driver->TryWaitForCondition(GameObjectRef(), Condition::Interactable, 5, false)), 0);
    EXPECT_EQ(EventLog(), (Names{"popup@0", "loading@0"}));
    EXPECT_EQ(Run(driver->TryWaitForCondition(Ref<ReravUveruv::Component>(), Condition::Interactable, 5, false)), 0);
    const GameObjectRef gone = Rect("Gone");
    const Ref<ReravUveruv::Component> goneTransform = gone->get_transform();
    ReravUveruv::Object::DestroyImmediate(gone);
    EXPECT_EQ(Run(driver->WaitForCondition(gone, Condition::Exists, By::Name, String("x"), String("m"), 5, false)), 0);
    EXPECT_EQ(Run(driver->WaitForCondition(goneTransform, Condition::ContainsText, String("x"), String("m"), 5, false)), 0);
    EXPECT_EQ(Failures(), (Names{Texts::kMissingWaitObject, Texts::kMissingWaitComponent, Texts::kMissingWaitObject,
                                 Texts::kMissingWaitComponent}));

    // The component forms check for popups themselves, then run the object form, which checks again.
    Seconds(3);
    EventLog().clear();
    const GameObjectRef label = Label("Label", Rect("Panel"), "here");
    EXPECT_EQ(Run(driver->TryWaitForCondition(label->get_transform(), Condition::ContainsText, String("here"), 5, false)), 1);
    EXPECT_EQ(EventLog(), (Names{"popup@0", "popup@0", "loading@1"}));
}

TEST_F(DriverWaitTest, WaitRealTimeCountsRealSecondsEvenWhenTheGameIsPaused)
{
    for (const float none : {0.0f, -3.0f})
    {
        const IEnumeratorRef pause = driver->WaitRealTime(none);
        EXPECT_FALSE(pause->MoveNext()) << "ends without waiting a frame";
    }
    ReravUveruv::Time::set_timeScale(0.0f);
    EXPECT_EQ(Run(driver->WaitRealTime(2)), 2);
    EXPECT_EQ(Run(driver->WaitRealTime(0.5f)), 1) << "the first frame past it";
    EXPECT_EQ(ReravUveruv::DateTimeTicks(Game::AutomationState().LastUseTimer), ReravUveruv::DateTimeTicks(Game::AutomationUtcNow()) - 10000000LL)
        << "stamped when it began";
}

TEST_F(DriverWaitTest, AWaitLeavesTheFailureScreenshotItsGraceFirst)
{
    const GameObjectRef label = Label("Label", Rect("Panel"), "ready");
    EarlierFailure("an earlier failure");
    Seconds(1);
    EXPECT_FLOAT_EQ(Game::DriverAssert::ScreenshotRequestWaitTime(), 1.5f);
    EXPECT_EQ(Run(driver->WaitForCondition(label, Condition::ContainsText, String("ready"), String("ready"), 10, false)), 3)
        << "1.5 s of grace (to the next whole second), a met poll, 1 s";
    Seconds(3);
    EXPECT_FLOAT_EQ(Game::DriverAssert::ScreenshotRequestWaitTime(), 0.0f);
}
}
} // namespace DriverTests
