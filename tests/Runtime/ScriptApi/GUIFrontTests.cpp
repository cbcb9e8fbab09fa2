// The script GUI services through the registry: RectOffset's distances and sums, Event filled from
// the GUI event queue in order and read through the GUI state, key strings, comparison and text of
// events, the master event, the engine's copy buffer, the hot control and the changed flag.
#include "PlatformDependent/CommonApple/PlayerServices.h"
#include "Runtime/Export/IMGUI/GUIEventInternalCalls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/Export/IMGUI/RectOffsetInternalCalls.h"
#include "Runtime/ScriptApi/RectOffset.h"
#include "tests/Shared/ScriptExceptionCapture.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "tests/Shared/ScriptExceptionCapture.h"

#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

#include <string>

void RegisterAllInternalCalls();

using namespace ReravUveruv;

namespace
{
class GUIFrontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterScriptApiClasses();
        RegisterAllInternalCalls();
        GetGUIEventManager().ClearEvents();
    }
    void TearDown() override
    {
        GetGUIEventManager().ClearEvents();
        GUIUtility::set_systemCopyBuffer(String(""));
        SetMakeMasterEventCurrentFunction(nullptr);
        CleanupGlobalGUIState();
        ScriptRuntime::SafePoint();
        EXPECT_EQ(ScriptRuntime::ResetForTests(), 0);
    }
    static InputEvent Key(int type, unsigned short keycode, unsigned short character, int modifiers)
    {
        InputEvent e;
        e.type = type;
        e.keycode = keycode;
        e.character = character;
        e.modifiers = modifiers;
        return e;
    }
    static InputEvent Mouse(int type, float x, float y, int modifiers = 0)
    {
        InputEvent e;
        e.type = type;
        e.mousePosition = Vector2f(x, y);
        e.modifiers = modifiers;
        return e;
    }
    static Ref<Event> Popped(const InputEvent& queued)
    {
        GetGUIEventManager().QueueEvent(queued);
        Ref<Event> e = ScriptRuntime::New<Event>();
        EXPECT_TRUE(Event::PopEvent(e));
        return e;
    }
};
} // namespace

TEST_F(GUIFrontTest, ARectOffsetStartsAtZeroAndSumsItsEdges)
{
    Ref<RectOffset> offset = ScriptRuntime::New<RectOffset>();
    EXPECT_EQ(0, offset->get_left());
    EXPECT_EQ(0, offset->get_bottom());
    EXPECT_EQ(0, offset->get_horizontal());
    offset->set_left(3);
    offset->set_right(-7);
    offset->set_top(10);
    offset->set_bottom(5);
    EXPECT_EQ(3, offset->get_left());
    EXPECT_EQ(-7, offset->get_right());
    EXPECT_EQ(-4, offset->get_horizontal());
    EXPECT_EQ(15, offset->get_vertical());
}

TEST_F(GUIFrontTest, ARectOffsetGrowsAndShrinksARectangleUnclampedAndARemovedOneRaises)
{
    Ref<RectOffset> offset = ScriptRuntime::New<RectOffset>();
    offset->set_left(2);
    offset->set_right(3);
    offset->set_top(4);
    offset->set_bottom(5);
    const Rect grown = offset->Add(Rect(10, 10, 100, 50));
    EXPECT_EQ(grown, Rect(8, 6, 105, 59));
    EXPECT_EQ(offset->Remove(grown), Rect(10, 10, 100, 50));
    EXPECT_EQ(offset->Remove(Rect(0, 0, 1, 1)), Rect(2, 4, -4, -8)) << "a negative size is allowed";

    ReravUveruv::RectOffset_CUSTOM_Cleanup(offset.Get()); // what the finaliser does
    const auto raised = scripttest::Raised([&] { offset->Add(Rect(0, 0, 1, 1)); });
    EXPECT_EQ(raised.first, "System.NullReferenceException");
    EXPECT_EQ(raised.second, "GetRef");
}

