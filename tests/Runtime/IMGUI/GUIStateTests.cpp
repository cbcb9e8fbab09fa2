#include "Runtime/IMGUI/GUIState.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
enum
{
    kHintA = 100,
    kHintB = 200,
    kHintC = 300,
    kHintD = 400,
};

class GUIStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitGUIState(0);
        state = GetSpecificGUIState(0);
    }
    void TearDown() override
    {
        for (int display = 0; display < kGUIDisplayCount; ++display)
            CleanupGUIState(display);
        CleanupGlobalGUIState();
    }

    // One OnGUI call of `object` asking for `hints` (focus type 0) during an event of `type`.
    std::vector<int> Pass(ObjectGUIState& object, std::initializer_list<int> hints, int type = InputEvent::kRepaint)
    {
        state->currentEvent->type = type;
        state->BeginOnGUI(object);
        std::vector<int> ids;
        for (int hint : hints)
            ids.push_back(state->GetControlID(hint, kGUIFocusPassiveNever));
        state->EndOnGUI();
        return ids;
    }

    GUIState* state = nullptr;
};

TEST_F(GUIStateTest, ControlIdsRepeatAcrossPasses)
{
    ObjectGUIState object;
    const std::vector<int> first = Pass(object, {kHintA, kHintB, kHintA}, InputEvent::kLayout);
    EXPECT_EQ(first, Pass(object, {kHintA, kHintB, kHintA}, InputEvent::kMouseDown));
    EXPECT_EQ(3u, std::set<int>(first.begin(), first.end()).size());

    // A pass that skips the middle control keeps the third one's id.
    ObjectGUIState abc;
    const std::vector<int> ids = Pass(abc, {kHintA, kHintB, kHintC});
    EXPECT_EQ((std::vector<int>{ids[0], ids[2]}), Pass(abc, {kHintA, kHintC}));

    // Inserting D before B runs the scan past B and C: D, B and C get new ids, which then repeat.
    const std::vector<int> inserted = Pass(abc, {kHintA, kHintD, kHintB, kHintC});
    EXPECT_EQ(ids[0], inserted[0]);
    for (size_t i = 1; i < 4; ++i)
        EXPECT_GT(inserted[i], ids[2]) << i;
    EXPECT_EQ(inserted, Pass(abc, {kHintA, kHintD, kHintB, kHintC}));
    EXPECT_EQ(6u, abc.idList.ids.size()); // A, B, C, then D, B, C appended
}

TEST_F(GUIStateTest, UsedEventAndOutsideOnGUI)
{
    ObjectGUIState object;
    Pass(object, {kHintA});
    EXPECT_EQ((std::vector<int>{-1, -1}), Pass(object, {kHintA, kHintB}, InputEvent::kUsed));
    EXPECT_EQ(1u, object.idList.ids.size());

    // Outside OnGUI every call takes a fresh id from the shared counter.
    const int a = state->GetControlID(kHintA, kGUIFocusKeyboard);
    EXPECT_EQ(a + 1, state->GetControlID(kHintA, kGUIFocusKeyboard));
    EXPECT_EQ(a + 2, GetEternalGUIState().nextUniqueID);
}

