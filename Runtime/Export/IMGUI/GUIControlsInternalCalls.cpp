#include "Runtime/Export/IMGUI/GUIControlsInternalCalls.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindow.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace
{
GUIContent s_TempGUIContent;

void Borrow(const ScriptRuntime::String& text, UTF16String& out)
{
    const std::u16string_view units = text.Units();
    out.BorrowString(reinterpret_cast<const UTF16Char*>(units.data()), int(units.size()));
}

ColorRGBAf ToNative(const ReravUveruv::Color& c) { return ColorRGBAf(c.r, c.g, c.b, c.a); }

Rectf ToRect(const ReravUveruv::Rect& r) { return Rectf(r.x(), r.y(), r.width(), r.height()); }

const GUIStyle& StyleOf(void* style)
{
    if (style == nullptr)
        Scripting::RaiseNullException("GetRef");
    return *static_cast<const GUIStyle*>(style);
}
}

void ZamoGUIContentToNative(ScriptingObject* scriptContent, GUIContent& content)
{
    content.text.BorrowString(nullptr, 0);
    content.tooltip.BorrowString(nullptr, 0);
    content.image = PPtr<Object>();
    if (scriptContent == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        return;
    }
    auto* script = static_cast<ReravUveruv::GUIContent*>(scriptContent);
    Borrow(script->m_Text, content.text);
    Borrow(script->m_Tooltip, content.tooltip);
    const int imageID = Scripting::GetInstanceIDFromScriptingWrapper(script->m_Image.Get());
    Object* image = Object::IDToPointer(imageID);
    content.image = PPtr<Object>(image != nullptr && image->Is<Texture>() ? image : nullptr);
}

GUIContent& ZamoGUIContentToTempNative(ScriptingObject* scriptContent)
{
    ZamoGUIContentToNative(scriptContent, s_TempGUIContent);
    return s_TempGUIContent;
}

namespace ReravUveruv
{
void GUI_CUSTOM_INTERNAL_get_color(Color& value)
{
    const ColorRGBAf& c = GetGUIState().onGUIState.color;
    value = Color(c.r, c.g, c.b, c.a);
}
void GUI_CUSTOM_INTERNAL_set_color(Color& value) { GetGUIState().onGUIState.color = ToNative(value); }
void GUI_CUSTOM_INTERNAL_set_contentColor(Color& value) { GetGUIState().onGUIState.contentColor = ToNative(value); }
uint8_t GUI_Get_Custom_PropEnabled() { return GetGUIState().onGUIState.enabled != 0 ? 1 : 0; }
void GUI_CUSTOM_Internal_SetTooltip(ScriptingString*) {}
ScriptingObject* GUI_Get_Custom_PropBlendMaterial() { return Scripting::ScriptingWrapperFor(::GUIStyle::GetGUIBlendMaterial()); }
ScriptingObject* GUI_Get_Custom_PropBlitMaterial() { return Scripting::ScriptingWrapperFor(::GUIStyle::GetGUIBlitMaterial()); }
uint8_t GUI_Get_Custom_PropUsePageScrollbars() { return 1; }
void GUI_CUSTOM_InternalRepaintEditorWindow() {}

void GUI_CUSTOM_INTERNAL_CALL_DoLabel(ReravUveruv::Rect& position, ScriptingObject* content, void* style)
{
    const ::GUIStyle& native = StyleOf(style);
    IMGUI::GUILabel(GetGUIState(), ToRect(position), ZamoGUIContentToTempNative(content), native);
}

uint8_t GUI_CUSTOM_INTERNAL_CALL_DoButton(ReravUveruv::Rect& position, ScriptingObject* content, void* style)
{
    const ::GUIStyle& native = StyleOf(style);
    return IMGUI::GUIButton(GetGUIState(), ToRect(position), ZamoGUIContentToTempNative(content), native) ? 1 : 0;
}

uint8_t GUI_CUSTOM_INTERNAL_CALL_DoToggle(ReravUveruv::Rect& position, int32_t controlID, uint8_t value,
                                          ScriptingObject* content, void* style)
{
    const ::GUIStyle& native = StyleOf(style);
    return IMGUI::GUIToggle(GetGUIState(), ToRect(position), value != 0, ZamoGUIContentToTempNative(content), native,
                            controlID)
               ? 1
               : 0;
}

void GUI_CUSTOM_INTERNAL_CALL_DoWindow(int32_t id, ReravUveruv::Rect& clientRect, ScriptingObject* func,
                                       ScriptingObject* title, ScriptingObject* style, ScriptingObject* skin,
                                       uint8_t forceRectOnLayout, ReravUveruv::Rect& value)
{
    const Rectf r = IMGUI::DoWindow(GetGUIState(), id, ToRect(clientRect), func, ZamoGUIContentToTempNative(title),
                                    style, skin, forceRectOnLayout != 0, false);
    value = ReravUveruv::Rect(r.x, r.y, r.width, r.height);
}

void GUI_CUSTOM_INTERNAL_CALL_DoModalWindow(int32_t id, ReravUveruv::Rect& clientRect, ScriptingObject* func,
                                            ScriptingObject* content, ScriptingObject* style, ScriptingObject* skin,
                                            ReravUveruv::Rect& value)
{
    const Rectf r = IMGUI::DoWindow(GetGUIState(), id, ToRect(clientRect), func, ZamoGUIContentToTempNative(content),
                                    style, skin, true, true);
    value = ReravUveruv::Rect(r.x, r.y, r.width, r.height);
}

void GUI_CUSTOM_INTERNAL_CALL_DragWindow(ReravUveruv::Rect& position) { IMGUI::DragWindow(GetGUIState(), ToRect(position)); }

void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_GetWindowRect(int32_t windowID, ReravUveruv::Rect& value)
{
    const Rectf r = IMGUI::GetWindowRect(GetGUIState(), windowID);
    value = ReravUveruv::Rect(r.x, r.y, r.width, r.height);
}

void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow(int32_t windowID, ReravUveruv::Rect& r)
{
    IMGUI::MoveWindowFromLayout(GetGUIState(), windowID, ToRect(r));
}
}
