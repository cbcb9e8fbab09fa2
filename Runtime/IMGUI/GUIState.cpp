#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/IMGUI/GUIWindow.h"

#include <algorithm>

namespace
{
GUIState* gGUIState[kGUIDisplayCount] = {};
EternalGUIState* gEternalGUIState = nullptr;
int gDisplayIndexStack[kGUIDisplayStackCapacity];
int gStackPtr = -1;
MakeMasterEventCurrentFunction gMakeMasterEventCurrent = nullptr;

bool ValidDisplay(int display) { return display >= 0 && display < kGUIDisplayCount; }
}

// [SECTION] Id lists

void IDList::BeginOnGUI()
{
    position = 0;
    firstKeyboardControl = lastKeyboardControl = previousKeyboardControl = nextKeyboardControl = -1;
    hasKeyboardControl = false;
    tabSearchStage = kSearchingForKeyboardControl;
}

int IDList::CalculateNextFromHintList(GUIState& state, int hint, bool isKeyboard)
{
    for (size_t i = size_t(position); i < ids.size(); ++i)
    {
        if (ids[i].hint == hint)
        {
            position = int(i + 1);
            return ids[i].id;
        }
    }
    const int id = state.eternalState->nextUniqueID++;
    ids.push_back(ID{hint, id, isKeyboard, Rectf(-1, -1, -1, -1)});
    position = int(ids.size());
    return id;
}

int IDList::GetNext(GUIState& state, int hint, int focusType)
{
    const int type = state.currentEvent->type;
    if (type == InputEvent::kUsed)
        return -1;
    const bool isKeyboard = focusType > kGUIFocusPassive || (focusType & 1) != 0;
    const int id = CalculateNextFromHintList(state, hint, isKeyboard);
    if (type == InputEvent::kKeyDown && isKeyboard && state.onGUIState.enabled)
    {
        if (tabSearchStage == kMetKeyboardControl)
        {
            nextKeyboardControl = id;
            tabSearchStage = kMetControlAfterKeyboardControl;
        }
        else if (tabSearchStage == kSearchingForKeyboardControl)
        {
            if (firstKeyboardControl == -1)
                firstKeyboardControl = id;
            if (id == state.multiFrameState.keyboardControl)
            {
                tabSearchStage = kMetKeyboardControl;
                hasKeyboardControl = true;
            }
            else
                previousKeyboardControl = id;
        }
        lastKeyboardControl = id;
    }
    return id;
}

int IDList::GetNext(GUIState& state, int hint, int focusType, const Rectf& rect)
{
    const int id = GetNext(state, hint, focusType);
    const int type = state.currentEvent->type;
    const bool isKeyboard = focusType > kGUIFocusPassive || (focusType & 1) != 0;
    if (type != InputEvent::kLayout && type != InputEvent::kUsed && isKeyboard && position > 0)
        ids[size_t(position - 1)].rect = rect;
    return id;
}

// [SECTION] Named controls, tooltips, keyboard state

void NamedKeyControlList::AddNamedControl(const std::string& name, int id, int windowID)
{
    for (auto it = m_Controls.begin(); it != m_Controls.end(); ++it)
    {
        if (it->second.id == id)
        {
            m_Controls.erase(it);
            break;
        }
    }
    m_Controls[name] = NamedControl{id, windowID};
}

MultiFrameGUIState::MultiFrameGUIState() = default;
MultiFrameGUIState::~MultiFrameGUIState() = default;

void MultiFrameGUIState::AddNamedControl(const std::string& name, int id, const GUIWindow* window)
{
    if (!namedKeyControlList)
        namedKeyControlList = std::make_unique<NamedKeyControlList>();
    namedKeyControlList->AddNamedControl(name, id, window ? window->id : -1);
}

void OnGUIState::EndOnGUI()
{
    nameOfNextKeyboardControl.reset();
    mouseTooltip.reset();
    keyTooltip.reset();
}

void OnGUIState::SetMouseTooltip(const std::u16string* text)
{
    mouseTooltip = text ? std::make_unique<std::u16string>(*text) : nullptr;
}

void OnGUIState::SetKeyTooltip(const std::u16string* text)
{
    keyTooltip = text ? std::make_unique<std::u16string>(*text) : nullptr;
}