TEST_F(GUIFrontTest, PopEventTakesTheQueuedEventsInOrderThenLeavesTheEventAlone)
{
    GetGUIEventManager().QueueEvent(Key(4, 97, 'a', 2));
    InputEvent command = Key(14, 0, 0, 0);
    command.SetCommandName("Copy");
    GetGUIEventManager().QueueEvent(command);

    Ref<Event> e = ScriptRuntime::New<Event>();
    EXPECT_EQ(EventType::Ignore, e->get_type()) << "a new event";
    ASSERT_TRUE(Event::PopEvent(e));
    EXPECT_EQ(EventType::KeyDown, e->get_rawType());
    EXPECT_EQ(EventType::KeyDown, e->get_type());
    EXPECT_EQ(KeyCode::A, e->get_keyCode());
    EXPECT_EQ(u'a', e->get_character());
    EXPECT_EQ(EventModifiers::Control, e->get_modifiers());
    EXPECT_EQ("", e->get_commandName().ToUTF8()) << "no command reads empty";

    ASSERT_TRUE(Event::PopEvent(e));
    EXPECT_EQ(EventType::ExecuteCommand, e->get_type());
    EXPECT_EQ("Copy", e->get_commandName().ToUTF8());
    EXPECT_EQ(0, e->get_character());

    EXPECT_FALSE(Event::PopEvent(e)) << "the queue is empty";
    EXPECT_EQ(EventType::ExecuteCommand, e->get_type()) << "unchanged";
    EXPECT_EQ("System.NullReferenceException", scripttest::Raised([] { Event::PopEvent(nullptr); }).first);
}

TEST_F(GUIFrontTest, TheCopyBufferKeepsTheLastTextAndNullEmptiesIt)
{
    SetCopyBuffer("");
    EXPECT_EQ("", GUIUtility::get_systemCopyBuffer().ToUTF8());
    GUIUtility::set_systemCopyBuffer(String("gr\xC3\xBC\xC3\x9F" "e"));
    EXPECT_EQ("gr\xC3\xBC\xC3\x9F" "e", GUIUtility::get_systemCopyBuffer().ToUTF8());
    GUIUtility::set_systemCopyBuffer(String());
    EXPECT_FALSE(GUIUtility::get_systemCopyBuffer().IsNull());
    EXPECT_EQ(0, GUIUtility::get_systemCopyBuffer().Length());
}

TEST_F(GUIFrontTest, EveryEventUtilityAndChangedCallResolvesByName)
{
#define KORVO_RESOLVES(Id, className, methodName, parameters, thunk) \
    EXPECT_NE(nullptr, scripting_resolve_internal_call(KORVO_ICALL_SIGNATURE(Id))) << KORVO_ICALL_SIGNATURE(Id);
    KORVO_ICALLS_GUI_EVENT(KORVO_RESOLVES)
#undef KORVO_RESOLVES
    for (const char* name : {"ReravUveruv.Event::Init(System.Int32)", "ReravUveruv.Event::InitCopy(ReravUveruv.Event)",
                             "ReravUveruv.Event::Internal_GetMousePosition(ReravUveruv.Vector2&)",
                             "ReravUveruv.Event::set_keyCode(ReravUveruv.KeyCode)",
                             "ReravUveruv.Event::Internal_SetNativeEvent(System.IntPtr)",
                             "ReravUveruv.GUIUtility::Internal_GetHotControl()", "ReravUveruv.GUI::get_changed()"})
        EXPECT_NE(nullptr, scripting_resolve_internal_call(name)) << name;
}

TEST_F(GUIFrontTest, ANewEventReadsEmptyTheSettersStoreAndACopyIsItsOwn)
{
    Ref<Event> e = Event::Create(3);
    EXPECT_EQ(EventType::Ignore, e->get_rawType());
    EXPECT_EQ("", e->get_commandName().ToUTF8());
    EXPECT_EQ(KeyCode::None, e->get_keyCode());
    EXPECT_EQ(0.0f, e->get_mousePosition().x);
    EXPECT_EQ(0.0f, e->get_delta().y);
    EXPECT_EQ(0, e->get_clickCount());

    e->set_keyCode(KeyCode(0x12345));
    EXPECT_EQ(0x2345, int32_t(e->get_keyCode())) << "stored as 16 bits";
    e->set_modifiers(EventModifiers(int32_t(EventModifiers::Shift) | int32_t(EventModifiers::Alt)));
    EXPECT_TRUE(e->get_shift());
    EXPECT_TRUE(e->get_alt());
    e->set_character(u'z');
    e->set_type(EventType::KeyDown);
    EXPECT_TRUE(e->get_isKey());
    EXPECT_FALSE(e->get_isMouse());

    Ref<Event> copy = Event::Create(e);
    e->Use();
    EXPECT_EQ(EventType::Used, e->get_rawType());
    EXPECT_EQ(EventType::KeyDown, copy->get_rawType()) << "the copy has its own engine event";
    EXPECT_EQ(u'z', copy->get_character());

    Ref<Event> command = Popped([] {
        InputEvent queued = Key(13, 0, 0, 0);
        queued.SetCommandName("Paste");
        return queued;
    }());
    EXPECT_EQ("Paste", Event::Create(command)->get_commandName().ToUTF8()) << "the command name is copied";

    EXPECT_EQ("System.ArgumentException", scripttest::Raised([] { Event::Create(Ref<Event>()); }).first);
    Ref<Event> empty = ScriptRuntime::New<Event>();
    const void* cleanup = scripting_resolve_internal_call(KORVO_ICALL_SIGNATURE(ReravUveruv_Event_Cleanup));
    reinterpret_cast<void (*)(ScriptingObject*)>(const_cast<void*>(cleanup))(empty.Get());
    EXPECT_EQ("System.NullReferenceException", scripttest::Raised([&] { empty->get_rawType(); }).first)
        << "an event without its engine event";
    EXPECT_EQ("System.NullReferenceException", scripttest::Raised([&] { Event::Create(empty); }).first);
}

