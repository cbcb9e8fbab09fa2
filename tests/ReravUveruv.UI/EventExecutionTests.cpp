// The event data and the dispatcher: which components of which objects receive an event, what a
// wrong event data or a throwing handler does, and the event trigger's forwarding.

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/EventTrigger.h"
#include "ReravUveruv.UI/EventSystem/ExecuteEvents.h"
#include "ReravUveruv.UI/EventSystem/InputModules.h"

#include "Runtime/ScriptApi/Attributes.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <gtest/gtest.h>

namespace UILibraryTests
{
namespace
{
using namespace ReravUveruv::EventSystems;
using ObjectApiTests::GameObject;

// Records "<label>:<event>" for the events it handles; runs `action` after recording.
class EventRecorder final : public UIBehaviour,
                            public IPointerClickHandler,
                            public IMoveHandler,
                            public IScrollHandler,
                            public ISelectHandler
{
    KORVO_SCRIPT_CLASS(EventRecorder, UIBehaviour)
public:
    std::string label;
    bool throws = false;
    std::function<void()> action;

    void OnPointerClick(PointerEventData*) override { Handle("Click"); }
    void OnMove(AxisEventData*) override { Handle("Move"); }
    void OnScroll(PointerEventData*) override { Handle("Scroll"); }
    void OnSelect(BaseEventData*) override { Handle("Select"); }

private:
    void Handle(const char* event)
    {
        ElementLog().push_back(label + ":" + event);
        if (action)
            action();
        if (throws)
            ScriptRuntime::ThrowCorlibException("InvalidOperationException", (label + " broke").c_str());
    }
};

// A behaviour that handles no event.
class Bystander final : public UIBehaviour
{
    KORVO_SCRIPT_CLASS(Bystander, UIBehaviour)
};

class EventExecutionTest : public UILibraryTest
{
protected:
    void SetUp() override
    {
        UILibraryTest::SetUp();
        if (!ScriptRuntime::FindImage("EventExecutionTests.dll"))
            ScriptRuntime::RegisterImage("EventExecutionTests.dll", [](ScriptRuntime::ImageBuilder& image) {
                image.Class<EventRecorder>("UITests", "EventRecorder")
                    .Implements<IPointerClickHandler>()
                    .Implements<IMoveHandler>()
                    .Implements<IScrollHandler>()
                    .Implements<ISelectHandler>();
                image.Class<Bystander>("UITests", "Bystander");
            });
        data = PointerEventData::Create(nullptr);
    }
    void TearDown() override
    {
        data = nullptr;
        UILibraryTest::TearDown();
    }
    Ref<EventRecorder> Recorder(const Ref<GameObject>& go, const char* label)
    {
        Ref<EventRecorder> recorder = Add<EventRecorder>(go);
        recorder->label = label;
        return recorder;
    }
    bool Click(const Ref<GameObject>& go)
    {
        return ExecuteEvents::Execute<IPointerClickHandler>(go, data.Get(), ExecuteEvents::get_pointerClickHandler());
    }
    Ref<PointerEventData> data;
};
} // namespace

TEST_F(EventExecutionTest, ExecuteReachesEveryEnabledHandlerInComponentOrder)
{
    Ref<GameObject> button = Make("Button");
    Recorder(button, "first");
    Ref<EventRecorder> second = Recorder(button, "second");
    EXPECT_TRUE(Click(button));
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"first:Click", "second:Click"}));

    // A throwing handler is logged; the next one still runs and the object counts as handling it.
    ElementLog().clear();
    button->GetComponent<EventRecorder>()->throws = true;
    EXPECT_TRUE(Click(button));
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"first:Click", "second:Click"}));
    ASSERT_EQ(RecordingLogHandler::Entries().size(), 1u);
    EXPECT_EQ(RecordingLogHandler::Entries()[0].type, ReravUveruv::LogType::Exception);
    EXPECT_EQ(RecordingLogHandler::Entries()[0].message, "first broke");

    // Only a disabled handler: nobody handles it.
    Ref<GameObject> lone = Make("Lone");
    Recorder(lone, "lone")->set_enabled(false);
    ElementLog().clear();
    EXPECT_FALSE(Click(lone));
    EXPECT_TRUE(ElementLog().empty());
}

TEST_F(EventExecutionTest, AHandlerThatDestroysItsObjectLeavesTheLaterHandlersUncalled)
{
    Ref<GameObject> pickup = Make("Pickup");
    Recorder(pickup, "first")->action = [&] { ReravUveruv::Object::DestroyImmediate(pickup); };
    Recorder(pickup, "second");
    EXPECT_TRUE(Click(pickup));
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"first:Click"}));
    EXPECT_TRUE(RecordingLogHandler::Entries().empty());
    EXPECT_TRUE(pickup == nullptr);
}

