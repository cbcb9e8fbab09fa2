#include "Runtime/ScriptApi/TouchScreenKeyboard.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/InternalCall.h"

namespace ReravUveruv
{
namespace
{
#define KORVO_KEYBOARD_CELL(Name, Type, Id) InternalCall<Type> Name(KORVO_ICALL_SIGNATURE(Id));
KORVO_KEYBOARD_CELL(s_KeyboardCreate,
                    void (*)(ScriptingObject*, TouchScreenKeyboard_InternalConstructorHelperArguments&, ScriptingString*,
                             ScriptingString*),
                    ReravUveruv_TouchScreenKeyboard_TouchScreenKeyboard_InternalConstructorHelper)
KORVO_KEYBOARD_CELL(s_KeyboardDestroy, void (*)(ScriptingObject*), ReravUveruv_TouchScreenKeyboard_Destroy)
KORVO_KEYBOARD_CELL(s_KeyboardGetText, ScriptingString* (*)(ScriptingObject*), ReravUveruv_TouchScreenKeyboard_get_text)
KORVO_KEYBOARD_CELL(s_KeyboardSetText, void (*)(ScriptingObject*, ScriptingString*), ReravUveruv_TouchScreenKeyboard_set_text)
KORVO_KEYBOARD_CELL(s_KeyboardHideInput, void (*)(bool), ReravUveruv_TouchScreenKeyboard_set_hideInput)
KORVO_KEYBOARD_CELL(s_KeyboardGetActive, bool (*)(ScriptingObject*), ReravUveruv_TouchScreenKeyboard_get_active)
KORVO_KEYBOARD_CELL(s_KeyboardSetActive, void (*)(ScriptingObject*, bool), ReravUveruv_TouchScreenKeyboard_set_active)
KORVO_KEYBOARD_CELL(s_KeyboardDone, bool (*)(ScriptingObject*), ReravUveruv_TouchScreenKeyboard_get_done)
KORVO_KEYBOARD_CELL(s_KeyboardCanceled, bool (*)(ScriptingObject*), ReravUveruv_TouchScreenKeyboard_get_wasCanceled)
#undef KORVO_KEYBOARD_CELL
}

Ref<TouchScreenKeyboard> TouchScreenKeyboard::Open(String text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                                   bool multiline, bool secure, bool alert, String textPlaceholder)
{
    Ref<TouchScreenKeyboard> keyboard = ScriptRuntime::New<TouchScreenKeyboard>();
    TouchScreenKeyboard_InternalConstructorHelperArguments arguments{uint32_t(keyboardType), autocorrection ? 1u : 0u,
                                                                     multiline ? 1u : 0u, secure ? 1u : 0u,
                                                                     alert ? 1u : 0u};
    s_KeyboardCreate(keyboard.Get(), arguments, text.Get(), textPlaceholder.Get());
    return keyboard;
}

bool TouchScreenKeyboard::get_isSupported()
{
    switch (Application::get_platform())
    {
    case 8: case 11: case 21: case 22: case 23: case 26: case 30: case 31: return true;
    default: return false;
    }
}

String TouchScreenKeyboard::get_text() { return String(s_KeyboardGetText(this)); }
void TouchScreenKeyboard::set_text(String value) { s_KeyboardSetText(this, value.Get()); }
void TouchScreenKeyboard::set_hideInput(bool value) { s_KeyboardHideInput(value); }
bool TouchScreenKeyboard::get_active() { return s_KeyboardGetActive(this); }
void TouchScreenKeyboard::set_active(bool value) { s_KeyboardSetActive(this, value); }
bool TouchScreenKeyboard::get_done() { return s_KeyboardDone(this); }
bool TouchScreenKeyboard::get_wasCanceled() { return s_KeyboardCanceled(this); }
void TouchScreenKeyboard::Destroy() { s_KeyboardDestroy(this); }

TouchScreenKeyboard::~TouchScreenKeyboard()
{
    // A finaliser cannot raise; without an engine keyboard there is nothing to free.
    if (!m_Ptr)
        return;
    try
    {
        Destroy();
    }
    catch (...)
    {
    }
}

void RegisterTouchScreenKeyboardClass(ScriptRuntime::ImageBuilder& image)
{
    const char* ns = kEngineNameSpace;
    image.Enum<TouchScreenKeyboardType>(ns, "TouchScreenKeyboardType");
    image.ValueType<TouchScreenKeyboard_InternalConstructorHelperArguments>(ns, "TouchScreenKeyboard_InternalConstructorHelperArguments")
        .Field("keyboardType", &TouchScreenKeyboard_InternalConstructorHelperArguments::keyboardType)
        .Field("autocorrection", &TouchScreenKeyboard_InternalConstructorHelperArguments::autocorrection)
        .Field("multiline", &TouchScreenKeyboard_InternalConstructorHelperArguments::multiline)
        .Field("secure", &TouchScreenKeyboard_InternalConstructorHelperArguments::secure)
        .Field("alert", &TouchScreenKeyboard_InternalConstructorHelperArguments::alert);
    image.Class<TouchScreenKeyboard>(ns, "TouchScreenKeyboard")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("m_Ptr", &TouchScreenKeyboard::m_Ptr, kFieldAttributePrivate);
}
}