TEST_F(GUIFrontTest, KeyStringsGiveKeyDownEvents)
{
    struct Case
    {
        const char* key;
        int32_t keyCode;
        int32_t modifiers;
        uint16_t character;
    };
    const Case cases[] = {
        {"#a", 97, 1, 0},           {"a", 97, 0, 'a'},         {"A", 97, 0, 'a'},          {"&x", 120, 4, 0},
        {"[0]", 256, 0, '0'},       {"[9]", 265, 0, '9'},      {"^[5]", 261, 2, '5'},      {"[.]", 266, 0, '.'},
        {"[/]", 267, 0, '/'},       {"[-]", 269, 0, '-'},      {"[+]", 270, 0, '+'},       {"[=]", 272, 0, '='},
        {"[equals]", 272, 0, '='},  {"[enter]", 271, 0, 10},   {"up", 273, 0x40, 0},       {"down", 274, 0x40, 0},
        {"left", 276, 0x40, 0},     {"right", 275, 0x40, 0},   {"Insert", 277, 0x40, 0},   {"home", 278, 0x40, 0},
        {"end", 279, 0x40, 0},      {"pgdown", 281, 0x40, 0},  {"page up", 280, 0x40, 0},  {"pgup", 280, 0x40, 0},
        {"page down", 281, 0x40, 0}, {"backspace", 8, 0x40, 0}, {"delete", 127, 0x40, 0},  {"tab", 9, 0, 0},
        {"f1", 282, 0x40, 0},       {"%F15", 296, 0x48, 0},    {"escape", 27, 0, 0},       {"return", 13, 0, 10},
        {"#^&%space", 32, 15, 32},  {"LeftShift", 304, 0, 0},  {"%keypad7", 263, 8, 0},    {"joystick3button7", 397, 0, 0},
    };
    for (const Case& c : cases)
    {
        Ref<Event> e = Event::KeyboardEvent(String(c.key));
        EXPECT_EQ(EventType::KeyDown, e->get_rawType()) << c.key;
        EXPECT_EQ(c.keyCode, int32_t(e->get_keyCode())) << c.key;
        EXPECT_EQ(c.modifiers, int32_t(e->get_modifiers())) << c.key;
        EXPECT_EQ(c.character, e->get_character()) << c.key;
    }
}

TEST_F(GUIFrontTest, KeyStringsWithoutAKeyRaiseTheArgumentException)
{
    for (const char* key : {"", "#", "#^", "f16", "nosuchkey", "[10]", "page  up", "up\xC3\xBC"})
    {
        const auto raised = scripttest::Raised([&] { Event::KeyboardEvent(String(key)); });
        EXPECT_EQ("System.ArgumentException", raised.first) << key;
    }
    EXPECT_EQ("System.ArgumentException", scripttest::Raised([] { Event::KeyboardEvent(String()); }).first);
    EXPECT_EQ(0xFC, Event::KeyboardEvent(String("\xC3\xBC"))->get_character()) << "one character is its own key";
}