TEST_F(EventExecutionTest, AnObjectWithManyComponentsIsWalkedInComponentOrder)
{
    // More components than fit the dispatcher's slots on the stack: handlers between behaviours that
    // handle nothing, a disabled handler, and one a handler beyond the first 32 destroys.
    Ref<GameObject> panel = Make("Panel");
    std::vector<std::string> expected;
    Ref<EventRecorder> destroyer, doomed;
    for (int i = 1; i <= 40; ++i)
    {
        if (i % 3 == 0)
        {
            Add<Bystander>(panel);
            continue;
        }
        Ref<EventRecorder> recorder = Recorder(panel, ("r" + std::to_string(i)).c_str());
        if (i == 7)
            recorder->set_enabled(false);
        else if (i == 38)
            doomed = recorder;
        else
            expected.push_back(recorder->label + ":Click");
        if (i == 35)
            destroyer = recorder;
    }
    destroyer->action = [&] { ReravUveruv::Object::DestroyImmediate(doomed); };
    EXPECT_TRUE(Click(panel));
    EXPECT_EQ(ElementLog(), expected);
    EXPECT_TRUE(doomed == nullptr);
    EXPECT_TRUE(RecordingLogHandler::Entries().empty());
}

TEST_F(EventExecutionTest, MissingDestroyedAndInactiveTargetsHandleNothing)
{
    Ref<GameObject> hidden = Make("Hidden", nullptr, false);
    Recorder(hidden, "hidden");
    Ref<GameObject> gone = Make("Gone");
    Recorder(gone, "gone");
    ReravUveruv::Object::DestroyImmediate(gone);
    EXPECT_FALSE(Click(nullptr));
    EXPECT_FALSE(Click(hidden));
    EXPECT_FALSE(Click(gone));
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(gone), nullptr);
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(gone, data.Get(), ExecuteEvents::get_pointerClickHandler()), nullptr);
    EXPECT_TRUE(ElementLog().empty());
}

TEST_F(EventExecutionTest, HierarchyWalksFindTheNearestHandler)
{
    Ref<GameObject> top = Make("Top");
    Recorder(top, "top");
    Ref<GameObject> grandparent = Make("Grandparent", top);
    Recorder(grandparent, "grandparent");
    Ref<GameObject> parent = Make("Parent", grandparent);
    Ref<GameObject> leaf = Make("Leaf", parent);

    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(leaf, data.Get(), ExecuteEvents::get_pointerClickHandler()).Get(),
              grandparent.Get());
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"grandparent:Click"}));
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(leaf).Get(), grandparent.Get());
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(top).Get(), top.Get());
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IMoveHandler>(parent).Get(), grandparent.Get());
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IDropHandler>(leaf), nullptr);
}

TEST_F(EventExecutionTest, AHandlerMayStartAnotherHierarchyWalk)
{
    Ref<GameObject> outer = Make("Outer");
    Recorder(outer, "outer");
    Ref<GameObject> scroller = Make("Scroller", outer);
    Ref<EventRecorder> nested = Recorder(scroller, "scroller");
    Ref<GameObject> leaf = Make("Leaf", scroller);
    Ref<GameObject> sideTop = Make("SideTop");
    Recorder(sideTop, "side");
    Ref<GameObject> side = Make("Side", Make("SideMiddle", sideTop));
    Ref<GameObject> innerResult;
    nested->action = [&] {
        innerResult = ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(side, data.Get(), ExecuteEvents::get_pointerClickHandler());
    };

    // The scroll walk from Leaf reaches Scroller, whose handler walks another tree for a click.
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IScrollHandler>(leaf, data.Get(), ExecuteEvents::get_scrollHandler()).Get(), scroller.Get());
    EXPECT_EQ(innerResult.Get(), sideTop.Get());
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"scroller:Scroll", "side:Click"}));

    // A walk after the nested one starts from its own root again.
    ElementLog().clear();
    EXPECT_EQ(ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(leaf, data.Get(), ExecuteEvents::get_pointerClickHandler()).Get(),
              scroller.Get());
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"scroller:Click", "side:Click"}));
}

TEST_F(EventExecutionTest, WrongEventDataIsAnArgumentErrorAndCallsNothing)
{
    Ref<GameObject> go = Make("Mover");
    Recorder(go, "mover");
    Ref<BaseEventData> plain = BaseEventData::Create(nullptr);
    EXPECT_TRUE(ExecuteEvents::Execute<IMoveHandler>(go, plain.Get(), ExecuteEvents::get_moveHandler()));
    EXPECT_TRUE(ExecuteEvents::Execute<IMoveHandler>(go, nullptr, ExecuteEvents::get_moveHandler()));
    EXPECT_TRUE(ElementLog().empty());
    ASSERT_EQ(RecordingLogHandler::Entries().size(), 2u);
    EXPECT_NE(RecordingLogHandler::Entries()[0].message.find("ReravUveruv.EventSystems.BaseEventData"), std::string::npos);
    EXPECT_NE(RecordingLogHandler::Entries()[0].message.find("ReravUveruv.EventSystems.AxisEventData"), std::string::npos);

    // Select passes the base data unchanged.
    EXPECT_TRUE(ExecuteEvents::Execute<ISelectHandler>(go, plain.Get(), ExecuteEvents::get_selectHandler()));
    EXPECT_EQ(ElementLog(), (std::vector<std::string>{"mover:Select"}));
}

