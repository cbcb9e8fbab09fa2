#pragma once
// ReravUveruv.TouchScreenKeyboard: one request for the on-screen keyboard. The object owns the
// engine's keyboard through its pointer field until Destroy (the finaliser calls it). The state
// queries ask the one system keyboard, and none of them raises without an engine keyboard.

#include "Runtime/ScriptApi/EngineClasses.h"

#include <cstdint>

namespace ReravUveruv
{
enum class TouchScreenKeyboardType : int32_t
{
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};

// Passed by reference to the engine's constructor.
struct TouchScreenKeyboard_InternalConstructorHelperArguments
{
    uint32_t keyboardType;
    uint32_t autocorrection;
    uint32_t multiline;
    uint32_t secure;
    uint32_t alert;
};

class TouchScreenKeyboard : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(TouchScreenKeyboard, ScriptingObject)
public:
    void* m_Ptr; // the engine keyboard, first after the object header

    static Ref<TouchScreenKeyboard> Open(String text, TouchScreenKeyboardType keyboardType, bool autocorrection,
                                         bool multiline, bool secure = false, bool alert = false,
                                         String textPlaceholder = String(""));
    // True on the platform numbers of touch devices (this one is 8).
    static bool get_isSupported();

    String get_text();
    void set_text(String value);
    static void set_hideInput(bool value);
    bool get_active();
    void set_active(bool value);
    bool get_done();
    bool get_wasCanceled();
    void Destroy();
    ~TouchScreenKeyboard() override;
};

void RegisterTouchScreenKeyboardClass(ScriptRuntime::ImageBuilder& image);
}