TEST_F(GUIFrontTest, EventsCompareByTypeModifiersAndKeyOrPosition)
{
    Ref<Event> dragA = Popped(Mouse(3, 10.0f, 20.0f));
    Ref<Event> dragB = Popped(Mouse(3, 10.00001f, 20.0f));
    Ref<Event> dragFar = Popped(Mouse(3, 10.1f, 20.0f));
    EXPECT_TRUE(dragA->Equals(dragB)) << "0.00001 apart";
    EXPECT_FALSE(dragA->Equals(dragFar));
    EXPECT_TRUE(dragA->Equals(dragA));
    EXPECT_FALSE(dragA->Equals(nullptr));
    EXPECT_FALSE(dragA->Equals(ScriptRuntime::New<RectOffset>())) << "another runtime type";

    Ref<Event> keyA = Popped(Key(4, 97, 'a', 0));
    Ref<Event> keyB = Popped(Key(4, 97, 'A', 0x20));
    EXPECT_TRUE(keyA->Equals(keyB)) << "same key code; caps lock aside";
    EXPECT_FALSE(keyA->Equals(Popped(Key(4, 97, 'a', 1)))) << "shift differs";
    EXPECT_FALSE(keyA->Equals(Popped(Key(5, 97, 'a', 0)))) << "key up";
    EXPECT_FALSE(Popped(Mouse(7, 0, 0))->Equals(Popped(Mouse(7, 0, 0)))) << "repaints are never equal";

    EXPECT_EQ(97 * 37 | 2, Popped(Key(4, 97, 'a', 2))->GetHashCode());
    EXPECT_EQ(37, Popped(Mouse(7, 5, 5))->GetHashCode());
    EXPECT_EQ(dragA->GetHashCode(), Popped(Mouse(3, 10.0f, 20.0f))->GetHashCode());
}

TEST_F(GUIFrontTest, EventsDescribeThemselvesByKind)
{
    EXPECT_EQ("Event:KeyDown   Character:\\97   Modifiers:0   KeyCode:A", Popped(Key(4, 97, 'a', 0))->ToString().ToUTF8());
    EXPECT_EQ("Event:KeyUp   Modifiers:64   KeyCode:UpArrow", Popped(Key(5, 273, 0, 64))->ToString().ToUTF8());
    EXPECT_EQ("Event:MouseDrag   Position:(1.5, 2.0)   Modifiers:1", Popped(Mouse(3, 1.5f, 2.0f, 1))->ToString().ToUTF8());
    InputEvent command = Key(14, 0, 0, 0);
    command.SetCommandName("Copy");
    EXPECT_EQ("Event:ExecuteCommand  \"Copy\"", Popped(command)->ToString().ToUTF8());
    EXPECT_EQ("Event:Repaint", Popped(Mouse(7, 0, 0))->ToString().ToUTF8());
}

TEST_F(GUIFrontTest, TheMasterEventIsCurrentAndTheGUIStateWorksOnIt)
{
    InitGUIState(0);
    InitGUIState(2);
    // The hook is installed with the internal calls.
    EXPECT_TRUE(Event::get_current().IsNull()) << "before the GUI sent anything";

    GetGUIState().SetEvent(Key(4, 97, 'a', 0));
    Ref<Event> current = Event::get_current();
    ASSERT_FALSE(current.IsNull());
    EXPECT_EQ(current->m_Ptr, GetGUIState().currentEvent);
    EXPECT_FALSE(GetGUIState().ownsCurrentEvent);
    EXPECT_EQ(KeyCode::A, current->get_keyCode());

    // A mouse down outside the visible clip reads as ignore through the current event.
    GetGUIState().clipState.insideClip = 0;
    GetGUIState().SetEvent(Mouse(0, 5, 5));
    EXPECT_EQ(current.Get(), Event::get_current().Get()) << "one master event";
    EXPECT_EQ(EventType::MouseDown, current->get_rawType());
    EXPECT_EQ(EventType::Ignore, current->get_type());
    EXPECT_FALSE(current->get_isMouse());

    // Another display's state takes the same record.
    InputEvent onTwo = Key(4, 98, 'b', 0);
    onTwo.displayIndex = 2;
    GetSpecificGUIState(2)->SetEvent(onTwo);
    EXPECT_EQ(current->m_Ptr, GetSpecificGUIState(2)->currentEvent);
    EXPECT_EQ(KeyCode(98), current->get_keyCode());

    // Freeing the master event gives the states events of their own.
    ScriptRuntime::SafePoint();
    current = nullptr;
    EXPECT_EQ(ScriptRuntime::ResetForTests(), 0);
    EXPECT_TRUE(GetGUIState().ownsCurrentEvent);
    EXPECT_EQ(98, GetSpecificGUIState(2)->currentEvent->keycode);
    RegisterScriptApiClasses();
    RegisterAllInternalCalls();
}

