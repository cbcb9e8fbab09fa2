#include "Runtime/Export/IMGUI/GUIStyleInternalCalls.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Export/IMGUI/GUIControlsInternalCalls.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTransfer.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace
{
using NativeStyle = ::GUIStyle;
using NativeState = ::GUIStyleState;
using StyleField = ScriptingObjectWithIntPtrField<NativeStyle>;
using StateField = ScriptingObjectWithIntPtrField<NativeState>;

// The platform's blink period: one second, as the device's text fields blink.
constexpr float kPlatformCursorFlashSpeed = 1.0f;

NativeStyle& StyleOf(ScriptingObject* self) { return StyleField(self).GetReference(); }
NativeStyle& StylePointer(void* style)
{
    if (style == nullptr)
        Scripting::RaiseNullException("GetRef");
    return *static_cast<NativeStyle*>(style);
}

Rectf ToStyleRect(const ReravUveruv::Rect& r) { return Rectf(r.x(), r.y(), r.width(), r.height()); }
ReravUveruv::Vector2 ToStyleVector(const Vector2f& v) { return ReravUveruv::Vector2(v.x, v.y); }
Vector2f FromStyleVector(const ReravUveruv::Vector2& v) { return Vector2f(v.x, v.y); }
ColorRGBAf FromStyleColor(const ReravUveruv::Color& c) { return ColorRGBAf(c.r, c.g, c.b, c.a); }

int CheckedIndex(int32_t index, int count, const char* what)
{
    if (index < 0 || index >= count)
        Scripting::RaiseArgumentException("%s index %d is outside 0 to %d", what, int(index), count - 1);
    return index;
}

// The instance ID of a live wrapped engine object of the class, else 0.
template <class T>
int LiveInstanceID(ScriptingObject* wrapper)
{
    const int id = Scripting::GetInstanceIDFromScriptingWrapper(wrapper);
    Object* object = ::Object::IDToPointer(id);
    return object != nullptr && dynamic_cast<T*>(object) != nullptr ? id : 0;
}

ScriptingObject* LoadingThreadWrapper(int instanceID)
{
    return TransferPPtrToZamoObject(instanceID, nullptr, nullptr, kLoadingThreadTransfer);
}

GUIContent s_PrefixLabelContent;

// A skin is a script behaviour asset.
constexpr int kBuiltinSkinClassID = 114;
constexpr const char* kBuiltinSkinName = "GameSkin/GameSkin.guiskin";
}

