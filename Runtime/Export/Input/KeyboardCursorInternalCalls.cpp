#include "Runtime/Export/Input/KeyboardCursorInternalCalls.h"

#include "PlatformDependent/CommonApple/KeyboardOnScreen.h"
#include "Runtime/BaseClasses/Cursor.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"

namespace ReravUveruv
{
namespace
{
KeyboardOnScreen* NativeKeyboardOf(ScriptingObject* self)
{
    return ScriptingObjectWithIntPtrField<KeyboardOnScreen>(self).GetPtrUnchecked();
}
}

// [SECTION] Cursor
// The texture is read without a check: null, unbound or destroyed selects the default cursor.
void Cursor_CUSTOM_INTERNAL_CALL_SetCursor(ScriptingObject* texture, Vector2& hotspot, int mode)
{
    ::Object* native = static_cast<::Object*>(Scripting::GetCachedPtrFromScriptingWrapper(texture));
    Cursors::SetCursor(native, hotspot.x, hotspot.y, Cursors::CursorMode(mode));
}
void Cursor_Set_Custom_PropVisible(bool visible) { GetScreenManager().SetShowCursor(visible); }
int Cursor_Get_Custom_PropLockState() { return GetScreenManager().GetLockCursor(); }
void Cursor_Set_Custom_PropLockState(int state) { GetScreenManager().SetLockCursor(state); }

// [SECTION] TouchScreenKeyboard
void TouchScreenKeyboard_CUSTOM_TouchScreenKeyboard_InternalConstructorHelper(
    ScriptingObject* self, TouchScreenKeyboard_InternalConstructorHelperArguments& arguments, ScriptingString* text,
    ScriptingString* textPlaceholder)
{
    ScriptingObjectWithIntPtrField<KeyboardOnScreen> field(self);
    KeyboardOnScreen* keyboard = new KeyboardOnScreen(ICallString(text).AsUTF8(), int(arguments.keyboardType),
                                                      arguments.autocorrection != 0, arguments.multiline != 0,
                                                      arguments.secure != 0, arguments.alert != 0,
                                                      ICallString(textPlaceholder).AsUTF8());
    // A second construction of the same object replaces its keyboard.
    delete field.Release();
    if (self)
        field.SetPtr(keyboard);
    else
        delete keyboard;
}

void TouchScreenKeyboard_CUSTOM_Destroy(ScriptingObject* self)
{
    delete ScriptingObjectWithIntPtrField<KeyboardOnScreen>(self).Release();
}

ScriptingString* TouchScreenKeyboard_Get_Custom_PropText(ScriptingObject* self)
{
    const KeyboardOnScreen* keyboard = NativeKeyboardOf(self);
    const std::string text = keyboard ? keyboard->getText() : std::string();
    return scripting_string_new(text.data(), text.size());
}

void TouchScreenKeyboard_Set_Custom_PropText(ScriptingObject* self, ScriptingString* text)
{
    if (KeyboardOnScreen* keyboard = NativeKeyboardOf(self))
        keyboard->setText(ICallString(text).AsUTF8());
}

// Static: applies to the keyboard shown now and to later ones.
void TouchScreenKeyboard_Set_Custom_PropHideInput(bool hidden)
{
    GetKeyboardShell().SetInputHidden(hidden);
}

bool TouchScreenKeyboard_Get_Custom_PropActive(ScriptingObject* self)
{
    const KeyboardOnScreen* keyboard = NativeKeyboardOf(self);
    return keyboard && keyboard->isActive();
}

void TouchScreenKeyboard_Set_Custom_PropActive(ScriptingObject* self, bool active)
{
    if (KeyboardOnScreen* keyboard = NativeKeyboardOf(self))
        keyboard->setActive(active);
}

bool TouchScreenKeyboard_Get_Custom_PropDone(ScriptingObject* self)
{
    const KeyboardOnScreen* keyboard = NativeKeyboardOf(self);
    return keyboard && keyboard->isDone();
}

bool TouchScreenKeyboard_Get_Custom_PropWasCanceled(ScriptingObject* self)
{
    const KeyboardOnScreen* keyboard = NativeKeyboardOf(self);
    return keyboard && keyboard->wasCanceled();
}
}
