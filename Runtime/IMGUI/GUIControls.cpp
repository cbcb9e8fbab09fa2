#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
bool Inside(const Rectf& rect, const Vector2f& p)
{
    return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
}

void Use(GUIState& state) { state.currentEvent->type = InputEvent::kUsed; }

// The press-and-release logic the button and the toggle share; true on a click.
bool HandleClick(GUIState& state, const Rectf& rect, int controlID, int type, bool& handled)
{
    InputEvent& event = *state.currentEvent;
    int& hot = state.eternalState->hotControl;
    handled = true;
    switch (type)
    {
        case InputEvent::kMouseDown:
            if (Inside(rect, event.mousePosition))
            {
                hot = controlID;
                Use(state);
            }
            return false;
        case InputEvent::kMouseUp:
            if (hot != controlID)
                return false;
            hot = 0;
            Use(state);
            if (!Inside(rect, event.mousePosition))
                return false;
            state.onGUIState.changed = 1;
            return true;
        case InputEvent::kMouseDrag:
            if (hot == controlID)
                Use(state);
            return false;
        case InputEvent::kKeyDown:
            if (event.character != 32 || state.multiFrameState.keyboardControl != controlID)
                return false;
            Use(state);
            state.onGUIState.changed = 1;
            return true;
        default:
            handled = false;
            return false;
    }
}
}

namespace IMGUI
{
void GUILabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    if (state.currentEvent->type == InputEvent::kRepaint)
        style.Draw(state, rect, content, false, false, false, false);
    const Vector2f mouse = state.currentEvent->mousePosition;
    if (content.tooltip.length > 0 && Inside(rect, mouse) && Inside(state.clipState.GetVisibleRect(), mouse))
        GUIStyle::SetMouseTooltip(state, content.tooltip, rect);
}

bool GUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style, int controlID)
{
    const int type = GetEventTypeForControl(state, *state.currentEvent, controlID);
    bool handled = false;
    const bool clicked = HandleClick(state, rect, controlID, type, handled);
    if (!handled && type == InputEvent::kRepaint)
        style.Draw(state, rect, content, controlID, false);
    return clicked;
}

bool GUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    return GUIButton(state, rect, content, style, state.GetControlID(kButtonHint, kGUIFocusPassiveNever, rect));
}

bool GUIToggle(GUIState& state, const Rectf& rect, bool value, const GUIContent& content, const GUIStyle& style,
               int controlID)
{
    const int type = GetEventTypeForControl(state, *state.currentEvent, controlID);
    bool handled = false;
    if (HandleClick(state, rect, controlID, type, handled))
        return !value;
    if (!handled && type == InputEvent::kRepaint)
        style.Draw(state, rect, content, controlID, value);
    return value;
}
}