TEST_F(GUIFrontTest, HotControlChangedAndTheCopyBufferAreTheEnginesState)
{
    GUIUtility::set_hotControl(42);
    EXPECT_EQ(42, GetEternalGUIState().hotControl);
    GetEternalGUIState().hotControl = 7;
    EXPECT_EQ(7, GUIUtility::get_hotControl());

    GUI::set_changed(true);
    EXPECT_EQ(1, GetGUIState().onGUIState.changed);
    GetGUIState().onGUIState.changed = 0;
    EXPECT_FALSE(GUI::get_changed());

    GUIUtility::set_systemCopyBuffer(String("from a script"));
    EXPECT_EQ("from a script", GetCopyBuffer());
    SetCopyBuffer("from the engine");
    EXPECT_EQ("from the engine", GUIUtility::get_systemCopyBuffer().ToUTF8());
    GUIUtility::set_hotControl(0);
}

namespace
{
class TargetedGUI : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(TargetedGUI, ScriptingObject)
public:
    void OnGUI() {}
};
class UntargetedGUI : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(UntargetedGUI, ScriptingObject)
public:
    void OnGUI() {}
};
class DerivedExit : public ExitGUIException
{
    KORVO_SCRIPT_CLASS(DerivedExit, ExitGUIException)
};

ScriptingObject* DisplayTwo()
{
    auto* attribute = static_cast<GUITargetAttribute*>(scripting_object_new(ScriptRuntime::ClassOf<GUITargetAttribute>()));
    attribute->displayMask = 2;
    return attribute;
}

void RegisterGUIFrontGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TargetedGUI>("GUIFront", "TargetedGUI")
        .Method<&TargetedGUI::OnGUI>("OnGUI")
        .MethodAttribute<GUITargetAttribute>(&DisplayTwo);
    image.Class<UntargetedGUI>("GUIFront", "UntargetedGUI").Method<&UntargetedGUI::OnGUI>("OnGUI");
    image.Class<DerivedExit>("GUIFront", "DerivedExit");
}
} // namespace

TEST_F(GUIFrontTest, TheBracketKeepsTheOwnerClearsChangedAndTakesOnlyTheExitException)
{
    EXPECT_NE(nullptr, scripting_resolve_internal_call("ReravUveruv.GUIUtility::Internal_ExitGUI()"));
    GUI::set_changed(true);
    GUIUtility::BeginGUI(0, 55, 1);
    EXPECT_FALSE(GUI::get_changed());
    EXPECT_EQ(55, GUIUtility::GetCallingOwnerID());
    EXPECT_EQ(0, GUIUtility::GetSkinMode());
    GUIUtility::EndGUI(0);

    if (!ScriptRuntime::FindImage("GUIFrontGame.dll"))
        ScriptRuntime::RegisterImage("GUIFrontGame.dll", &RegisterGUIFrontGameClasses);
    EXPECT_FALSE(GUIUtility::EndGUIFromException(Ref<ScriptingException>()));
    EXPECT_TRUE(GUIUtility::EndGUIFromException(ExitGUIException::New()));
    EXPECT_TRUE(GUIUtility::EndGUIFromException(KorvoException::New(String("wrapped"), ExitGUIException::New())));
    EXPECT_FALSE(GUIUtility::EndGUIFromException(KorvoException::New(String("other"))));
    Ref<DerivedExit> derived(static_cast<DerivedExit*>(ScriptRuntime::AllocateObject(ScriptRuntime::ClassOf<DerivedExit>())));
    EXPECT_FALSE(GUIUtility::EndGUIFromException(derived)) << "a derived type is not the exit";
}

TEST_F(GUIFrontTest, TheDisplayMaskOfAnOnGUIComesFromItsTargetAttribute)
{
    if (!ScriptRuntime::FindImage("GUIFrontGame.dll"))
        ScriptRuntime::RegisterImage("GUIFrontGame.dll", &RegisterGUIFrontGameClasses);
    EXPECT_EQ(2, GUITargetAttribute::GetGUITargetAttrValue(ReravUveruv::SystemTypeOf<TargetedGUI>(), String("OnGUI")));
    EXPECT_EQ(-1, GUITargetAttribute::GetGUITargetAttrValue(ReravUveruv::SystemTypeOf<UntargetedGUI>(), String("OnGUI")));
    EXPECT_EQ(-1, GUITargetAttribute::GetGUITargetAttrValue(ReravUveruv::SystemTypeOf<TargetedGUI>(), String("Update")));
    EXPECT_EQ(-1, GUITargetAttribute::GetGUITargetAttrValue(Ref<ScriptRuntime::TypeObject>(), String("OnGUI")));
}

