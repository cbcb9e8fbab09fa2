// The driver's actions on fixture screens, one-second frames: the order of a click's steps and
// where its event lands, targets that never become ready or are missing, the Try forms, a press
// held in real time, typing into a field and scrolling a list within one frame.
#include "tests/Shared/game/automation/DriverRig.h"

#include "game/automation/driver/Driver.h"
#include "game/automation/driver/DriverAssert.h"
#include "game/automation/framework/AutoConsole.h"
#include "game/automation/framework/AutomationMaster.h"
#include "game/automation/framework/StoppableCoroutine.h"
#include "game/core/protocol/AutomationDriverProtocol.h"

#include "ReravUveruv.UI/InputField.h"
#include "ReravUveruv.UI/ScrollRect.h"
#include "ReravUveruv.UI/Scrollbar.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Time.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace DriverTests
{
namespace
{
using Game::By;
using Names = std::vector<std::string>;
namespace Texts = Game::Protocol::AutomationDriver;

std::string MissingTarget(const std::string& message) { return "The object to act on does not exist: " + message; }

class DriverActionTest : public DriverRig
{
protected:
    GameObjectRef LockedButton(const char* name, const GameObjectRef& parent)
    {
        GameObjectRef button = Button(name, parent);
        button->AddComponent<ReravUveruv::CanvasGroup>()->set_interactable(false);
        return button;
    }
};

TEST_F(DriverActionTest, AClickRunsItsStepsInOrderAndLandsOnTheFirstButtonBelow)
{
    // Panel (recorder) / Row / Deep (button); the click aimed at the panel reaches Deep.
    const GameObjectRef panel = Rect("Panel");
    panel->AddComponent<PointerRecorder>();
    Button("Deep", Rect("Row", panel));
    EarlierFailure("an earlier failure");
    Seconds(1);
    Game::Driver::GameSide().assertNoErrorPopups = [] {
        Event(ReravUveruv::DateTimeTicks(Game::AutomationState().LastUseTimer) == ReravUveruv::DateTimeTicks(Game::AutomationUtcNow())
                  ? "popup(stamped)"
                  : "popup");
    };

    EXPECT_EQ(Run(driver->Click(panel, String("Open the row"), 20)), 5);
    // Grace (1.5 s), stamp and popup check, the wait (its own popup check, a met poll, 1 s, its
    // loading wait), the click, 2 s, the loading wait.
    EXPECT_EQ(EventLog(), (Names{"popup(stamped)@2", "popup(stamped)@2", "loading@3", "click:Deep@3", "loading@5"}));
    EXPECT_EQ(Passes(), Names{"Open the row"});
    EXPECT_EQ(Failures(), Names{"an earlier failure"});
}

TEST_F(DriverActionTest, AClickOnAButtonThatNeverBecomesReadyFailsAndIsStillSent)
{
    const GameObjectRef button = LockedButton("Locked", Rect("Panel"));
    EXPECT_EQ(Run(driver->Click(button, String("Press the locked button"), 4)), 9);
    EXPECT_EQ(EventLog(), (Names{"popup@0", "popup@0", "loading@7", "click:Locked@7", "loading@9"}))
        << "polls at 0, 2 and 4, 1 s after the last pause";
    EXPECT_EQ(Failures(), Names{"Press the locked button"});
}

// A test body that clicks, then notes that it went on.
KORVO_COROUTINE IEnumeratorRef ClickingBody(Ref<Game::GameDriver> driver, GameObjectRef button)
{
    co_yield driver->StartCoroutine(driver->Click(button, String("Press the locked button"), 4));
    Event("body went on");
}

TEST_F(DriverActionTest, AFailedClickStopsTheRunningTestWhileTheClickGoesOn)
{
    const GameObjectRef button = LockedButton("Locked", Rect("Panel"));
    EventClockStart() = ReravUveruv::Time::get_realtimeSinceStartup();
    const auto body = Game::ViroZizuvadezExtension::StartCoroutineEx(driver, ClickingBody(driver, button));
    Game::AutomationState().CurrentTestMethod = body;
    body->WaitFor();
    Seconds(5);
    EXPECT_FALSE(body->get_finished()) << "the target wait is still polling";
    Seconds(3);
    EXPECT_TRUE(body->get_finished()) << "the failed wait stopped the body";
    EXPECT_FALSE(context->IsSuccess);
    EXPECT_EQ(Failures(), Names{"Press the locked button"});
    Seconds(3);
    EXPECT_EQ(EventLog(), (Names{"popup@0", "popup@0", "loading@7", "click:Locked@7", "loading@9"}))
        << "the click already under way is still sent; the body's code after it never runs";
    Game::AutomationState().CurrentTestMethod.reset();
}

// A test body that starts the action on the driver, waits for it, then notes that it went on.
KORVO_COROUTINE IEnumeratorRef ActingBody(Ref<Game::GameDriver> driver, IEnumeratorRef action)
{
    co_yield driver->StartCoroutine(action);
    Event("body went on");
}

TEST_F(DriverActionTest, AnErrorCheckThatRaisesFailsTheTestAndEndsTheAction)
{
    const GameObjectRef button = Button("Ready", Rect("Panel"));
    const std::string failure = "The error popup check before this step raised an error: System.NullReferenceException: the error panel is not registered";
    const struct
    {
        const char* name;
        bool grace; // an earlier failure's screenshot grace puts the check in a later step
        std::function<IEnumeratorRef()> action;
    } cases[] = {
        {"click at once", false, [&] { return driver->Click(button, String("Press the ready button"), 20); }},
        {"click after the grace", true, [&] { return driver->Click(button, String("Press the ready button"), 20); }},
        {"try click at once", false, [&] { return driver->TryClick(button, 2); }},
        {"hold at once", false, [&] { return driver->ClickAndHold(button, 1, String("Hold the ready button"), 20); }},
    };
    for (const auto& c : cases)
    {
        Game::Assert::set_IsFailing(false);
        context->TestInitialize(nullptr);
        const size_t failuresBefore = Failures().size();
        if (c.grace)
            EarlierFailure("an earlier failure");
        Game::Driver::GameSide().assertNoErrorPopups = [] {
            Event("popup");
            Scripting::RaiseNullException("the error panel is not registered");
        };
        EventLog().clear();
        EventClockStart() = ReravUveruv::Time::get_realtimeSinceStartup();
        const auto body = Game::ViroZizuvadezExtension::StartCoroutineEx(driver, ActingBody(driver, c.action()));
        Game::AutomationState().CurrentTestMethod = body;
        body->WaitFor();
        Seconds(10);
        EXPECT_TRUE(body->get_finished()) << c.name;
        EXPECT_FALSE(context->IsSuccess) << c.name;
        ASSERT_EQ(Failures().size(), failuresBefore + (c.grace ? 2 : 1)) << c.name;
        EXPECT_EQ(Failures().back(), failure) << c.name;
        EXPECT_EQ(EventLog(), Names{c.grace ? "popup@3" : "popup@0"}) << c.name << ": nothing is sent and the body goes no further";
        Game::AutomationState().CurrentTestMethod.reset();
    }
}

TEST_F(DriverActionTest, ATestScreenshotIsTheRunnersLabelledByTheTestAndTheName)
{
    context->TestName = "Store_Opens";
    EXPECT_EQ(Run(driver->TakeTestScreenshot(String("after the buy"))), 0) << "no runner: nothing to wait for";
    ASSERT_TRUE(host->AddComponent<Game::AutomationMaster>());
    ASSERT_TRUE(Game::AutomationMaster::get_StaticSelfComponent());
    Start(driver->TakeTestScreenshot(String("after the buy")));
    Seconds(1);
    EXPECT_TRUE(Game::AutomationState().AwaitingScreenshot);
    bool requested = false;
    for (const auto& [level, line] : Game::AutoConsole::Lines())
        requested = requested || line.rfind("Screenshot requested: Store_Opens_after_the_buy at ", 0) == 0;
    EXPECT_TRUE(requested);
    Seconds(2);
    EXPECT_FALSE(Finished()) << "it waits for the server's answer";
    Game::AutomationState().AwaitingScreenshot = false;
    EXPECT_GE(Finish(), 3);
    EXPECT_EQ(Game::AutoConsole::Lines().back().second, "Screenshot taken for Store_Opens");
}

TEST_F(DriverActionTest, AMissingTargetSkipsTheClickAndItsPause)
{
    EXPECT_EQ(Run(driver->Click(GameObjectRef(), String("Open the store"), 20)), 0);
    EXPECT_EQ(EventLog(), (Names{"popup@0", "loading@0"}));
    EXPECT_EQ(Failures(), Names{MissingTarget("Open the store")});

    EventLog().clear();
    EXPECT_EQ(Run(driver->Click(Ref<ReravUveruv::Component>(), String("Open the store"), 20)), 0);
    EXPECT_EQ(Run(driver->ClickAndHold(Ref<ReravUveruv::Component>(), 1, String("Hold it"), 20)), 0);
    EXPECT_EQ(Run(driver->Click(Ref<ReravUveruv::Component>(), By::Name, String("x"), String("Find it"), 20)), 0);
    EXPECT_TRUE(EventLog().empty()) << "a missing component ends the click at once";
    EXPECT_EQ(Failures(), (Names{MissingTarget("Open the store"), MissingTarget("Open the store"), MissingTarget("Hold it"),
                                 MissingTarget("Find it")}));
}

TEST_F(DriverActionTest, ATargetThePopupCheckDestroysIsMissing)
{
    GameObjectRef button = Button("Doomed", Rect("Panel"));
    Game::Driver::GameSide().assertNoErrorPopups = [&button] {
        Event("popup");
        ReravUveruv::Object::DestroyImmediate(button);
    };
    EXPECT_EQ(Run(driver->Click(button, String("Press the doomed button"), 20)), 0);
    EXPECT_EQ(EventLog(), (Names{"popup@0", "loading@0"})) << "no wait and no click for a destroyed object";
    EXPECT_EQ(Failures(), Names{MissingTarget("Press the doomed button")});
}

TEST_F(DriverActionTest, TryClicksRecordNothingButAMissingObject)
{
    const GameObjectRef button = LockedButton("Disabled", Rect("Panel"));
    EXPECT_EQ(Run(driver->TryClick(button, 2)), 7);
    EXPECT_EQ(EventLog(), (Names{"popup@0", "popup@0", "loading@5", "click:Disabled@5", "loading@7"}));
    EXPECT_TRUE(Failures().empty());

    EventLog().clear();
    EXPECT_EQ(Run(driver->TryClick(Ref<ReravUveruv::Component>(), 2)), 0);
    EXPECT_EQ(Run(driver->TryClick(Ref<ReravUveruv::Component>(), By::Name, String("x"), 2)), 0);
    EXPECT_EQ(Run(driver->TryClickAndHold(Ref<ReravUveruv::Component>(), 0.25f, 1)), 0);
    EXPECT_TRUE(EventLog().empty()) << "a null component does nothing at all";
    EXPECT_TRUE(Failures().empty());

    EXPECT_EQ(Run(driver->TryClick(GameObjectRef(), 2)), 2);
    EXPECT_EQ(Failures(), Names{Texts::kMissingWaitObject}) << "a null object fails through the wait";
    EXPECT_EQ(EventLog(), (Names{"popup@0", "popup@0", "loading@0", "loading@2"}));
}

TEST_F(DriverActionTest, AClickByASearchWaitsForTheMatchThenClicksTheTarget)
{
    const GameObjectRef buy = Button("Buy", Rect("Panel"));
    Start(driver->Click(buy->get_transform(), By::Name, String("Badge"), String("the badge"), 10));
    Seconds(1);
    Rect("PriceBadge", buy);
    EXPECT_EQ(Finish(), 5);
    EXPECT_EQ(EventLog(), (Names{"popup@0", "popup@0", "loading@3", "click:Buy@3", "loading@5"}));
    EXPECT_EQ(Passes(), Names{"the badge"});

    EventLog().clear();
    EXPECT_EQ(Run(driver->TryClick(buy, By::Name, String("Nothing"), 0)), 5);
    EXPECT_EQ(EventLog(), (Names{"popup@0", "loading@3", "click:Buy@3", "loading@5"})) << "that wait form checks no popups";
    EXPECT_TRUE(Failures().empty());
}

TEST_F(DriverActionTest, AHoldSendsPointerUpAfterTheHoldInRealTime)
{
    const GameObjectRef button = Button("Hold", Rect("Panel"));
    EXPECT_EQ(Run(driver->ClickAndHold(button, 1, String("Hold the button"), 10)), 2);
    EXPECT_EQ(EventLog(), (Names{"popup@0", "popup@0", "loading@1", "down:Hold@1", "up:Hold@2", "loading@2"}))
        << "no 2 s pause after a hold";
    EXPECT_EQ(Passes(), Names{"Hold the button"});

    EventLog().clear();
    ReravUveruv::Time::set_timeScale(0.0f);
    EXPECT_EQ(Run(driver->TryClickAndHold(button->get_transform(), 3, 1)), 4);
    EXPECT_EQ(EventLog(), (Names{"popup@0", "popup@0", "loading@1", "down:Hold@1", "up:Hold@4", "loading@4", "loading@4"}))
        << "the component form waits for the loading indicators once more";
}

TEST_F(DriverActionTest, SendKeysClicksTheFieldSetsItsTextAndClicksTheParent)
{
    const GameObjectRef form = Rect("Form");
    form->AddComponent<PointerRecorder>();
    const GameObjectRef fieldObject = Game::Screens::NewInputField("Name", form, "Your name", {});
    fieldObject->AddComponent<PointerRecorder>();
    const Ref<ReravUveruv::UI::InputField> field = fieldObject->GetComponent<ReravUveruv::UI::InputField>();
    ASSERT_TRUE(field);

    EXPECT_EQ(Run(driver->SendKeys(field, String("Captain Vel"))), 6);
    EXPECT_EQ(field->get_text().ToUTF8(), "Captain Vel");
    EXPECT_EQ(EventLog(), (Names{"popup@0", "popup@0", "loading@1", "click:Name@1", "loading@3", "popup@3", "popup@3", "loading@4",
                                 "click:Form@4", "loading@6"}));
    EXPECT_TRUE(Failures().empty());

    // An inactive field: the failure names its object and nothing is typed.
    EventLog().clear();
    fieldObject->SetActive(false);
    EXPECT_EQ(Run(driver->SendKeys(field, String("Someone else"))), 0);
    EXPECT_EQ(field->get_text().ToUTF8(), "Captain Vel");
    EXPECT_TRUE(EventLog().empty());
    EXPECT_EQ(Run(driver->SendKeys(Ref<ReravUveruv::UI::InputField>(), String("x"))), 0);
    EXPECT_EQ(Failures(), (Names{"The input field Name is missing or not active and enabled, so nothing was typed.",
                                 "The input field (no input field) is missing or not active and enabled, so nothing was typed."}));
}

class DriverScrollTest : public DriverActionTest
{
protected:
    void SetUp() override
    {
        DriverActionTest::SetUp();
        // A scroll view with a vertical scrollbar and no content, so the view never moves the bar.
        view = Rect("List");
        const Ref<ReravUveruv::UI::ScrollRect> scroll = view->AddComponent<ReravUveruv::UI::ScrollRect>();
        bar = Rect("Scrollbar", view)->AddComponent<ReravUveruv::UI::Scrollbar>();
        bar->set_direction(ReravUveruv::UI::Scrollbar::Direction::BottomToTop);
        scroll->set_verticalScrollbar(bar);
        ASSERT_TRUE(bar);
        bar->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<float>::From([this](float value) { values.push_back(value); }));
        RunFrames(2, 1.0 / 60.0);
    }
    void TearDown() override
    {
        bar = nullptr;
        view = nullptr;
        DriverActionTest::TearDown();
    }
    void SetValue(float value)
    {
        bar->set_value(value);
        values.clear();
    }
    GameObjectRef view;
    Ref<ReravUveruv::UI::Scrollbar> bar;
    std::vector<float> values;
};

TEST_F(DriverScrollTest, AScrollMovesTheBarInStepsOfTheFrameTimeWithinOneFrame)
{
    // Down from 1 over 4 s: steps of dt x 0.25 until 0.
    SetValue(1.0f);
    const float dt = ReravUveruv::Time::get_deltaTime();
    ASSERT_GT(dt, 0.0f);
    EXPECT_EQ(Run(driver->Scroll(view, 4, true)), 0) << "all in the frame it started";
    EXPECT_EQ(EventLog(), Names{"loading@0"});
    ASSERT_GT(values.size(), 2u);
    EXPECT_NEAR(values[0], 1.0f - dt * 0.25f, 1e-5f);
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_NEAR(values[i - 1] - values[i], dt * 0.25f, 1e-4f) << i;
    EXPECT_NEAR(double(values.size()), std::ceil(4.0 / dt), 2.0) << "about 4 s of frame time";
    EXPECT_NEAR(bar->get_value(), 0.0f, 1e-5f) << "0, or the last step before 4 s of frame time";

    // From 0 down there is nothing to travel: one step, no change. Up from 0.25 over 1 s.
    SetValue(0.0f);
    EXPECT_EQ(Run(driver->Scroll(view, 4, true)), 0);
    EXPECT_TRUE(values.empty());
    SetValue(0.25f);
    Run(driver->Scroll(view, 1, false));
    EXPECT_NEAR(bar->get_value(), 1.0f, 1e-5f);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values[0] - 0.25f, dt * 0.75f, 1e-5f);

    // A negative length moves nothing but still waits for the loading indicators.
    SetValue(0.5f);
    EventLog().clear();
    EXPECT_EQ(Run(driver->Scroll(view, -1, true)), 0);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(EventLog(), Names{"loading@0"});
    EXPECT_TRUE(Failures().empty());
}

TEST_F(DriverScrollTest, AZeroFrameTimeEndsTheScroll)
{
    // With the game paused every frame time is 0: no step would ever move the bar.
    SetValue(0.5f);
    ReravUveruv::Time::set_timeScale(0.0f);
    RunFrames(1, 1.0 / 60.0);
    ASSERT_EQ(ReravUveruv::Time::get_deltaTime(), 0.0f);
    EXPECT_EQ(Run(driver->Scroll(view, 4, true)), 0);
    EXPECT_FLOAT_EQ(bar->get_value(), 0.5f);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(Run(driver->Scroll(view, 0, false)), 0) << "nor does a scroll of no length";
    EXPECT_FLOAT_EQ(bar->get_value(), 0.5f);
}

TEST_F(DriverScrollTest, AnObjectWithoutAScrollViewIsAFailure)
{
    EXPECT_EQ(Run(driver->Scroll(Rect("Plain"), 4, true)), 0);
    EXPECT_EQ(Run(driver->Scroll(GameObjectRef(), 4, true)), 0);
    EXPECT_TRUE(EventLog().empty()) << "it ends at once";
    EXPECT_EQ(Failures(), (Names{Texts::kMissingScrollView, Texts::kMissingScrollView}));
}
}
} // namespace DriverTests