TEST_F(GUIStateTest, FocusTypesAndNamedControls)
{
    ObjectGUIState object;
    state->currentEvent->type = InputEvent::kKeyDown;
    state->BeginOnGUI(object);
    const int never = state->GetControlID(kHintA, kGUIFocusPassiveNever);
    state->onGUIState.nameOfNextKeyboardControl = std::make_unique<std::string>("field");
    const int passive = state->GetControlID(kHintB, kGUIFocusPassive);
    EXPECT_EQ(nullptr, state->multiFrameState.namedKeyControlList) << "a passive id carries no name";
    const int keyboard = state->GetControlID(kHintC, kGUIFocusKeyboard, Rectf(1, 2, 3, 4));
    state->EndOnGUI();

    const IDList& list = object.idList;
    EXPECT_EQ(keyboard, list.firstKeyboardControl);
    EXPECT_EQ(keyboard, list.lastKeyboardControl);
    EXPECT_FALSE(list.ids[0].isKeyboard);
    EXPECT_FALSE(list.ids[1].isKeyboard);
    EXPECT_TRUE(list.ids[2].isKeyboard);
    EXPECT_EQ(Rectf(1, 2, 3, 4), list.ids[2].rect);
    EXPECT_NE(never, passive);

    ASSERT_NE(nullptr, state->multiFrameState.namedKeyControlList);
    const auto& named = state->multiFrameState.namedKeyControlList->GetControls();
    ASSERT_EQ(1u, named.count("field"));
    EXPECT_EQ(keyboard, named.at("field").id);
    EXPECT_EQ(-1, named.at("field").windowID);
    EXPECT_EQ(nullptr, state->onGUIState.nameOfNextKeyboardControl);

    // Renaming a control drops its old name.
    state->multiFrameState.AddNamedControl("other", keyboard, nullptr);
    EXPECT_EQ(0u, named.count("field"));
    EXPECT_EQ(keyboard, named.at("other").id);
}

TEST_F(GUIStateTest, KeyDownWalkFindsNeighboursOfKeyboardControl)
{
    ObjectGUIState object;
    std::vector<int> ids;
    state->currentEvent->type = InputEvent::kKeyDown;
    state->BeginOnGUI(object);
    for (int hint : {kHintA, kHintB, kHintC})
        ids.push_back(state->GetControlID(hint, kGUIFocusKeyboard));
    state->EndOnGUI();
    state->multiFrameState.keyboardControl = ids[1];
    state->BeginOnGUI(object);
    for (int hint : {kHintA, kHintB, kHintC})
        state->GetControlID(hint, kGUIFocusKeyboard);
    state->EndOnGUI();

    const IDList& list = object.idList;
    EXPECT_TRUE(list.hasKeyboardControl);
    EXPECT_EQ(ids[0], list.previousKeyboardControl);
    EXPECT_EQ(ids[2], list.nextKeyboardControl);
    EXPECT_EQ(IDList::kMetControlAfterKeyboardControl, list.tabSearchStage);

    // A disabled GUI takes no part in the walk.
    ObjectGUIState disabled;
    state->BeginOnGUI(disabled);
    state->onGUIState.enabled = 0;
    state->GetControlID(kHintA, kGUIFocusKeyboard);
    state->EndOnGUI();
    EXPECT_EQ(-1, disabled.idList.firstKeyboardControl);
}

TEST_F(GUIStateTest, EventTypeFilter)
{
    struct Case
    {
        int type;
        bool enabled;
        bool inside;
        int hot;
        int id; // -1: the plain filter, else the filter for this control
        int expected;
    };
    const int kKeyboardControl = 5;
    const Case cases[] = {
        // Presses outside the clip are ignored; other types pass.
        {InputEvent::kMouseDown, true, false, 0, -1, InputEvent::kIgnore},
        {InputEvent::kMouseUp, true, false, 0, -1, InputEvent::kIgnore},
        {InputEvent::kDragUpdated, true, false, 0, -1, InputEvent::kIgnore},
        {InputEvent::kDragPerform, true, false, 0, -1, InputEvent::kIgnore},
        {InputEvent::kContextClick, true, false, 0, -1, InputEvent::kIgnore},
        {InputEvent::kMouseDrag, true, false, 0, -1, InputEvent::kMouseDrag},
        {InputEvent::kKeyDown, true, false, 0, -1, InputEvent::kKeyDown},
        {17, true, false, 0, -1, 17},
        {InputEvent::kMouseDown, true, true, 0, -1, InputEvent::kMouseDown},
        // Disabled: only repaint, layout and used pass.
        {InputEvent::kRepaint, false, true, 0, -1, InputEvent::kRepaint},
        {InputEvent::kLayout, false, true, 0, -1, InputEvent::kLayout},
        {InputEvent::kUsed, false, true, 0, -1, InputEvent::kUsed},
        {InputEvent::kKeyDown, false, true, 0, -1, InputEvent::kIgnore},
        {InputEvent::kMouseDown, false, true, 0, -1, InputEvent::kIgnore},
        // With a hot control.
        {InputEvent::kRepaint, false, false, 9, 1, InputEvent::kRepaint},
        {InputEvent::kMouseDown, true, false, 9, 1, InputEvent::kIgnore},
        {InputEvent::kMouseDrag, true, false, 9, 9, InputEvent::kMouseDrag},
        {InputEvent::kMouseUp, false, true, 9, 9, InputEvent::kIgnore},
        {InputEvent::kKeyDown, true, false, 9, kKeyboardControl, InputEvent::kKeyDown},
        {InputEvent::kScrollWheel, true, false, 9, 1, InputEvent::kIgnore},
        {InputEvent::kContextClick, false, false, 9, 1, InputEvent::kContextClick},
        // Without one, the control filter is the plain one (a press outside a scroll area's view).
        {InputEvent::kMouseDown, true, false, 0, 1, InputEvent::kIgnore},
    };
    state->multiFrameState.keyboardControl = kKeyboardControl;
    for (const Case& c : cases)
    {
        InputEvent event;
        event.type = c.type;
        state->onGUIState.enabled = c.enabled;
        state->clipState.insideClip = c.inside ? ~0 : 0;
        GetEternalGUIState().hotControl = c.hot;
        const int got = c.id < 0 ? IMGUI::GetEventType(*state, event) : IMGUI::GetEventTypeForControl(*state, event, c.id);
        EXPECT_EQ(c.expected, got) << "type " << c.type << " enabled " << c.enabled << " inside " << c.inside << " hot "
                                   << c.hot << " id " << c.id;
    }
}