namespace
{
class SliderMemory : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(SliderMemory, ScriptingObject)
public:
    int32_t dragged;
    void Init() { dragged = 7; }
};
class ScrollMemory : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ScrollMemory, ScriptingObject)
};
void RegisterGUIStateClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<SliderMemory>("GUIFront", "SliderMemory").Constructor<&SliderMemory::Init>();
    image.Class<ScrollMemory>("GUIFront", "ScrollMemory");
}
} // namespace

TEST_F(GUIFrontTest, TheTemporaryContentIsSharedAndEndGUIClearsIt)
{
    Ref<GUIContent> first = GUIContent::Temp(String("a"));
    first->set_tooltip(String("tip"));
    Ref<GUIContent> second = GUIContent::Temp(String("b"));
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ("b", second->get_text().ToUTF8());
    EXPECT_EQ("", second->get_tooltip().ToUTF8()) << "the next Temp clears the tooltip";

    GUIUtility::EndGUI(0);
    EXPECT_TRUE(second->get_text().IsNull()) << "cleared at the end of the GUI call";
    EXPECT_EQ("", GUIContent::get_none()->get_text().ToUTF8());
    EXPECT_EQ(GUIContent::get_none().Get(), GUIContent::get_none().Get());

    Ref<GUIContent> made = ScriptRuntime::New<GUIContent>();
    EXPECT_EQ("", made->get_text().ToUTF8());
    made->set_text(String("label"));
    EXPECT_EQ("label", GUIContent::Create(made)->get_text().ToUTF8());
    EXPECT_EQ("System.NullReferenceException", scripttest::Raised([] { GUIContent::Create(Ref<GUIContent>()); }).first);
}

TEST_F(GUIFrontTest, AStateObjectOfAnotherTypeReplacesTheOneKeptForTheId)
{
    if (!ScriptRuntime::FindImage("GUIStateGame.dll"))
        ScriptRuntime::RegisterImage("GUIStateGame.dll", &RegisterGUIStateClasses);
    Ref<ScriptingObject> slider = GUIStateObjects::GetStateObject(SystemTypeOf<SliderMemory>(), 12);
    ASSERT_TRUE(slider);
    EXPECT_EQ(7, static_cast<SliderMemory*>(slider.Get())->dragged) << "made by its constructor";
    EXPECT_EQ(slider.Get(), GUIStateObjects::GetStateObject(SystemTypeOf<SliderMemory>(), 12).Get());
    Ref<ScriptingObject> scroll = GUIStateObjects::GetStateObject(SystemTypeOf<ScrollMemory>(), 12);
    EXPECT_EQ(ScriptRuntime::ClassOf<ScrollMemory>(), scroll->GetScriptingClass());
    EXPECT_NE(slider.Get(), GUIStateObjects::GetStateObject(SystemTypeOf<SliderMemory>(), 12).Get());
    EXPECT_NE(GUIStateObjects::GetStateObject(SystemTypeOf<ScrollMemory>(), 13).Get(), scroll.Get());
}

TEST_F(GUIFrontTest, UtilityCallsReachTheGUIStateOfTheCurrentOnGUI)
{
    InitGUIState(0);
    GUIState& state = GetGUIState();
    state.SetEvent(Mouse(InputEvent::kRepaint, 5, 5));
    EXPECT_EQ(scripttest::Raised([] { GUIUtility::CheckOnGUI(); }).first, "System.ArgumentException")
        << "outside OnGUI";

    ObjectGUIState object;
    state.BeginOnGUI(object);
    GUIUtility::CheckOnGUI();
    const int first = GUIUtility::GetControlID(7, FocusType::Keyboard);
    const int second = GUIUtility::GetControlID(FocusType::Passive);
    const int third = GUIUtility::GetControlID(7, FocusType::Native, Rect(0, 0, 10, 10));
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    state.EndOnGUI();
    state.BeginOnGUI(object);
    EXPECT_EQ(GUIUtility::GetControlID(7, FocusType::Keyboard), first) << "the next pass repeats the ids";
    state.EndOnGUI();

    GUIUtility::set_keyboardControl(first);
    EXPECT_EQ(state.multiFrameState.keyboardControl, first);
    EXPECT_EQ(GUIUtility::get_keyboardControl(), first);
    GUIUtility::set_mouseUsed(true);
    EXPECT_EQ(state.mouseUsed, 1);
    EXPECT_TRUE(GUIUtility::get_mouseUsed());
    state.BeginFrame(2.0f);
    EXPECT_EQ(GUIUtility::get_pixelsPerPoint(), 2.0f);
    CleanupGUIState(0);
}

