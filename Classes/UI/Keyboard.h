#pragma once
// The shell's on-screen keyboard: one process-wide KeyboardDelegate owns a single-line text field in
// a toolbar and a multi-line text view, configures the one a request needs, makes it first responder
// so that the system keyboard comes up, places it above the keyboard as the keyboard's notifications
// arrive, and records whether the user finished or cancelled. The engine polls it through the
// KorvoKeyboard_* entry points (KeyboardDelegateShell adapts them to IKeyboardShell). Main thread.

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UITextInput.h"
#include "PlatformDependent/CommonApple/KeyboardOnScreen.h"

#include <memory>
#include <string>

class KeyboardDelegate : public UITextFieldDelegate, public UITextViewDelegate
{
public:
    // A second instance fails "You can have only one instance of KeyboardDelegate".
    KeyboardDelegate();
    ~KeyboardDelegate() override;
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    // Once, at the end of launch; fails when the instance already exists.
    static void Initialize();
    // The instance, created on first use; Existing() does not create it.
    static KeyboardDelegate& Instance();
    static KeyboardDelegate* Existing();
    static void StartReorientation();
    static void FinishReorientation();

    void setKeyboardParams(const std::string* text, const std::string& placeholder, int keyboardType,
                           int autocorrectionType, int appearance, bool multiline, bool secure);
    void show();
    void hide();
    std::string getText() const;
    void setText(const std::string& text);
    bool active() const;
    bool done() const { return _done; }
    bool canceled() const { return _canceled; }
    int visibleState() const { return _visibleState; }
    void setVisibleState(int state) { _visibleState = state; }
    void updateInputHidden();

    // Emoji as the single-line field refuses them (UTF-8 in).
    static bool stringContainsEmoji(const std::string& text);

    // [SECTION] The inputs (tests place and tap them)
    std::shared_ptr<UITextView> textView;
    std::shared_ptr<UIToolbar> viewToolbar;
    std::shared_ptr<UITextField> textField;
    std::shared_ptr<UIToolbar> fieldToolbar;
    std::shared_ptr<UIView> inputView, editView;
    bool inputHidden() const { return _inputHidden; }
    int keyboardType() const { return m_KeyboardType; }

    // The view the inputs go into (the engine view by default; tests give their own).
    static void SetHostView(UIView* (*hostView)());
    // Destroys the instance and forgets the hiding request (tests).
    static void ResetForTests();

    // UITextFieldDelegate, UITextViewDelegate
    bool textFieldShouldReturn(UITextField&) override;
    bool shouldChangeCharacters(UITextField&, const std::string& replacement) override;
    bool textViewShouldBeginEditing(UITextView&) override;

private:
    std::shared_ptr<UIToolbar> createToolbarWithView(const std::shared_ptr<UIView>& view);
    void textInputDone();
    void textInputCancel();
    void showUI();
    void hideUI();
    void systemHideKeyboard();
    void shouldHideInput(bool hide);
    void positionInput(UIRect keyboard);
    void keyboardDidShow(const NSNotification& n);
    void keyboardDidHide();
    void keyboardDidChangeFrame(const NSNotification& n);

    std::string initialText;
    int m_KeyboardType = 0;
    bool _multiline = false, _inputHidden = false, _done = false, _canceled = false, _rotating = false;
    int _visibleState = 0;
};

// [SECTION] Entry points of the engine's keyboard
void KorvoKeyboard_Create(unsigned keyboardType, int autocorrection, int multiline, int secure, int alert,
                          const char* text, const char* placeholder);
void KorvoKeyboard_PrepareToShow();
void KorvoKeyboard_Show();
void KorvoKeyboard_Hide();
void KorvoKeyboard_SetText(const char* text);
std::string KorvoKeyboard_GetText();
int KorvoKeyboard_IsActive();
int KorvoKeyboard_IsDone();
int KorvoKeyboard_WasCanceled();
void KorvoKeyboard_SetInputHidden(int hidden);

// The engine's keyboard over the entry points; the shell installs it with SetKeyboardShell.
class KeyboardDelegateShell : public IKeyboardShell
{
public:
    void Create(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                const std::string& text, const std::string& placeholder) override;
    void PrepareToShow() override { KorvoKeyboard_PrepareToShow(); }
    void Show() override { KorvoKeyboard_Show(); }
    void Hide() override { KorvoKeyboard_Hide(); }
    void SetText(const std::string& text) override { KorvoKeyboard_SetText(text.c_str()); }
    std::string GetText() override { return KorvoKeyboard_GetText(); }
    bool IsActive() override { return KorvoKeyboard_IsActive() != 0; }
    bool IsDone() override { return KorvoKeyboard_IsDone() != 0; }
    bool WasCanceled() override { return KorvoKeyboard_WasCanceled() != 0; }
    void SetInputHidden(bool hidden) override { KorvoKeyboard_SetInputHidden(hidden ? 1 : 0); }
};
// Installs the delegate as the engine's keyboard and its rotation hooks (end of launch).
void InstallKeyboardDelegate();