TEST_F(EventExecutionTest, PointerDataKeepsThePreviousDistinctPressAndItsQueries)
{
    Ref<GameObject> a = Make("A");
    Ref<GameObject> b = Make("B");
    data->set_pointerPress(a);
    data->set_pointerPress(a);
    EXPECT_EQ(data->get_lastPress(), nullptr);
    data->set_pointerPress(b);
    data->set_pointerPress(nullptr);
    EXPECT_EQ(data->get_lastPress().Get(), b.Get());
    EXPECT_EQ(data->get_pointerPress(), nullptr);

    EXPECT_FALSE(data->IsPointerMoving());
    data->delta = ReravUveruv::Vector2(0.001f, 0);
    EXPECT_TRUE(data->IsPointerMoving());
    EXPECT_FALSE(data->IsScrolling());
    EXPECT_EQ(data->get_enterEventCamera(), nullptr);
    EXPECT_EQ(data->pointerId, -1);
    EXPECT_TRUE(data->useDragThreshold);

    data->Use();
    EXPECT_TRUE(data->get_used());
    data->Reset();
    EXPECT_FALSE(data->get_used());
    EXPECT_TRUE(data->IsPointerMoving()); // Reset clears only the used flag

    EXPECT_EQ(int(MoveDirection::Left), 0);
    EXPECT_EQ(int(MoveDirection::Down), 3);
    EXPECT_EQ(int(MoveDirection::None), 4);
    EXPECT_EQ(AxisEventData::Create(nullptr)->get_moveDir(), MoveDirection::None);
}

TEST_F(EventExecutionTest, EventTriggerRunsEveryEntryOfTheEventsType)
{
    Ref<GameObject> go = Make("Trigger");
    Ref<EventTrigger> trigger = Add<EventTrigger>(go);
    EXPECT_TRUE(Click(go)); // no entries: handles it, runs nothing
    trigger->set_triggers(nullptr);
    EXPECT_EQ(trigger->get_triggers()->Count(), 0);

    std::vector<std::string> ran;
    auto entry = [&](EventTriggerType type, std::string name) {
        Ref<EventTrigger::Entry> made = ScriptRuntime::New<EventTrigger::Entry>();
        EXPECT_EQ(made->eventType, EventTriggerType::PointerClick);
        made->eventType = type;
        made->triggerEvent->AddListener(
            ReravUveruv::KorvoAction<Ref<BaseEventData>>::From([&ran, name](Ref<BaseEventData>) { ran.push_back(name); }));
        trigger->get_triggers()->Add(made);
    };
    entry(EventTriggerType::PointerClick, "click 1");
    entry(EventTriggerType::Submit, "submit");
    entry(EventTriggerType::PointerClick, "click 2");
    EXPECT_TRUE(Click(go));
    EXPECT_EQ(ran, (std::vector<std::string>{"click 1", "click 2"}));
    ran.clear();
    EXPECT_TRUE(ExecuteEvents::Execute<ISubmitHandler>(go, data.Get(), ExecuteEvents::get_submitHandler()));
    EXPECT_EQ(ran, (std::vector<std::string>{"submit"}));

    const std::vector<std::pair<EventTriggerType, int>> values = {
        {EventTriggerType::PointerClick, 4}, {EventTriggerType::Drag, 5},    {EventTriggerType::InitializePotentialDrag, 12},
        {EventTriggerType::BeginDrag, 13},   {EventTriggerType::EndDrag, 14}, {EventTriggerType::Submit, 15},
        {EventTriggerType::Cancel, 16}};
    for (const auto& [type, value] : values)
        EXPECT_EQ(int(type), value);
}

TEST_F(EventExecutionTest, OlderFieldNamesLoad)
{
    struct Case
    {
        ScriptingClass* klass;
        const char* field;
        const char* former;
    };
    const Case cases[] = {
        {ScriptRuntime::ClassOf<EventTrigger>(), "m_Delegates", "delegates"},
        {ScriptRuntime::ClassOf<EventSystem>(), "m_FirstSelected", "m_Selected"},
        {ScriptRuntime::ClassOf<StandaloneInputModule>(), "m_ForceModuleActive", "m_AllowActivationOnMobileDevice"},
        {ScriptRuntime::ClassOf<TouchInputModule>(), "m_ForceModuleActive", "m_AllowActivationOnStandalone"},
    };
    ScriptingClass* formerly = ScriptRuntime::ClassOf<ReravUveruv::Serialization::FormerlySerializedAsAttribute>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.field);
        ScriptingField* field = scripting_class_get_field_from_name(c.klass, c.field);
        ASSERT_NE(field, nullptr);
        std::vector<std::string> former;
        for (const ScriptingAttribute& attribute : field->attributes)
            if (attribute.klass == formerly)
            {
                Ref<ScriptingObject> made(attribute.make());
                former.push_back(static_cast<ReravUveruv::Serialization::FormerlySerializedAsAttribute*>(made.Get())->oldName().ToUTF8());
            }
        EXPECT_EQ(former, std::vector<std::string>{c.former});
    }
}
} // namespace UILibraryTests