namespace
{
// The registered thunk of a row, called as the script runtime would.
template <typename Fn>
Fn Thunk(const char* signature)
{
    const void* thunk = scripting_resolve_internal_call(signature);
    EXPECT_NE(nullptr, thunk) << signature;
    return reinterpret_cast<Fn>(const_cast<void*>(thunk));
}
} // namespace

TEST_F(GUIFrontTest, TheColoursAndTheEnabledFlagAreTheCurrentGUIStates)
{
    InitGUIState(0);
    OnGUIState& onGUI = GetGUIState().onGUIState;
    auto getColor = Thunk<void (*)(Color&)>(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_get_color));
    auto setColor = Thunk<void (*)(Color&)>(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_set_color));
    auto setContent = Thunk<void (*)(Color&)>(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_INTERNAL_set_contentColor));
    auto enabled = Thunk<uint8_t (*)()>(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_get_enabled));

    const Color cases[] = {{0.25f, 0.5f, 0.75f, 1.0f}, {0, 0, 0, 0}, {-1.0f, 2.0f, 1e30f, 0.5f}};
    for (Color in : cases)
    {
        setColor(in);
        Color out;
        getColor(out);
        EXPECT_EQ(in.r, out.r);
        EXPECT_EQ(in.g, out.g);
        EXPECT_EQ(in.b, out.b);
        EXPECT_EQ(in.a, out.a);
        Color content(in.a, in.b, in.g, in.r);
        setContent(content);
        EXPECT_EQ(onGUI.contentColor.r, in.a);
        EXPECT_EQ(onGUI.contentColor.a, in.r);
        EXPECT_EQ(onGUI.color.g, in.g) << "the content colour is its own";
    }
    for (const auto& [stored, expected] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{7, 1}})
    {
        onGUI.enabled = stored;
        EXPECT_EQ(enabled(), expected) << stored;
    }
    CleanupGUIState(0);
}

TEST_F(GUIFrontTest, TheCallsWithoutAnEffectLeaveTheGUIStateAsItWas)
{
    InitGUIState(0);
    GUIState& state = GetGUIState();
    state.onGUIState.changed = 1;
    state.onGUIState.color = ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f);
    state.multiFrameState.keyboardControl = 9;
    auto tooltip = Thunk<void (*)(ScriptingString*)>(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_Internal_SetTooltip));
    tooltip(String("a tip").Get());
    tooltip(nullptr);
    Thunk<void (*)()>(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_InternalRepaintEditorWindow))();
    Thunk<void (*)()>(KORVO_ICALL_SIGNATURE(ReravUveruv_GUIUtility_Internal_ExitGUI))();
    EXPECT_EQ(state.onGUIState.changed, 1);
    EXPECT_EQ(state.onGUIState.color.b, 0.3f);
    EXPECT_EQ(state.multiFrameState.keyboardControl, 9);
    EXPECT_EQ(state.onGUIState.mouseTooltip, nullptr);
    EXPECT_EQ(state.onGUIState.keyTooltip, nullptr);
    EXPECT_EQ(Thunk<uint8_t (*)()>(KORVO_ICALL_SIGNATURE(ReravUveruv_GUI_get_usePageScrollbars))(), 1);
    CleanupGUIState(0);
}

