#include "Runtime/Interfaces/IInputManager.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
InputEvent Event(int type, int display = 0, float x = 0)
{
    InputEvent e;
    e.Init(display);
    e.type = type;
    e.mousePosition.x = x;
    return e;
}

TEST(GUIEventManager, QueueRefusesNoneAndType16AndKeepsOrder)
{
    GUIEventManager queue;
    queue.QueueEvent(Event(InputEvent::kIgnore));
    queue.QueueEvent(Event(16));
    EXPECT_EQ(queue.GetEventCount(), 0);
    InputEvent out = Event(InputEvent::kMouseMove, 5, 7);
    EXPECT_FALSE(queue.PopEvent(out));
    EXPECT_EQ(out.displayIndex, 5) << "an empty pop leaves the event unchanged";

    for (int i = 0; i < 200; ++i)
        queue.QueueEvent(Event(i % 4, 0, (float)i));
    EXPECT_EQ(queue.GetEventCount(), 200) << "the queue has no limit";
    ASSERT_TRUE(queue.PopEvent(out));
    EXPECT_EQ(out.mousePosition.x, 0.0f);
    EXPECT_EQ(queue.GetEventAtIndex(0).mousePosition.x, 1.0f);
    queue.ClearEvents();
    EXPECT_EQ(queue.GetEventCount(), 0);

    // The queued copy owns its command name.
    InputEvent named = Event(InputEvent::kMouseDown);
    named.SetCommandName("Copy");
    queue.QueueEvent(named);
    named.SetCommandName("Paste");
    EXPECT_STREQ(queue.GetEventAtIndex(0).commandName, "Copy");
}

TEST(GUIEventManager, RemoveAtAndLastEventForDisplay)
{
    GUIEventManager queue;
    for (int i = 0; i < 3; ++i)
        queue.QueueEvent(Event(InputEvent::kMouseDown, 0, (float)i));
    queue.RemoveEventAtIndex(1);
    ASSERT_EQ(queue.GetEventCount(), 2);
    EXPECT_EQ(queue.GetEventAtIndex(0).mousePosition.x, 0.0f);
    EXPECT_EQ(queue.GetEventAtIndex(1).mousePosition.x, 2.0f);
    queue.RemoveEventAtIndex(5); // outside the queue: nothing
    EXPECT_EQ(queue.GetEventCount(), 2);
    EXPECT_EQ(queue.GetLastEventForDisplay(1), nullptr);

    queue.ClearEvents();
    const int displays[] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i)
        queue.QueueEvent(Event(InputEvent::kMouseMove, displays[i], (float)i));
    InputEvent* last = queue.GetLastEventForDisplay(1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last, &queue.GetEventAtIndex(3));
    EXPECT_EQ(queue.GetLastEventForDisplay(0), &queue.GetEventAtIndex(2));
    EXPECT_EQ(queue.GetLastEventForDisplay(2), nullptr);
}

TEST(GUIEventManager, InputEventFieldOrder)
{
    const size_t offsets[] = {offsetof(InputEvent, type),      offsetof(InputEvent, mousePosition),
                              offsetof(InputEvent, delta),     offsetof(InputEvent, button),
                              offsetof(InputEvent, modifiers), offsetof(InputEvent, pressure),
                              offsetof(InputEvent, clickCount), offsetof(InputEvent, character),
                              offsetof(InputEvent, keycode),   offsetof(InputEvent, displayIndex),
                              offsetof(InputEvent, commandName)};
    for (size_t i = 1; i < std::size(offsets); ++i)
        EXPECT_LT(offsets[i - 1], offsets[i]) << i;
    InputEvent e;
    e.type = 3;
    e.displayIndex = 9;
    e.Init(2);
    EXPECT_EQ(e.type, InputEvent::kIgnore);
    EXPECT_EQ(e.displayIndex, 2);
}
}
