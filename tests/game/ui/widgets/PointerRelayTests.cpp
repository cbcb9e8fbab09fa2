// The pointer relays on the UI harness: presses on a canvas element through the input module,
// and the per-object mouse messages' release-as-button limits on the frame clock.
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/ui/screens/ScreenParts.h"
#include "game/ui/widgets/PointerRelays.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"
#include "ReravUveruv.UI/Image.h"

#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ScriptRuntime::Ref;

constexpr double kRelayFrame = 0.01;

class PointerRelayTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        canvas = MakeCanvas("Canvas")->get_gameObject();
        canvas->AddComponent<ReravUveruv::UI::GraphicRaycaster>();
        eventSystem = Screens::NewEventSystem();
        RunFrames(3, kRelayFrame);
    }
    void TearDown() override
    {
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(canvas.Get()));
        canvas = eventSystem = nullptr;
        GameUITest::TearDown();
    }
    // A 100 x 100 element in the canvas's centre, drawn once (raycasts find drawn graphics).
    Ref<GameObject> Element(const char* name)
    {
        const Ref<GameObject> go = MakeRect(name, canvas);
        RectOf(go)->set_sizeDelta(Vector2(100, 100));
        go->AddComponent<ReravUveruv::CanvasRenderer>();
        go->AddComponent<ReravUveruv::UI::Image>();
        RunFrames(1, kRelayFrame);
        return go;
    }
    // A long-press trigger recording its events.
    Ref<LongPressEventTrigger> Trigger(bool withFeedback)
    {
        const Ref<GameObject> go = Element("Ability");
        const Ref<LongPressEventTrigger> trigger = go->AddComponent<LongPressEventTrigger>();
        if (withFeedback)
            trigger->feedbackGraphic = go->GetComponent<ReravUveruv::UI::Image>();
        trigger->onClick->AddListener(ReravUveruv::KorvoAction<>::From([this] { events.push_back("click"); }));
        trigger->onLongPress->AddListener(ReravUveruv::KorvoAction<>::From([this] { events.push_back("long"); }));
        trigger->onLongPressEnd->AddListener(ReravUveruv::KorvoAction<>::From([this] { events.push_back("end"); }));
        return trigger;
    }
    // Holds a finger on the object for that long (frames of 0.01 s); lifts it unless told not to.
    void Hold(const Ref<GameObject>& target, double seconds, bool lift = true)
    {
        const Vector2 at = ScreenCentre(target);
        Touch(0, at);
        RunFrames(1, kRelayFrame);
        RunFrames(int(seconds / kRelayFrame + 0.5), kRelayFrame);
        if (lift)
        {
            Touch(3, at);
            RunFrames(1, kRelayFrame);
        }
    }
    void MoveAndLift(Vector2 to)
    {
        Touch(1, to);
        RunFrames(1, kRelayFrame);
        Touch(3, to);
        RunFrames(1, kRelayFrame);
    }

    Ref<GameObject> canvas, eventSystem;
    std::vector<std::string> events;
};

TEST_F(PointerRelayTest, AShortPressClicksAndALongOneFiresOnceThenEndsOnRelease)
{
    for (const bool feedback : {true, false})
    {
        events.clear();
        const Ref<LongPressEventTrigger> trigger = Trigger(feedback);
        Hold(trigger->get_gameObject(), 0.3);
        EXPECT_EQ(events, std::vector<std::string>{"click"}) << feedback;

        events.clear();
        Hold(trigger->get_gameObject(), 0.61, false);
        EXPECT_EQ(events, std::vector<std::string>{"long"}) << feedback;
        RunFrames(20, kRelayFrame);
        EXPECT_EQ(events.size(), 1u) << "once per press";
        if (feedback)
            EXPECT_NEAR(trigger->feedbackGraphic->get_color().a, 0.6f, 0.015f) << "frozen where it fired";
        Touch(3, ScreenCentre(trigger->get_gameObject()));
        RunFrames(1, kRelayFrame);
        EXPECT_EQ(events, (std::vector<std::string>{"long", "end"})) << "no click after a long press";
        if (feedback)
            EXPECT_EQ(trigger->feedbackGraphic->get_color().a, 0.0f);
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(trigger->get_gameObject().Get()));
    }
}

