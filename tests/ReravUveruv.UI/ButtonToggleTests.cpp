// Button and Toggle: presses, clicks and submits with the pressed look of a submit, the toggle's
// value rules alone and in a group, the check fade, and the names older data loads from.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/ExecuteEvents.h"
#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Toggle.h"

#include "Runtime/ScriptApi/Attributes.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include "tests/Shared/ScriptExceptionCapture.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using ReravUveruv::Vector2;
using ReravUveruv::EventSystems::EventSystem;
using ReravUveruv::EventSystems::ExecuteEvents;
using ReravUveruv::EventSystems::PointerEventData;
using ReravUveruv::UI::Button;
using ReravUveruv::UI::Selectable;
using ReravUveruv::UI::Toggle;
using ReravUveruv::UI::ToggleGroup;
using State = ReravUveruv::UI::Selectable::SelectionState;

// Records every state it is asked to show as "<state>" or "<state>!" when instant.
class StateButton final : public Button
{
    KORVO_SCRIPT_CLASS(StateButton, Button)
public:
    std::vector<std::string> shown;
    void DoStateTransition(SelectionState state, bool instant) override
    {
        shown.push_back(std::to_string(int(state)) + (instant ? "!" : ""));
        Button::DoStateTransition(state, instant);
    }
};

// The game's handler: counts taps and throws when asked.
class TapHandler final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(TapHandler, ReravUveruv::ViroZizuvadez)
public:
    int taps = 0;
    bool throwNext = false;
    void OnTap()
    {
        ++taps;
        if (throwNext)
        {
            throwNext = false;
            ScriptRuntime::ThrowCorlibException("InvalidOperationException", "the handler failed");
        }
    }
};

std::string ToggleLogEntry(const Ref<Toggle>& toggle, bool value)
{
    return toggle->get_gameObject()->get_name().ToUTF8() + (value ? ":on" : ":off");
}

class ButtonToggleTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("ButtonToggleTests.dll"))
            ScriptRuntime::RegisterImage("ButtonToggleTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<StateButton>("UITests", "StateButton");
                image.Class<TapHandler>("UITests", "TapHandler").Method<&TapHandler::OnTap>("OnTap");
            });
        loop->Frames(3); // a steady frame time
        canvas = MakeCanvas("Canvas");
        system = Add<EventSystem>(Make("Events"));
        pointer = PointerEventData::Create(system);
        handler = Add<TapHandler>(Make("Game"));
    }
    void TearDown() override
    {
        handler = nullptr;
        pointer = nullptr;
        system = nullptr;
        canvas = nullptr;
        UILibraryTest::TearDown();
    }
    template <class T>
    Ref<T> Control(const char* name)
    {
        Ref<ObjectApiTests::GameObject> go = MakeRect(name, canvas->get_gameObject());
        RectOf(go)->set_sizeDelta(Vector2(100, 100));
        ReravUveruv::As<ReravUveruv::Transform>(go->get_transform().Get())->set_localPosition(ReravUveruv::Vector3::zero());
        Add<ReravUveruv::UI::Image>(go);
        return Add<T>(go);
    }
    // A toggle with a check graphic of its own, reporting "<name>:on" / "<name>:off" to the log.
    Ref<Toggle> MakeToggle(const char* name, const Ref<ToggleGroup>& group = nullptr, bool on = false)
    {
        Ref<Toggle> toggle = Control<Toggle>(name);
        Ref<ObjectApiTests::GameObject> check = MakeRect((std::string(name) + "Check").c_str(), toggle->get_gameObject());
        toggle->graphic = Add<ReravUveruv::UI::Image>(check);
        toggle->set_isOn(on);
        toggle->set_group(group);
        toggle->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From(
            [toggle = toggle.Get()](bool value) { ElementLog().push_back(ToggleLogEntry(Ref<Toggle>(toggle), value)); }));
        return toggle;
    }
    PointerEventData* Click(PointerEventData::InputButton button = PointerEventData::InputButton::Left)
    {
        pointer->button = button;
        return pointer.Get();
    }
    static float CheckAlpha(const Ref<Toggle>& toggle) { return toggle->graphic->get_canvasRenderer()->GetAlpha(); }

    Ref<ReravUveruv::Canvas> canvas;
    Ref<EventSystem> system;
    Ref<PointerEventData> pointer;
    Ref<TapHandler> handler;
};
} // namespace

