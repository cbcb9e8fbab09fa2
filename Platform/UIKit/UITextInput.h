#pragma once
// The text inputs of the headless platform and its system keyboard: a single-line text field and a
// multi-line text view with first-responder state and input traits, toolbars of bar button items,
// the keyboard notifications, and the user's and the system's actions, injected by the caller.
// Text is UTF-8. Main thread only.
//
// The system keyboard does not come up by itself: a caller (a test, a scenario) shows, moves or
// hides it, which posts the keyboard notifications with the end frame in the user information.

#include "Platform/UIKit/UIView.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum
{
    UITextAutocapitalizationTypeNone = 0,
    UITextAutocapitalizationTypeSentences = 2,
};
enum
{
    UIReturnKeyDefault = 0,
    UIReturnKeyDone = 9,
};

// The traits every text input carries (numbers as the platform defines them).
struct UITextInputTraits
{
    int keyboardType = 0;
    int autocorrectionType = 0;
    bool secureTextEntry = false;
    int keyboardAppearance = 0;
    int autocapitalizationType = UITextAutocapitalizationTypeSentences;
    int returnKeyType = UIReturnKeyDefault;
};

// A view that can hold the keyboard focus. One responder at most is first at a time.
class UIResponderView : public UIView
{
public:
    using UIView::UIView;
    ~UIResponderView() override;
    bool isFirstResponder() const { return s_First == this; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    static UIResponderView* firstResponder() { return s_First; }

    UITextInputTraits traits;
    std::string text;
    std::string fontName = "system";
    float fontSize = 0;
    std::shared_ptr<UIView> inputAccessoryView;

private:
    static UIResponderView* s_First;
};

class UITextField;
class UITextFieldDelegate
{
public:
    virtual ~UITextFieldDelegate() {}
    virtual bool textFieldShouldReturn(UITextField&) { return true; }
    virtual bool shouldChangeCharacters(UITextField&, const std::string& replacement) { return true; }
};

enum
{
    UITextBorderStyleRoundedRect = 3,
};
enum
{
    UITextFieldViewModeWhileEditing = 1,
};

class UITextField : public UIResponderView
{
public:
    using UIResponderView::UIResponderView;
    // Leaving the focus posts UITextFieldTextDidEndEditingNotification from the field.
    bool resignFirstResponder() override;

    UITextFieldDelegate* delegate = nullptr;
    std::string placeholder;
    int borderStyle = 0;
    int clearButtonMode = 0;
};

class UITextView;
class UITextViewDelegate
{
public:
    virtual ~UITextViewDelegate() {}
    virtual bool textViewShouldBeginEditing(UITextView&) { return true; }
};

class UITextView : public UIResponderView
{
public:
    using UIResponderView::UIResponderView;
    // Asks the delegate first.
    bool becomeFirstResponder() override;

    UITextViewDelegate* delegate = nullptr;
};

enum
{
    UIBarButtonSystemItemDone = 0,
    UIBarButtonSystemItemCancel = 1,
};

struct UIBarButtonItem
{
    int systemItem = -1;                // -1: an item showing customView
    std::shared_ptr<UIView> customView;
    std::function<void()> action;
};

class UIToolbar : public UIView
{
public:
    using UIView::UIView;
    std::vector<UIBarButtonItem> items;
};

// [SECTION] Keyboard notifications; the end frame travels as "x y width height".
extern const char* const UIKeyboardDidShowNotification;
extern const char* const UIKeyboardWillHideNotification;
extern const char* const UIKeyboardDidHideNotification;
extern const char* const UIKeyboardDidChangeFrameNotification;
extern const char* const UITextFieldTextDidEndEditingNotification;
extern const char* const UIKeyboardFrameEndUserInfoKey;
std::map<std::string, std::string> UIKeyboardUserInfo(UIRect endFrame);
// False when the key is missing or does not hold four numbers.
bool UIKeyboardEndFrame(const std::map<std::string, std::string>& userInfo, UIRect& out);

// [SECTION] The status bar's height in points (0 while hidden).
float UIApplicationStatusBarHeight();
void SetUIApplicationStatusBarHeight(float height);

// [SECTION] Injected actions
namespace UIKeyboardActions
{
// Types or pastes text into the first responder; a field's delegate may refuse it. False when refused
// or when nothing has the focus.
bool TypeText(const std::string& text);
// Return: a field asks its delegate; a view gets a line break.
void PressReturn();
// Taps the first toolbar item of that system kind in the toolbar.
bool TapItem(UIToolbar& toolbar, int systemItem);
// The system keyboard appears at a frame (did show, did change frame), moves (did change frame) or
// goes away (will hide, did hide).
void SystemShow(UIRect frame);
void SystemMove(UIRect frame);
void SystemHide();
}

// Focus back to none (tests).
void ResetTextInputStateForTests();