GUIKeyboardState::GUIKeyboardState() = default;
GUIKeyboardState::~GUIKeyboardState() = default;

void GUIKeyboardState::LoadIntoGUIState(GUIState& state)
{
    state.multiFrameState.keyboardControl = keyboardControl;
    state.onGUIState.showKeyboardFocus = showKeyboardFocus;
    state.multiFrameState.windows = std::move(windows);
    state.multiFrameState.namedKeyControlList = std::move(namedKeyControlList);
}

void GUIKeyboardState::SaveFromGUIState(GUIState& state)
{
    keyboardControl = state.multiFrameState.keyboardControl;
    showKeyboardFocus = state.onGUIState.showKeyboardFocus;
    windows = std::move(state.multiFrameState.windows);
    namedKeyControlList = std::move(state.multiFrameState.namedKeyControlList);
}

void GUIKeyboardState::EndFrame()
{
    if (windows)
        windows->ReleaseScriptingObjects();
}

// [SECTION] The display state

GUIState::~GUIState()
{
    if (ownsCurrentEvent)
        delete currentEvent;
}

void GUIState::SetEvent(const InputEvent& event)
{
    if (gMakeMasterEventCurrent)
        gMakeMasterEventCurrent(event.displayIndex);
    if (currentEvent && currentEvent != &event)
        *currentEvent = event;
}

void GUIState::Internal_SetManagedEvent(InputEvent* nativeEvent)
{
    if (nativeEvent == currentEvent)
        return;
    if (ownsCurrentEvent)
        delete currentEvent;
    ownsCurrentEvent = false;
    currentEvent = nativeEvent;
}

int GUIState::BeginOnGUI(ObjectGUIState& objectState)
{
    objectGUIState = &objectState;
    onGUIState.color = onGUIState.backgroundColor = onGUIState.contentColor = ColorRGBAf{1, 1, 1, 1};
    onGUIState.enabled = 1;
    onGUIState.changed = 0;
    onGUIState.depth = 1;
    objectState.idList.BeginOnGUI();
    return ++onGUIDepth;
}

void GUIState::EndOnGUI()
{
    onGUIState.EndOnGUI();
    objectGUIState = nullptr;
    --onGUIDepth;
}

int GUIState::AfterControlID(int id, int focusType)
{
    if (focusType == kGUIFocusPassive || !onGUIState.nameOfNextKeyboardControl)
        return id;
    const GUIWindowState* windowState = multiFrameState.windows.get();
    multiFrameState.AddNamedControl(*onGUIState.nameOfNextKeyboardControl, id,
                                    windowState ? windowState->currentWindow : nullptr);
    onGUIState.ClearNameOfNextKeyboardControl();
    return id;
}

int GUIState::GetControlID(int hint, int focusType)
{
    if (!objectGUIState)
        return eternalState->nextUniqueID++;
    return AfterControlID(objectGUIState->idList.GetNext(*this, hint, focusType), focusType);
}

int GUIState::GetControlID(int hint, int focusType, const Rectf& rect)
{
    if (!objectGUIState)
        return eternalState->nextUniqueID++;
    return AfterControlID(objectGUIState->idList.GetNext(*this, hint, focusType, rect), focusType);
}

int GUIState::GetNextKeyboardControlID(const std::vector<IDList*>& lists, bool forward) const
{
    const int n = int(lists.size());
    if (n == 0)
        return 0;
    int holder = -1;
    for (int i = 0; i < n; ++i)
    {
        if (lists[size_t(i)]->hasKeyboardControl)
        {
            holder = i;
            break;
        }
    }
    if (forward)
    {
        if (holder != -1 && lists[size_t(holder)]->nextKeyboardControl != -1)
            return lists[size_t(holder)]->nextKeyboardControl;
        const int start = holder == -1 ? 0 : (holder + 1) % n;
        for (int k = 0; k < n; ++k)
        {
            const IDList* list = lists[size_t((start + k) % n)];
            if (list->firstKeyboardControl != -1)
                return list->firstKeyboardControl;
        }
        return 0;
    }
    if (holder != -1 && lists[size_t(holder)]->previousKeyboardControl != -1)
        return lists[size_t(holder)]->previousKeyboardControl;
    // From the list before the holder back round to the holder itself, or from the last list down.
    const int start = holder == -1 ? n - 1 : (holder - 1 + n) % n;
    for (int k = 0; k < n; ++k)
    {
        const IDList* list = lists[size_t((start - k + n) % n)];
        if (list->lastKeyboardControl != -1)
            return list->lastKeyboardControl;
    }
    return 0;
}