TEST_F(ButtonToggleTest, ButtonsPressOnlyWhenActiveInteractableAndTheLeftButton)
{
    Ref<Button> button = Control<Button>("Button");
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::Bind<&TapHandler::OnTap>(handler));
    EXPECT_EQ(FormerFieldName(ScriptRuntime::ClassOf<Button>(), "m_OnClick"), "onClick");

    button->Press();
    button->OnPointerClick(Click());
    button->OnSubmit(pointer.Get());
    EXPECT_EQ(handler->taps, 3);

    struct Case
    {
        const char* name;
        std::function<void(Button&)> breakIt, mendIt;
    };
    const Case cases[] = {
        {"right button", [](Button&) {}, [](Button&) {}},
        {"not interactable", [](Button& b) { b.set_interactable(false); }, [](Button& b) { b.set_interactable(true); }},
        {"disabled", [](Button& b) { b.set_enabled(false); }, [](Button& b) { b.set_enabled(true); }},
        {"inactive object", [](Button& b) { b.get_gameObject()->SetActive(false); },
         [](Button& b) { b.get_gameObject()->SetActive(true); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        handler->taps = 0;
        c.breakIt(*button);
        if (std::string(c.name) == "right button")
            button->OnPointerClick(Click(PointerEventData::InputButton::Right));
        else
        {
            button->Press();
            button->OnPointerClick(Click());
            button->OnSubmit(pointer.Get());
        }
        EXPECT_EQ(handler->taps, 0);
        c.mendIt(*button);
    }
}

TEST_F(ButtonToggleTest, ASubmitShowsPressedForOneFadeOfRealTime)
{
    Ref<StateButton> button = Control<StateButton>("Button");
    loop->time->SetTimeScale(0); // the fade counts real time
    button->shown.clear();
    button->OnSubmit(pointer.Get());
    EXPECT_EQ(button->shown, (std::vector<std::string>{"2"}));
    loop->Frames(3); // 0.02 s each, the submit's own frame counted: 0.08 s of 0.1
    EXPECT_EQ(button->shown, (std::vector<std::string>{"2"}));
    loop->Frames(3); // five steps of 0.02 add up to just under 0.1: one more
    EXPECT_EQ(button->shown, (std::vector<std::string>{"2", "0"})) << "back to the current state";

    ReravUveruv::UI::ColorBlock instant = button->get_colors();
    instant.set_fadeDuration(0);
    button->set_colors(instant);
    button->shown.clear();
    button->OnSubmit(pointer.Get());
    EXPECT_EQ(button->shown, (std::vector<std::string>{"2", "0"})) << "within the same submit";

    // A listener that turns the button off: the pressed look is not shown.
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([b = button.Get()] { b->set_interactable(false); }));
    button->shown.clear();
    button->OnSubmit(pointer.Get());
    EXPECT_EQ(button->shown, (std::vector<std::string>{"3"})) << "only the disabled look of the setter";
}

TEST_F(ButtonToggleTest, AThrowingListenerIsLoggedAndTheButtonKeepsWorking)
{
    Ref<Button> button = Control<Button>("Button");
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::Bind<&TapHandler::OnTap>(handler));
    int after = 0;
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([&after] { ++after; }));
    handler->throwNext = true;
    ExecuteEvents::Execute(button->get_gameObject(), Click(), ExecuteEvents::get_pointerClickHandler());
    EXPECT_EQ(handler->taps, 1);
    EXPECT_EQ(after, 0) << "the throw ends that invocation";
    ASSERT_EQ(RecordingLogHandler::Entries().size(), 1u);
    EXPECT_EQ(RecordingLogHandler::Entries()[0].message, "the handler failed");

    ExecuteEvents::Execute(button->get_gameObject(), Click(), ExecuteEvents::get_pointerClickHandler());
    EXPECT_EQ(handler->taps, 2);
    EXPECT_EQ(after, 1);
}

TEST_F(ButtonToggleTest, ToggleDefaultsTooltipAndOlderNames)
{
    Ref<Toggle> toggle = Control<Toggle>("Toggle");
    EXPECT_EQ(toggle->toggleTransition, Toggle::ToggleTransition::Fade);
    EXPECT_FALSE(toggle->get_isOn());
    EXPECT_EQ(FormerFieldName(ScriptRuntime::ClassOf<Toggle>(), "m_IsOn"), "m_IsActive");
    std::string tooltip;
    for (const ScriptingField* field : ScriptRuntime::ClassOf<Toggle>()->fields)
        if (field->name == "m_IsOn")
            for (const auto& attribute : field->attributes)
                if (attribute.klass == ScriptRuntime::ClassOf<ReravUveruv::TooltipAttribute>())
                    tooltip = static_cast<ReravUveruv::TooltipAttribute*>(attribute.make())->tooltip.ToUTF8();
    EXPECT_EQ(tooltip, "Is the toggle currently on or off?");
}

