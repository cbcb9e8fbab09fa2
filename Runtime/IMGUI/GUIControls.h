#pragma once
// The native label, button and toggle: each reads the current event through the control event
// filter, competes for the hot and keyboard control, and draws through its style on repaint.
// Main thread only.

#include "Runtime/Math/Rect.h"

class GUIState;
class GUIStyle;
struct GUIContent;

namespace IMGUI
{
// The hint of a button that takes its own control id.
constexpr int kButtonHint = 2001146706;

// Draws on repaint; the content's tooltip shows while the mouse is over it inside the visible clip.
// Takes no control id and never uses an event.
void GUILabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// True on a click: press and release inside, or Space with keyboard focus.
bool GUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style, int controlID);
bool GUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style);
// The new value: flipped by a click or Space with keyboard focus; the "on" states show while true.
bool GUIToggle(GUIState& state, const Rectf& rect, bool value, const GUIContent& content, const GUIStyle& style,
               int controlID);
}