namespace ReravUveruv
{
// [SECTION] GUIStyleState

void GUIStyleState_CUSTOM_Init(ScriptingObject* self) { StateField(self).SetPtr(KORVO_NEW(NativeState, kMemDefault)()); }

void GUIStyleState_CUSTOM_Cleanup(ScriptingObject* self)
{
    if (NativeState* state = StateField(self).Release())
        KORVO_DELETE(state, kMemDefault);
}

void GUIStyleState_CUSTOM_SetBackgroundInternal(ScriptingObject* self, ScriptingObject* texture)
{
    NativeState& state = StateField(self).GetReference();
    state.background = PPtr<::Object>(::Object::IDToPointer(LiveInstanceID<::Texture2D>(texture)));
}

ScriptingObject* GUIStyleState_CUSTOM_GetBackgroundInternal(ScriptingObject* self)
{
    return Scripting::GetScriptingWrapperForInstanceID(StateField(self).GetReference().background.GetInstanceID());
}

ScriptingObject* GUIStyleState_CUSTOM_GetBackgroundInternalFromDeserialization(ScriptingObject* self)
{
    return LoadingThreadWrapper(StateField(self).GetReference().background.GetInstanceID());
}

void GUIStyleState_CUSTOM_INTERNAL_set_textColor(ScriptingObject* self, Color& value)
{
    StateField(self).GetReference().textColor = FromStyleColor(value);
}

// [SECTION] GUIStyle: the record and its properties

void GUIStyle_CUSTOM_Init(ScriptingObject* self) { StyleField(self).SetPtr(KORVO_NEW(NativeStyle, kMemDefault)()); }

void GUIStyle_CUSTOM_InitCopy(ScriptingObject* self, ScriptingObject* other)
{
    const NativeStyle* source = StyleField(other).GetPtrUnchecked();
    if (source == nullptr)
        Scripting::RaiseNullException("GetRef");
    StyleField(self).SetPtr(KORVO_NEW(NativeStyle, kMemDefault)(*source));
}

void GUIStyle_CUSTOM_Cleanup(ScriptingObject* self)
{
    if (NativeStyle* style = StyleField(self).Release())
        KORVO_DELETE(style, kMemDefault);
}

ScriptingString* GUIStyle_Get_Custom_PropName(ScriptingObject* self)
{
    return scripting_string_new(StyleOf(self).m_Name.c_str());
}
void GUIStyle_Set_Custom_PropName(ScriptingObject* self, ScriptingString* value)
{
    StyleOf(self).m_Name = scripting_cpp_string_for(value);
}

void* GUIStyle_CUSTOM_GetStyleStatePtr(ScriptingObject* self, int32_t index)
{
    return &StyleOf(self).m_States[CheckedIndex(index, NativeStyle::kStateCount, "GUI style state")];
}

void GUIStyle_CUSTOM_AssignStyleState(ScriptingObject* self, int32_t index, void* state)
{
    NativeStyle& style = StyleOf(self);
    const int at = CheckedIndex(index, NativeStyle::kStateCount, "GUI style state");
    if (state == nullptr)
        Scripting::RaiseNullException("GetRef");
    style.m_States[at] = *static_cast<const NativeState*>(state);
}

void* GUIStyle_CUSTOM_GetRectOffsetPtr(ScriptingObject* self, int32_t index)
{
    return &StyleOf(self).m_Offsets[CheckedIndex(index, NativeStyle::kOffsetCount, "GUI style inset")];
}

void GUIStyle_CUSTOM_AssignRectOffset(ScriptingObject* self, int32_t index, void* offset)
{
    NativeStyle& style = StyleOf(self);
    const int at = CheckedIndex(index, NativeStyle::kOffsetCount, "GUI style inset");
    if (offset == nullptr)
        Scripting::RaiseNullException("GetRef");
    style.m_Offsets[at] = *static_cast<const ::RectOffset*>(offset);
}

#define KORVO_STYLE_FIELD(Name, field, Type)                                                                       \
    Type GUIStyle_Get_Custom_Prop##Name(ScriptingObject* self) { return Type(StyleOf(self).field); }              \
    void GUIStyle_Set_Custom_Prop##Name(ScriptingObject* self, Type value) { StyleOf(self).field = value; }
#define KORVO_STYLE_FLAG(Name, field)                                                                              \
    uint8_t GUIStyle_Get_Custom_Prop##Name(ScriptingObject* self) { return StyleOf(self).field ? 1 : 0; }          \
    void GUIStyle_Set_Custom_Prop##Name(ScriptingObject* self, uint8_t value) { StyleOf(self).field = value != 0; }
KORVO_STYLE_FIELD(ImagePosition, m_ImagePosition, int32_t)
KORVO_STYLE_FIELD(Alignment, m_Alignment, int32_t)
KORVO_STYLE_FLAG(WordWrap, m_WordWrap)
KORVO_STYLE_FIELD(Clipping, m_Clipping, int32_t)
KORVO_STYLE_FIELD(FixedWidth, m_FixedWidth, float)
KORVO_STYLE_FIELD(FixedHeight, m_FixedHeight, float)
KORVO_STYLE_FLAG(StretchWidth, m_StretchWidth)
KORVO_STYLE_FLAG(StretchHeight, m_StretchHeight)
KORVO_STYLE_FIELD(FontSize, m_FontSize, int32_t)
KORVO_STYLE_FIELD(FontStyle, m_FontStyle, int32_t)
KORVO_STYLE_FLAG(RichText, m_RichText)
#undef KORVO_STYLE_FIELD
#undef KORVO_STYLE_FLAG

void GUIStyle_CUSTOM_INTERNAL_get_contentOffset(ScriptingObject* self, Vector2& value)
{
    value = ToStyleVector(StyleOf(self).m_ContentOffset);
}
void GUIStyle_CUSTOM_INTERNAL_set_contentOffset(ScriptingObject* self, Vector2& value)
{
    StyleOf(self).m_ContentOffset = FromStyleVector(value);
}
void GUIStyle_CUSTOM_INTERNAL_get_Internal_clipOffset(ScriptingObject* self, Vector2& value)
{
    value = ToStyleVector(StyleOf(self).m_ClipOffset);
}
void GUIStyle_CUSTOM_INTERNAL_set_Internal_clipOffset(ScriptingObject* self, Vector2& value)
{
    StyleOf(self).m_ClipOffset = FromStyleVector(value);
}

void GUIStyle_CUSTOM_SetFontInternal(ScriptingObject* self, ScriptingObject* font)
{
    NativeStyle& style = StyleOf(self);
    style.m_Font = PPtr<::Object>(::Object::IDToPointer(LiveInstanceID<TextRendering::Font>(font)));
}

ScriptingObject* GUIStyle_CUSTOM_GetFontInternal(ScriptingObject* self)
{
    return Scripting::GetScriptingWrapperForInstanceID(StyleOf(self).m_Font.GetInstanceID());
}

ScriptingObject* GUIStyle_CUSTOM_GetFontInternalDuringLoadingThread(ScriptingObject* self)
{
    return LoadingThreadWrapper(StyleOf(self).m_Font.GetInstanceID());
}

void GUIStyle_CUSTOM_SetDefaultFont(ScriptingObject* font)
{
    NativeStyle::SetDefaultFont(
        dynamic_cast<TextRendering::Font*>(::Object::IDToPointer(LiveInstanceID<TextRendering::Font>(font))));
}

float GUIStyle_CUSTOM_Internal_GetLineHeight(void* style) { return StylePointer(style).GetLineHeight(); }

float GUIStyle_CUSTOM_Internal_GetCursorFlashOffset()
{
    const GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr ? manager->GetCursorFlashTime(GetGUIStateCurrentDisplayIndex()) : 0.0f;
}

// [SECTION] GUIStyle: drawing and measuring

void GUIStyle_CUSTOM_Internal_Draw(ScriptingObject* content, Internal_DrawArguments& arguments)
{
    const NativeStyle& style = StylePointer(arguments.target);
    style.Draw(GetGUIState(), ToStyleRect(arguments.position), ZamoGUIContentToTempNative(content), arguments.isHover != 0,
               arguments.isActive != 0, arguments.on != 0, arguments.hasKeyboardFocus != 0);
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2(void* style, Rect& position, ScriptingObject* content,
                                                  int32_t controlID, uint8_t on)
{
    StylePointer(style).Draw(GetGUIState(), ToStyleRect(position), ZamoGUIContentToTempNative(content), controlID, on != 0);
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawPrefixLabel(void* style, Rect& position, ScriptingObject* content,
                                                            int32_t controlID, uint8_t on)
{
    const NativeStyle& native = StylePointer(style);
    ZamoGUIContentToNative(content, s_PrefixLabelContent);
    native.Draw(GetGUIState(), ToStyleRect(position), s_PrefixLabelContent, controlID, on != 0);
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor(void* style, Rect& position, ScriptingObject* content,
                                                       int32_t cursorIndex, Color& cursorColor)
{
    StylePointer(style).DrawCursor(GetGUIState(), ToStyleRect(position), ZamoGUIContentToTempNative(content), cursorIndex,
                                   FromStyleColor(cursorColor));
}

void GUIStyle_CUSTOM_Internal_DrawWithTextSelection(ScriptingObject* content,
                                                    Internal_DrawWithTextSelectionArguments& a)
{
    StylePointer(a.target).DrawWithTextSelection(
        GetGUIState(), ToStyleRect(a.position), ZamoGUIContentToTempNative(content), a.isHover != 0, a.isActive != 0,
        a.on != 0, a.hasKeyboardFocus != 0, a.drawSelectionAsComposition != 0, a.firstPos, a.lastPos,
        FromStyleColor(a.cursorColor), FromStyleColor(a.selectionColor));
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition(void* style, Rect& position,
                                                                   ScriptingObject* content, int32_t index,
                                                                   Vector2& value)
{
    value = ToStyleVector(StylePointer(style).GetCursorPixelPosition(GetGUIState(), ToStyleRect(position),
                                                                ZamoGUIContentToTempNative(content), index));
}

int32_t GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex(void* style, Rect& position,
                                                                    ScriptingObject* content, Vector2& point)
{
    return StylePointer(style).GetCursorStringIndex(GetGUIState(), ToStyleRect(position),
                                                    ZamoGUIContentToTempNative(content), FromStyleVector(point));
}

int32_t GUIStyle_CUSTOM_Internal_GetNumCharactersThatFitWithinWidth(void* style, ScriptingString* text, float width)
{
    const NativeStyle& native = StylePointer(style);
    const UTF16String units(scripting_cpp_string_for(text).c_str());
    return native.GetNumCharactersThatFitWithinWidth(units, width);
}

void GUIStyle_CUSTOM_Internal_CalcSize(void* style, ScriptingObject* content, Vector2& value)
{
    value = ToStyleVector(StylePointer(style).CalcSize(GetGUIState(), ZamoGUIContentToTempNative(content)));
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_CalcSizeWithConstraints(void* style, ScriptingObject* content,
                                                                    Vector2& constraints, Vector2& value)
{
    value = ToStyleVector(StylePointer(style).CalcSizeWithConstraints(GetGUIState(), ZamoGUIContentToTempNative(content),
                                                                 FromStyleVector(constraints)));
}

float GUIStyle_CUSTOM_Internal_CalcHeight(void* style, ScriptingObject* content, float width)
{
    return StylePointer(style).CalcHeight(GetGUIState(), ZamoGUIContentToTempNative(content), width);
}

void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(void* style, ScriptingObject* content, float& minWidth,
                                              float& maxWidth)
{
    StylePointer(style).CalcMinMaxWidth(GetGUIState(), ZamoGUIContentToTempNative(content), minWidth, maxWidth);
}

ScriptingObject* GUIUtility_CUSTOM_Internal_GetDefaultSkin(int32_t)
{
    ::Object* skin = GetBuiltinResourceManager().GetResource(kBuiltinSkinClassID, kBuiltinSkinName);
    return skin != nullptr ? Scripting::ScriptingWrapperFor(skin) : nullptr;
}

float GUISettings_CUSTOM_Internal_GetCursorFlashSpeed() { return kPlatformCursorFlashSpeed; }
}