TEST_F(ButtonToggleTest, AGroupKeepsOneToggleOn)
{
    struct Case
    {
        const char* name;
        bool allowSwitchOff;
        int clicked;
        std::vector<std::string> log;
        std::vector<bool> after;
    };
    const Case cases[] = {
        {"another one", false, 1, {"T0:off", "T1:on"}, {false, true, false}},
        {"the one on, no switch-off", false, 0, {"T0:on"}, {true, false, false}},
        {"the one on, switch-off", true, 0, {"T0:off"}, {false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<ToggleGroup> group = Add<ToggleGroup>(MakeRect("Group", canvas->get_gameObject()));
        group->set_allowSwitchOff(c.allowSwitchOff);
        const Ref<Toggle> toggles[] = {MakeToggle("T0", group, true), MakeToggle("T1", group), MakeToggle("T2", group)};
        ElementLog().clear();
        toggles[c.clicked]->OnPointerClick(Click());
        EXPECT_EQ(ElementLog(), c.log);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(toggles[i]->get_isOn(), c.after[size_t(i)]) << i;
        EXPECT_EQ(group->AnyTogglesOn(), c.after[0] || c.after[1]);
        for (const Ref<Toggle>& t : toggles)
            t->get_gameObject()->SetActive(false);
    }
}

TEST_F(ButtonToggleTest, GroupOperationsAndTheirEdges)
{
    Ref<ToggleGroup> group = Add<ToggleGroup>(MakeRect("Group", canvas->get_gameObject()));
    Ref<Toggle> first = MakeToggle("A", group, true);
    Ref<Toggle> second = MakeToggle("B", group);
    ElementLog().clear();

    first->set_isOn(true);
    EXPECT_TRUE(ElementLog().empty()) << "the same value raises nothing";

    ScriptRuntime::IEnumeratorRef active = group->ActiveToggles();
    second->set_isOn(true); // after the sequence was made: it is evaluated on enumeration
    ASSERT_TRUE(active->MoveNext());
    EXPECT_EQ(active->Current(), second.Get());
    EXPECT_FALSE(active->MoveNext());

    group->SetAllTogglesOff();
    EXPECT_FALSE(first->get_isOn());
    EXPECT_FALSE(second->get_isOn());
    EXPECT_FALSE(group->get_allowSwitchOff()) << "restored";

    // An on toggle moved into a group whose toggle is on turns that one off.
    Ref<ToggleGroup> other = Add<ToggleGroup>(MakeRect("Other", canvas->get_gameObject()));
    Ref<Toggle> resident = MakeToggle("R", other, true);
    Ref<Toggle> mover = MakeToggle("M", nullptr, true);
    ElementLog().clear();
    mover->set_group(other);
    EXPECT_FALSE(resident->get_isOn());
    EXPECT_TRUE(mover->get_isOn());
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"R:off"}));

    // A disabled toggle leaves its group's list and keeps its group.
    mover->set_enabled(false);
    EXPECT_EQ(mover->get_group().Get(), other.Get());
    EXPECT_EQ(other->GetRegisteredToggles().size(), 1u);
    const auto [type, message] = scripttest::Raised([&] { other->NotifyToggleOn(mover); });
    EXPECT_EQ(type, "System.ArgumentException");
    EXPECT_NE(message.find("M (ReravUveruv.UI.Toggle)"), std::string::npos) << message;
    EXPECT_NE(message.find("Other"), std::string::npos) << message;
}

TEST_F(ButtonToggleTest, TheCheckFadesInRealTimeOrSnaps)
{
    Ref<Toggle> toggle = MakeToggle("Toggle");
    EXPECT_EQ(CheckAlpha(toggle), 0.0f) << "shown at once on enable";
    loop->time->SetTimeScale(0);
    loop->Frame(); // its Start shows the value at once too
    toggle->set_isOn(true);
    loop->Frames(2);
    EXPECT_GT(CheckAlpha(toggle), 0.0f);
    EXPECT_LT(CheckAlpha(toggle), 1.0f) << "fading";
    loop->Frames(4);
    EXPECT_EQ(CheckAlpha(toggle), 1.0f);

    toggle->toggleTransition = Toggle::ToggleTransition::None;
    toggle->set_isOn(false);
    EXPECT_EQ(CheckAlpha(toggle), 0.0f) << "none snaps";
    // An animation that shows the check: the toggle keeps its value and shows it again.
    ElementLog().clear();
    toggle->graphic->get_canvasRenderer()->SetAlpha(1);
    toggle->OnDidApplyAnimationProperties();
    EXPECT_FALSE(toggle->get_isOn());
    EXPECT_EQ(CheckAlpha(toggle), 0.0f);
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"Toggle:off"}));

    toggle->set_interactable(false);
    toggle->OnSubmit(pointer.Get());
    toggle->OnPointerClick(Click());
    EXPECT_FALSE(toggle->get_isOn()) << "a non-interactable toggle ignores clicks and submits";
}
} // namespace UILibraryTests
