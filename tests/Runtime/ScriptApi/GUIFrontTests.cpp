// The script GUI services through the registry: RectOffset's distances and sums, Event filled from
// the GUI event queue in order, and the copy buffer.
#include "Runtime/Interfaces/IInputManager.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/RectOffset.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "tests/Shared/ScriptExceptionCapture.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(97, e->get_keyCode());
    EXPECT_EQ(u'a', e->get_character());
    EXPECT_EQ(EventModifiers::Control, e->get_modifiers());
    EXPECT_TRUE(e->get_commandName().IsNull());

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
    EXPECT_EQ("", GUIUtility::get_systemCopyBuffer().ToUTF8());
    GUIUtility::set_systemCopyBuffer(String("gr\xC3\xBC\xC3\x9F" "e"));
    EXPECT_EQ("gr\xC3\xBC\xC3\x9F" "e", GUIUtility::get_systemCopyBuffer().ToUTF8());
    GUIUtility::set_systemCopyBuffer(String());
    EXPECT_FALSE(GUIUtility::get_systemCopyBuffer().IsNull());
    EXPECT_EQ(0, GUIUtility::get_systemCopyBuffer().Length());
}