TEST(GUIStateTab, NextKeyboardControlAcrossLists)
{
    // Each list: first, last, previous, next keyboard control and whether it holds the focus.
    struct ListSetup
    {
        int first, last, previous, next;
        bool has;
    };
    struct Case
    {
        const char* what;
        std::vector<ListSetup> lists;
        bool forward;
        int expected;
    };
    const ListSetup none{-1, -1, -1, -1, false};
    const Case cases[] = {
        {"no focus goes to the first control of the first list that has one",
         {none, {3, 4, -1, -1, false}, {7, 8, -1, -1, false}}, true, 3},
        {"next inside the holder", {{1, 2, -1, 2, true}}, true, 2},
        {"last control of the last list wraps", {{1, 2, -1, -1, false}, none, {7, 8, 7, -1, true}}, true, 1},
        {"no focusable control anywhere", {none, none}, true, 0},
        {"no lists", {}, true, 0},
        {"previous inside the holder", {{1, 2, 1, -1, true}}, false, 1},
        {"shift-tab from the first control goes to the list before",
         {{1, 2, -1, -1, false}, {3, 4, -1, 4, true}}, false, 2},
        {"shift-tab wraps backwards to the last list", {{1, 2, -1, 2, true}, none, {7, 8, -1, -1, false}}, false, 8},
        {"shift-tab without focus starts at the last list", {{1, 2, -1, -1, false}, none}, false, 2},
        {"shift-tab comes round to the holder itself", {{1, 2, -1, 2, true}, none}, false, 2},
        {"shift-tab with nothing focusable", {none}, false, 0},
    };
    GUIState state;
    for (const Case& c : cases)
    {
        std::vector<IDList> lists(c.lists.size());
        std::vector<IDList*> pointers;
        for (size_t i = 0; i < lists.size(); ++i)
        {
            lists[i].firstKeyboardControl = c.lists[i].first;
            lists[i].lastKeyboardControl = c.lists[i].last;
            lists[i].previousKeyboardControl = c.lists[i].previous;
            lists[i].nextKeyboardControl = c.lists[i].next;
            lists[i].hasKeyboardControl = c.lists[i].has;
            pointers.push_back(&lists[i]);
        }
        state.multiFrameState.keyboardControl = 99;
        state.CycleKeyboardFocus(pointers, c.forward);
        EXPECT_EQ(c.expected, state.multiFrameState.keyboardControl) << c.what;
    }
}

