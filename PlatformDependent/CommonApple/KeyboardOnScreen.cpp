#include "PlatformDependent/CommonApple/KeyboardOnScreen.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
RecordingKeyboardShell s_Headless;
IKeyboardShell* s_Shell = nullptr;
bool s_ShowKeyboard = false;

// A completed scene load hides the keyboard.
void HideAfterSceneLoad(int, AwakeFromLoadQueue&, int)
{
    KeyboardOnScreen::Hide();
}
void RegisterSceneLoadHide(void*)
{
    GlobalCallbacks::Get().afterSceneAwake.Register(&HideAfterSceneLoad);
}
void UnregisterSceneLoadHide(void*)
{
    GlobalCallbacks::Get().afterSceneAwake.Unregister(&HideAfterSceneLoad);
}
RegisterRuntimeInitializeAndCleanup s_SceneLoadHideRegistrar(RegisterSceneLoadHide, UnregisterSceneLoadHide);
}

void RecordingKeyboardShell::Create(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                                    const std::string& initialText, const std::string& placeholder)
{
    calls.push_back("Create " + std::to_string(keyboardType) + " " + std::to_string(autocorrection) +
                    std::to_string(multiline) + std::to_string(secure) + std::to_string(alert) + " '" + initialText +
                    "' '" + placeholder + "'");
    text = initialText;
    done = canceled = false;
}

void RecordingKeyboardShell::Show()
{
    calls.push_back("Show");
    active = true;
}

void RecordingKeyboardShell::Hide()
{
    calls.push_back("Hide");
    active = false;
}

void RecordingKeyboardShell::SetText(const std::string& value)
{
    calls.push_back("SetText '" + value + "'");
    text = value;
}

void RecordingKeyboardShell::SetInputHidden(bool hidden)
{
    calls.push_back(hidden ? "SetInputHidden 1" : "SetInputHidden 0");
    inputHidden = hidden;
}

void SetKeyboardShell(IKeyboardShell* shell)
{
    s_Shell = shell;
}

IKeyboardShell& GetKeyboardShell()
{
    return s_Shell != nullptr ? *s_Shell : s_Headless;
}

RecordingKeyboardShell& GetHeadlessKeyboardShell()
{
    return s_Headless;
}

KeyboardOnScreen::KeyboardOnScreen(const std::string& text, int keyboardType, bool autocorrection, bool multiline,
                                   bool secure, bool alert, const std::string& placeholder)
    : m_KeyboardType(keyboardType),
      m_Autocorrection(autocorrection),
      m_Multiline(multiline),
      m_Secure(secure),
      m_Alert(alert),
      m_Placeholder(placeholder)
{
    GetKeyboardShell().Create(keyboardType, autocorrection, multiline, secure, alert, text, placeholder);
    iphone::ShouldFireShowKeyboard();
}

bool KeyboardOnScreen::isActive() const { return GetKeyboardShell().IsActive(); }
bool KeyboardOnScreen::isDone() const { return GetKeyboardShell().IsDone(); }
bool KeyboardOnScreen::wasCanceled() const { return GetKeyboardShell().WasCanceled(); }
void KeyboardOnScreen::setInputHidden(bool hidden) { GetKeyboardShell().SetInputHidden(hidden); }
std::string KeyboardOnScreen::getText() const { return GetKeyboardShell().GetText(); }
void KeyboardOnScreen::setText(const std::string& text) { GetKeyboardShell().SetText(text); }

void KeyboardOnScreen::setActive(bool active)
{
    if (active)
        GetKeyboardShell().Show();
    else
        GetKeyboardShell().Hide();
}

void KeyboardOnScreen::Hide()
{
    GetKeyboardShell().Hide();
}

namespace iphone
{
void ShouldFireShowKeyboard()
{
    s_ShowKeyboard = true;
}

void DeliverKorvoUIEvents()
{
    if (!s_ShowKeyboard)
        return;
    s_ShowKeyboard = false;
    GetKeyboardShell().PrepareToShow();
    GetKeyboardShell().Show();
}
}