TEST_F(PointerRelayTest, TheTintGrowsOverOneSecondWhileHeld)
{
    const Ref<LongPressEventTrigger> trigger = Trigger(true);
    trigger->durationThreshold = 5;
    Hold(trigger->get_gameObject(), 0.5, false);
    EXPECT_NEAR(trigger->feedbackGraphic->get_color().a, 0.5f, 0.015f);
    RunFrames(100, kRelayFrame);
    EXPECT_FLOAT_EQ(trigger->feedbackGraphic->get_color().a, 1.0f) << "clamped at one second";
    Touch(3, ScreenCentre(trigger->get_gameObject()));
    RunFrames(1, kRelayFrame);
}

TEST_F(PointerRelayTest, LeavingTheElementEndsAPressSilentlyOrWithTheLongPressEnd)
{
    const Ref<LongPressEventTrigger> trigger = Trigger(true);
    const Vector2 centre = ScreenCentre(trigger->get_gameObject());
    const Vector2 outside(centre.x + 150, centre.y);
    Hold(trigger->get_gameObject(), 0.3, false);
    MoveAndLift(outside);
    EXPECT_TRUE(events.empty()) << "before the threshold: nothing at all";

    Hold(trigger->get_gameObject(), 0.7, false);
    ASSERT_EQ(events, std::vector<std::string>{"long"});
    Touch(1, outside);
    RunFrames(1, kRelayFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"long", "end"})) << "at the exit";
    Touch(3, outside);
    RunFrames(1, kRelayFrame);
    EXPECT_EQ(events.size(), 2u) << "nothing more at the release";
}

TEST_F(PointerRelayTest, OtherButtonsChangeNothing)
{
    const Ref<LongPressEventTrigger> trigger = Trigger(true);
    Ref<ReravUveruv::EventSystems::PointerEventData> right =
        ReravUveruv::EventSystems::PointerEventData::Create(ReravUveruv::EventSystems::EventSystem::get_current());
    right->button = ReravUveruv::EventSystems::PointerEventData::InputButton::Right;
    trigger->OnPointerDown(right.Get());
    EXPECT_FALSE(trigger->isPointerDown);
    RunFrames(80, kRelayFrame);
    trigger->OnPointerUp(right.Get());
    trigger->OnPointerExit(right.Get());
    EXPECT_TRUE(events.empty());

    // A press through the input module on a plain listener.
    const Ref<GameObject> element = Element("Button");
    const Ref<MouseDownListener> listener = element->AddComponent<MouseDownListener>();
    int downs = 0;
    listener->onMouseDown->AddListener(ReravUveruv::KorvoAction<>::From([&downs] { ++downs; }));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(trigger->get_gameObject().Get()));
    Hold(element, 0.05, false);
    EXPECT_EQ(downs, 1) << "at the press, before the release";
    Touch(3, ScreenCentre(element));
    RunFrames(1, kRelayFrame);
    EXPECT_EQ(downs, 1);
}

TEST_F(PointerRelayTest, AReleaseAsButtonIsQuickOrCloseOnlyStrictlyInsideTheLimits)
{
    const Ref<GameObject> target = Make("Hull");
    const Ref<MouseEventRelay> relay = target->AddComponent<MouseEventRelay>();
    std::vector<std::string> raised;
    const auto record = [&raised](const char* name) {
        return MouseEventHandler::From([&raised, name](Ref<GameObject> object) {
            EXPECT_TRUE(object) << name;
            raised.push_back(name);
        });
    };
    relay->MouseUpAsButton += record("button");
    relay->MouseUpAsButtonTimeOut += record("quick");
    relay->MouseUpAsButtonWithDistanceThreshold += record("close");
    relay->MouseUp += record("up");

    struct Case
    {
        double held;
        float moved;
        std::vector<std::string> expected;
    };
    const Vector2 press(100, 100);
    for (const Case& c : {Case{0.49, 0, {"button", "quick", "close", "up"}}, Case{0.5, 0, {"button", "close", "up"}},
                          Case{0.2, 7.9f, {"button", "quick", "close", "up"}}, Case{0.2, 8.0f, {"button", "quick", "up"}}})
    {
        raised.clear();
        Touch(0, press);
        RunFrames(1, kRelayFrame);
        relay->OnMouseDown();
        RunFrames(int(c.held / kRelayFrame + 0.5), kRelayFrame);
        Touch(1, Vector2(press.x + c.moved, press.y));
        RunFrames(1, 0.0);
        relay->OnMouseUpAsButton(); // the engine's order: as a button, then up
        relay->OnMouseUp();
        EXPECT_EQ(raised, c.expected) << c.held << " s, " << c.moved << " px";
        EXPECT_EQ(relay->downTime, 0.0f);
        Touch(3, Vector2(press.x + c.moved, press.y));
        RunFrames(1, kRelayFrame);
    }
}
} // namespace
} // namespace GameTests
