#include "Platform/UIKit/UITextInput.h"

#include "Platform/Foundation/NSNotificationCenter.h"

#include <cstdio>

const char* const UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
const char* const UIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
const char* const UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
const char* const UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";

UIResponderView* UIResponderView::s_First = nullptr;

namespace
{
float s_StatusBarHeight = 0;
}

UIResponderView::~UIResponderView()
{
    if (s_First == this)
        s_First = nullptr;
}

bool UIResponderView::becomeFirstResponder()
{
    if (s_First == this)
        return true;
    if (s_First && !s_First->resignFirstResponder())
        return false;
    s_First = this;
    return true;
}

bool UIResponderView::resignFirstResponder()
{
    if (s_First == this)
        s_First = nullptr;
    return true;
}

bool UITextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    UIResponderView::resignFirstResponder();
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidEndEditingNotification, this);
    return true;
}

bool UITextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (delegate && !delegate->textViewShouldBeginEditing(*this))
        return false;
    return UIResponderView::becomeFirstResponder();
}

std::map<std::string, std::string> UIKeyboardUserInfo(UIRect endFrame)
{
    char text[128];
    std::snprintf(text, sizeof text, "%g %g %g %g", endFrame.x, endFrame.y, endFrame.width, endFrame.height);
    return {{UIKeyboardFrameEndUserInfoKey, text}};
}

bool UIKeyboardEndFrame(const std::map<std::string, std::string>& userInfo, UIRect& out)
{
    auto it = userInfo.find(UIKeyboardFrameEndUserInfoKey);
    if (it == userInfo.end())
        return false;
    UIRect r;
    if (std::sscanf(it->second.c_str(), "%f %f %f %f", &r.x, &r.y, &r.width, &r.height) != 4)
        return false;
    out = r;
    return true;
}

float UIApplicationStatusBarHeight() { return s_StatusBarHeight; }
void SetUIApplicationStatusBarHeight(float height) { s_StatusBarHeight = height; }

namespace UIKeyboardActions
{
bool TypeText(const std::string& text)
{
    UIResponderView* first = UIResponderView::firstResponder();
    if (!first)
        return false;
    if (UITextField* field = dynamic_cast<UITextField*>(first))
        if (field->delegate && !field->delegate->shouldChangeCharacters(*field, text))
            return false;
    first->text += text;
    return true;
}

void PressReturn()
{
    UIResponderView* first = UIResponderView::firstResponder();
    if (UITextField* field = dynamic_cast<UITextField*>(first))
    {
        if (field->delegate)
            field->delegate->textFieldShouldReturn(*field);
    }
    else if (first)
        first->text += "\n";
}

bool TapItem(UIToolbar& toolbar, int systemItem)
{
    for (const UIBarButtonItem& item : toolbar.items)
        if (item.systemItem == systemItem && item.action)
        {
            // The action may replace the toolbar's items: run a copy.
            std::function<void()> action = item.action;
            action();
            return true;
        }
    return false;
}

void SystemShow(UIRect frame)
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.postNotificationName(UIKeyboardDidShowNotification, nullptr, UIKeyboardUserInfo(frame));
    center.postNotificationName(UIKeyboardDidChangeFrameNotification, nullptr, UIKeyboardUserInfo(frame));
}

void SystemMove(UIRect frame)
{
    NSNotificationCenter::defaultCenter().postNotificationName(UIKeyboardDidChangeFrameNotification, nullptr,
                                                               UIKeyboardUserInfo(frame));
}

void SystemHide()
{
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.postNotificationName(UIKeyboardWillHideNotification, nullptr);
    center.postNotificationName(UIKeyboardDidHideNotification, nullptr);
}
}

void ResetTextInputStateForTests()
{
    if (UIResponderView* first = UIResponderView::firstResponder())
        first->UIResponderView::resignFirstResponder();
    s_StatusBarHeight = 0;
}
