#pragma once
// The native content a script GUIContent converts into for one native call, and the internal calls
// of the native label, button and toggle, which take the native style by pointer.

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"

#include <cstdint>

struct GUIContent;

// Fills content from a script GUIContent: text and tooltip borrow the script strings (valid while
// the script object lives), the image is its texture's instance ID (0 when it is no texture). A null
// script object logs "GUIContent is null. Use GUIContent.none." and leaves content empty.
void ZamoGUIContentToNative(ScriptingObject* scriptContent, GUIContent& content);
// The same into the one shared temporary content, valid until the next conversion.
GUIContent& ZamoGUIContentToTempNative(ScriptingObject* scriptContent);

namespace ReravUveruv
{
// The colours and the enabled flag of the current GUI state.
void GUI_CUSTOM_INTERNAL_get_color(Color& value);
void GUI_CUSTOM_INTERNAL_set_color(Color& value);
void GUI_CUSTOM_INTERNAL_set_contentColor(Color& value);
uint8_t GUI_Get_Custom_PropEnabled();
// Tooltips are kept by the GUI state itself; the script's own copy needs nothing here.
void GUI_CUSTOM_Internal_SetTooltip(ScriptingString* tooltip);
// The GUI's shared materials, wrapped (null when their shader is missing).
ScriptingObject* GUI_Get_Custom_PropBlendMaterial();
ScriptingObject* GUI_Get_Custom_PropBlitMaterial();
// The player always pages scroll bars.
uint8_t GUI_Get_Custom_PropUsePageScrollbars();
// There is no editor window to repaint in the player.
void GUI_CUSTOM_InternalRepaintEditorWindow();

// A null style raises the null-reference exception ("GetRef").
void GUI_CUSTOM_INTERNAL_CALL_DoLabel(ReravUveruv::Rect& position, ScriptingObject* content, void* style);
uint8_t GUI_CUSTOM_INTERNAL_CALL_DoButton(ReravUveruv::Rect& position, ScriptingObject* content, void* style);
uint8_t GUI_CUSTOM_INTERNAL_CALL_DoToggle(ReravUveruv::Rect& position, int32_t controlID, uint8_t value,
                                          ScriptingObject* content, void* style);

// The windows keep the function, style and skin as script objects until the end of the event pass.
void GUI_CUSTOM_INTERNAL_CALL_DoWindow(int32_t id, ReravUveruv::Rect& clientRect, ScriptingObject* func,
                                       ScriptingObject* title, ScriptingObject* style, ScriptingObject* skin,
                                       uint8_t forceRectOnLayout, ReravUveruv::Rect& value);
void GUI_CUSTOM_INTERNAL_CALL_DoModalWindow(int32_t id, ReravUveruv::Rect& clientRect, ScriptingObject* func,
                                            ScriptingObject* content, ScriptingObject* style, ScriptingObject* skin,
                                            ReravUveruv::Rect& value);
void GUI_CUSTOM_INTERNAL_CALL_DragWindow(ReravUveruv::Rect& position);
void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_GetWindowRect(int32_t windowID, ReravUveruv::Rect& value);
void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, ReravUveruv::Rect& r);
}