// [SECTION] Process-wide state

EternalGUIState& GetEternalGUIState()
{
    if (!gEternalGUIState)
        gEternalGUIState = new EternalGUIState();
    return *gEternalGUIState;
}

void InitGUIState(int display)
{
    if (!ValidDisplay(display))
        return;
    CleanupGUIState(display);
    GUIState* state = new GUIState();
    state->eternalState = &GetEternalGUIState();
    state->currentEvent = new InputEvent();
    state->currentEvent->Init(display);
    state->ownsCurrentEvent = true;
    state->displayIndex = display;
    gGUIState[display] = state;
}

void CleanupGUIState(int display)
{
    if (!ValidDisplay(display))
        return;
    delete gGUIState[display];
    gGUIState[display] = nullptr;
}

void CleanupGlobalGUIState()
{
    delete gEternalGUIState;
    gEternalGUIState = nullptr;
    gStackPtr = -1;
}

GUIState* GetSpecificGUIState(int display) { return ValidDisplay(display) ? gGUIState[display] : nullptr; }

bool GUIStatePushDisplayIndex(int display)
{
    if (gStackPtr + 1 >= kGUIDisplayStackCapacity)
        return false;
    gDisplayIndexStack[++gStackPtr] = display;
    return true;
}

void GUIStatePopDisplayIndex()
{
    if (gStackPtr >= 0)
        --gStackPtr;
}

int GetGUIStateCurrentDisplayIndex() { return gStackPtr < 0 ? 0 : gDisplayIndexStack[gStackPtr]; }

GUIState& GetGUIState()
{
    int display = GetGUIStateCurrentDisplayIndex();
    if (!ValidDisplay(display))
        display = 0;
    // A caller before module start (a script reading GUI values in a test) gets a fresh state.
    if (!gGUIState[display])
        InitGUIState(display);
    return *gGUIState[display];
}

void ForgetManagedGUIEvent(const InputEvent* event)
{
    for (int display = 0; display < kGUIDisplayCount; ++display)
    {
        GUIState* state = gGUIState[display];
        if (state == nullptr || event == nullptr || state->currentEvent != event)
            continue;
        state->currentEvent = new InputEvent(*event);
        state->ownsCurrentEvent = true;
    }
}

void SetMakeMasterEventCurrentFunction(MakeMasterEventCurrentFunction function) { gMakeMasterEventCurrent = function; }

// [SECTION] Event-type filters

namespace IMGUI
{
int GetEventType(const GUIState& state, const InputEvent& event)
{
    const int t = event.type;
    if (!state.onGUIState.enabled)
        return t == InputEvent::kRepaint || t == InputEvent::kLayout || t == InputEvent::kUsed ? t : InputEvent::kIgnore;
    const bool pressLike = t == InputEvent::kMouseDown || t == InputEvent::kMouseUp || t == InputEvent::kDragUpdated ||
                           t == InputEvent::kDragPerform || t == InputEvent::kContextClick;
    if (state.clipState.insideClip || !pressLike)
        return t;
    return InputEvent::kIgnore;
}

int GetEventTypeForControl(const GUIState& state, const InputEvent& event, int id)
{
    const int hot = state.eternalState->hotControl;
    if (hot == 0)
        return GetEventType(state, event);
    const int t = event.type;
    const bool inside = state.clipState.insideClip != 0;
    if (t >= InputEvent::kMouseDown && t <= InputEvent::kMouseDrag)
        return state.onGUIState.enabled && (inside || id == hot) ? t : InputEvent::kIgnore;
    if (t >= InputEvent::kKeyDown && t <= InputEvent::kScrollWheel)
        return state.onGUIState.enabled && (inside || id == hot || id == state.multiFrameState.keyboardControl)
                   ? t
                   : InputEvent::kIgnore;
    return t;
}
}