TEST_F(GUIFrontTest, TheTypeIsFilteredByTheStateOfTheEventsDisplay)
{
    InitGUIState(0);
    GUIState& state = GetGUIState();
    Ref<Event> e = Event::Create(0);
    ScriptingObject* self = e.Get();
    Event_Set_Custom_PropType(self, InputEvent::kKeyDown);
    state.onGUIState.enabled = 0;
    EXPECT_EQ(Event_Get_Custom_PropType(self), InputEvent::kIgnore) << "disabled GUI hides keys";
    EXPECT_EQ(Event_Get_Custom_PropRawType(self), InputEvent::kKeyDown);
    state.onGUIState.enabled = 1;
    EXPECT_EQ(Event_Get_Custom_PropType(self), InputEvent::kKeyDown);

    Event_Set_Custom_PropType(self, InputEvent::kMouseDown);
    state.clipState.insideClip = 0;
    state.eternalState->hotControl = 5;
    EXPECT_EQ(Event_CUSTOM_GetTypeForControl(self, 5), InputEvent::kMouseDown) << "the hot control";
    EXPECT_EQ(Event_CUSTOM_GetTypeForControl(self, 6), InputEvent::kIgnore);
    state.eternalState->hotControl = 0;
    CleanupGUIState(0);
}

TEST_F(GUIFrontTest, AReleasedOrMissingEventRaisesGetRefFromEveryCallButCleanup)
{
    Ref<Event> released = Event::Create(0);
    Event_CUSTOM_Cleanup(released.Get());
    Event_CUSTOM_Cleanup(released.Get());
    Event_CUSTOM_Cleanup(nullptr);
    EXPECT_EQ(released->m_Ptr, nullptr) << "two cleanups and a null self are harmless";

    Ref<Event> target = ScriptRuntime::New<Event>();
    Event_CUSTOM_Cleanup(target.Get()); // as a copy-constructed script object starts
    EXPECT_EQ(scripttest::Raised([&] { Event_CUSTOM_InitCopy(target.Get(), nullptr); }).second, "GetRef");
    EXPECT_EQ(scripttest::Raised([&] { Event_CUSTOM_InitCopy(target.Get(), released.Get()); }).second, "GetRef");
    EXPECT_EQ(target->m_Ptr, nullptr) << "a failed copy leaves no event behind";

    Vector2 v;
    const std::pair<const char*, void (*)(ScriptingObject*, Vector2&)> calls[] = {
        {"rawType", [](ScriptingObject* s, Vector2&) { Event_Get_Custom_PropRawType(s); }},
        {"type", [](ScriptingObject* s, Vector2&) { Event_Get_Custom_PropType(s); }},
        {"set_type", [](ScriptingObject* s, Vector2&) { Event_Set_Custom_PropType(s, 0); }},
        {"GetTypeForControl", [](ScriptingObject* s, Vector2&) { Event_CUSTOM_GetTypeForControl(s, 1); }},
        {"mousePosition", [](ScriptingObject* s, Vector2& out) { Event_CUSTOM_Internal_GetMousePosition(s, out); }},
        {"delta", [](ScriptingObject* s, Vector2& out) { Event_CUSTOM_Internal_GetMouseDelta(s, out); }},
        {"modifiers", [](ScriptingObject* s, Vector2&) { Event_Set_Custom_PropModifiers(s, 1); }},
        {"clickCount", [](ScriptingObject* s, Vector2&) { Event_Get_Custom_PropClickCount(s); }},
        {"character", [](ScriptingObject* s, Vector2&) { Event_Set_Custom_PropCharacter(s, u'a'); }},
        {"commandName", [](ScriptingObject* s, Vector2&) { Event_Get_Custom_PropCommandName(s); }},
        {"keyCode", [](ScriptingObject* s, Vector2&) { Event_Set_Custom_PropKeyCode(s, 0x10000); }},
        {"displayIndex", [](ScriptingObject* s, Vector2&) { Event_Set_Custom_PropDisplayIndex(s, 1); }},
        {"Use", [](ScriptingObject* s, Vector2&) { Event_CUSTOM_Use(s); }},
        {"PopEvent", [](ScriptingObject* s, Vector2&) { Event_CUSTOM_PopEvent(s); }},
    };
    GetGUIEventManager().QueueEvent(Mouse(InputEvent::kMouseDown, 1, 2));
    for (ScriptingObject* self : {static_cast<ScriptingObject*>(released.Get()), static_cast<ScriptingObject*>(nullptr)})
        for (const auto& entry : calls)
        {
            const auto raised = scripttest::Raised([&] { entry.second(self, v); });
            EXPECT_EQ(raised.first, "System.NullReferenceException") << entry.first;
            EXPECT_EQ(raised.second, "GetRef") << entry.first;
        }
    EXPECT_TRUE(Event::PopEvent(ScriptRuntime::New<Event>())) << "a refused pop leaves the queue";
    EXPECT_EQ(scripttest::Raised([] { Event_CUSTOM_Internal_SetNativeEvent(nullptr); }).second, "GetRef");
}