TEST_F(GUIStateTest, KeyboardStateTravelsBetweenEvents)
{
    GUIKeyboardState keyboard;
    keyboard.keyboardControl = 12;
    keyboard.showKeyboardFocus = 0;
    keyboard.namedKeyControlList = std::make_unique<NamedKeyControlList>();
    NamedKeyControlList* names = keyboard.namedKeyControlList.get();

    keyboard.LoadIntoGUIState(*state);
    EXPECT_EQ(12, state->multiFrameState.keyboardControl);
    EXPECT_EQ(0, state->onGUIState.showKeyboardFocus);
    EXPECT_EQ(names, state->multiFrameState.namedKeyControlList.get());
    EXPECT_EQ(nullptr, keyboard.namedKeyControlList);

    state->multiFrameState.keyboardControl = 13;
    keyboard.SaveFromGUIState(*state);
    EXPECT_EQ(13, keyboard.keyboardControl);
    EXPECT_EQ(names, keyboard.namedKeyControlList.get());
    EXPECT_EQ(nullptr, state->multiFrameState.namedKeyControlList);
}

TEST_F(GUIStateTest, OnGUIBracketResetsPerCallState)
{
    ObjectGUIState object;
    state->onGUIState.enabled = 0;
    state->onGUIState.changed = 1;
    state->onGUIState.color = ColorRGBAf{0, 0, 0, 1};
    EXPECT_EQ(1, state->BeginOnGUI(object));
    EXPECT_EQ(1, state->onGUIState.enabled);
    EXPECT_EQ(0, state->onGUIState.changed);
    EXPECT_EQ(1, state->onGUIState.depth);
    EXPECT_EQ(1.0f, state->onGUIState.color.r);
    const std::u16string tip = u"tip";
    state->onGUIState.SetMouseTooltip(&tip);
    state->onGUIState.nameOfNextKeyboardControl = std::make_unique<std::string>("dropped");
    state->EndOnGUI();
    EXPECT_EQ(0, state->onGUIDepth);
    EXPECT_EQ(nullptr, state->objectGUIState);
    EXPECT_EQ(nullptr, state->onGUIState.mouseTooltip);
    EXPECT_EQ(nullptr, state->onGUIState.nameOfNextKeyboardControl);
}

TEST_F(GUIStateTest, DisplaysAndTheirStack)
{
    EXPECT_EQ(InputEvent::kIgnore, state->currentEvent->type);
    EXPECT_EQ(0, GetGUIStateCurrentDisplayIndex());
    EXPECT_EQ(nullptr, GetSpecificGUIState(8));
    EXPECT_EQ(nullptr, GetSpecificGUIState(-1));
    InitGUIState(8); // ignored

    InitGUIState(3);
    EXPECT_EQ(3, GetSpecificGUIState(3)->currentEvent->displayIndex);
    EXPECT_EQ(&GetEternalGUIState(), GetSpecificGUIState(3)->eternalState);
    ASSERT_TRUE(GUIStatePushDisplayIndex(3));
    EXPECT_EQ(GetSpecificGUIState(3), &GetGUIState());
    GUIStatePopDisplayIndex();
    EXPECT_EQ(state, &GetGUIState());

    for (int i = 0; i < kGUIDisplayStackCapacity; ++i)
        ASSERT_TRUE(GUIStatePushDisplayIndex(i % kGUIDisplayCount)) << i;
    EXPECT_FALSE(GUIStatePushDisplayIndex(1));
    EXPECT_EQ((kGUIDisplayStackCapacity - 1) % kGUIDisplayCount, GetGUIStateCurrentDisplayIndex());

    // A managed event replaces the owned one.
    InputEvent managed;
    state->Internal_SetManagedEvent(&managed);
    EXPECT_EQ(&managed, state->currentEvent);
    EXPECT_FALSE(state->ownsCurrentEvent);

    // Clean-up resets the counter and the stack for the next start.
    GetEternalGUIState().nextUniqueID = 50;
    TearDown();
    EXPECT_EQ(0, GetGUIStateCurrentDisplayIndex());
    EXPECT_EQ(1, GetEternalGUIState().nextUniqueID);
    SetUp();
}
}
