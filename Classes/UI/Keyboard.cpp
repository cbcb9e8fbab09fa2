#include "Classes/UI/Keyboard.h"

#include "Classes/KorvoAppController.h"
#include "Classes/UI/KorvoViewController.h"
#include "Platform/Foundation/NSNotificationCenter.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/Logging/LogAssert.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
KeyboardDelegate* _keyboard = nullptr;
bool _shouldHideInput = false;
bool _shouldHideInputChanged = false;

UIView* DefaultHostView() { return KorvoGetGLView(); }
UIView* (*s_HostView)() = DefaultHostView;
UIView* HostView() { return s_HostView ? s_HostView() : nullptr; }

// Engine keyboard type, autocorrection flag and alert flag to the platform's values.
const int keyboardTypes[8] = {0, 1, 2, 3, 4, 5, 6, 7};
const int autocorrectionTypes[2] = {1, 0};
const int keyboardAppearances[2] = {0, 1};

void FailAssertion(const char* message)
{
    AssertString(message);
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

// UTF-8 to UTF-16; false for malformed input.
bool DecodeUtf8(const std::string& in, std::u16string& out)
{
    out.clear();
    for (size_t i = 0; i < in.size();)
    {
        unsigned char c = static_cast<unsigned char>(in[i]);
        unsigned cp, extra;
        if (c < 0x80)
            cp = c, extra = 0;
        else if ((c & 0xE0) == 0xC0)
            cp = c & 0x1F, extra = 1;
        else if ((c & 0xF0) == 0xE0)
            cp = c & 0x0F, extra = 2;
        else if ((c & 0xF8) == 0xF0)
            cp = c & 0x07, extra = 3;
        else
            return false;
        if (i + extra >= in.size())
            return false;
        for (unsigned k = 1; k <= extra; ++k)
        {
            unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static const unsigned kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        else
            out.push_back(static_cast<char16_t>(cp));
        i += extra + 1;
    }
    return true;
}

// Null or malformed text reads as empty.
std::string TextOrEmpty(const char* text)
{
    if (!text)
        return std::string();
    std::string s(text);
    std::u16string units;
    return DecodeUtf8(s, units) ? s : std::string();
}

bool IsCombining(char16_t u)
{
    return (u >= 0x0300 && u <= 0x036F) || (u >= 0x1AB0 && u <= 0x1AFF) || (u >= 0x1DC0 && u <= 0x1DFF) ||
           (u >= 0x20D0 && u <= 0x20FF) || (u >= 0xFE00 && u <= 0xFE0F) || (u >= 0xFE20 && u <= 0xFE2F);
}
bool IsHigh(char16_t u) { return (u & 0xFC00) == 0xD800; }
bool IsLow(char16_t u) { return (u & 0xFC00) == 0xDC00; }
}

// [SECTION] Life cycle
KeyboardDelegate::KeyboardDelegate()
{
    if (_keyboard)
        FailAssertion("You can have only one instance of KeyboardDelegate");
    _keyboard = this;

    textView = std::make_shared<UITextView>(UIRect{0, 480, 480, 30});
    textView->delegate = this;
    textView->fontSize = 18;
    textView->hidden = true;

    textField = std::make_shared<UITextField>(UIRect{0, 0, 120, 30});
    textField->delegate = this;
    textField->borderStyle = UITextBorderStyleRoundedRect;
    textField->fontSize = 20;
    textField->clearButtonMode = UITextFieldViewModeWhileEditing;

    viewToolbar = createToolbarWithView(nullptr);
    fieldToolbar = createToolbarWithView(textField);

    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, [this](const NSNotification& n) { keyboardDidShow(n); }, UIKeyboardDidShowNotification);
    center.addObserver(this, [this](const NSNotification&) { systemHideKeyboard(); }, UIKeyboardWillHideNotification);
    center.addObserver(this, [this](const NSNotification&) { keyboardDidHide(); }, UIKeyboardDidHideNotification);
    center.addObserver(this, [this](const NSNotification& n) { keyboardDidChangeFrame(n); },
                       UIKeyboardDidChangeFrameNotification);
    center.addObserver(this, [this](const NSNotification&) { textInputDone(); },
                       UITextFieldTextDidEndEditingNotification);
}

KeyboardDelegate::~KeyboardDelegate()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
    for (const std::shared_ptr<UIToolbar>& bar : {viewToolbar, fieldToolbar})
        KorvoDropViewTouchProcessing(bar.get());
    if (editView)
        editView->removeFromSuperview();
    if (_keyboard == this)
        _keyboard = nullptr;
}

void KeyboardDelegate::Initialize()
{
    if (_keyboard)
        FailAssertion("[KeyboardDelegate Initialize] called after creating keyboard");
    new KeyboardDelegate();
}

KeyboardDelegate& KeyboardDelegate::Instance()
{
    if (!_keyboard)
        new KeyboardDelegate();
    return *_keyboard;
}

KeyboardDelegate* KeyboardDelegate::Existing() { return _keyboard; }

void KeyboardDelegate::SetHostView(UIView* (*hostView)()) { s_HostView = hostView ? hostView : DefaultHostView; }

void KeyboardDelegate::ResetForTests()
{
    delete _keyboard;
    _keyboard = nullptr;
    _shouldHideInput = _shouldHideInputChanged = false;
}

std::shared_ptr<UIToolbar> KeyboardDelegate::createToolbarWithView(const std::shared_ptr<UIView>& view)
{
    auto toolbar = std::make_shared<UIToolbar>(UIRect{0, 160, 320, 64});
    KorvoSetViewTouchProcessing(toolbar, 0);
    toolbar->hidden = false;
    if (view)
    {
        UIBarButtonItem item;
        item.customView = view;
        toolbar->items.push_back(item);
        toolbar->addSubview(view);
    }
    UIBarButtonItem done, cancel;
    done.systemItem = UIBarButtonSystemItemDone;
    done.action = [this] { textInputDone(); };
    cancel.systemItem = UIBarButtonSystemItemCancel;
    cancel.action = [this] { textInputCancel(); };
    toolbar->items.push_back(done);
    toolbar->items.push_back(cancel);
    return toolbar;
}

// [SECTION] Requests
void KeyboardDelegate::setKeyboardParams(const std::string* text, const std::string& placeholder, int type,
                                         int autocorrectionType, int appearance, bool multiline, bool secure)
{
    if (active())
        hide();
    initialText = text ? *text : std::string();
    m_KeyboardType = type;
    UITextInputTraits traits;
    traits.keyboardType = type;
    traits.autocorrectionType = autocorrectionType;
    traits.secureTextEntry = secure;
    traits.keyboardAppearance = appearance;
    traits.autocapitalizationType =
        (type == 3 || type == 7) ? UITextAutocapitalizationTypeNone : UITextAutocapitalizationTypeSentences;
    _multiline = multiline;
    if (multiline)
    {
        textView->text = initialText;
        traits.returnKeyType = textView->traits.returnKeyType;
        textView->traits = traits;
        inputView = editView = textView;
    }
    else
    {
        textField->text = initialText;
        traits.returnKeyType = textField->traits.returnKeyType;
        textField->traits = traits;
        textField->placeholder = placeholder;
        inputView = textField;
        editView = fieldToolbar;
    }
    shouldHideInput(_shouldHideInput);
    _done = _canceled = false;
}

void KeyboardDelegate::show() { showUI(); }

void KeyboardDelegate::showUI()
{
    if (!editView || !inputView)
        return;
    editView->hidden = true;
    if (UIView* host = HostView())
        host->addSubview(editView);
    static_cast<UIResponderView*>(inputView.get())->becomeFirstResponder();
}

void KeyboardDelegate::hide()
{
    hideUI();
    _done = true;
}

void KeyboardDelegate::hideUI()
{
    _visibleState = 2;
    if (inputView)
        static_cast<UIResponderView*>(inputView.get())->resignFirstResponder();
    if (editView)
    {
        editView->removeFromSuperview();
        editView->hidden = true;
    }
}

void KeyboardDelegate::systemHideKeyboard()
{
    if (editView)
        editView->hidden = true;
}

std::string KeyboardDelegate::getText() const
{
    if (_canceled)
        return initialText;
    return _multiline ? textView->text : textField->text;
}

void KeyboardDelegate::setText(const std::string& text)
{
    if (_multiline)
        textView->text = text;
    else
        textField->text = text;
}

bool KeyboardDelegate::active() const
{
    if (_visibleState == 0 || _visibleState == 1)
        return true;
    auto* responder = dynamic_cast<UIResponderView*>(editView.get());
    return responder && responder->isFirstResponder();
}

// [SECTION] User actions
void KeyboardDelegate::textInputDone()
{
    // Taking the input down for a rotation ends the field's editing; that is no close.
    if (_rotating && _visibleState == 2)
        return;
    hide();
}

void KeyboardDelegate::textInputCancel()
{
    _canceled = true;
    hide();
}

bool KeyboardDelegate::textFieldShouldReturn(UITextField&)
{
    hide();
    return true;
}

bool KeyboardDelegate::shouldChangeCharacters(UITextField&, const std::string& replacement)
{
    return !stringContainsEmoji(replacement);
}

bool KeyboardDelegate::textViewShouldBeginEditing(UITextView& view)
{
    view.inputAccessoryView = viewToolbar;
    return true;
}

bool KeyboardDelegate::stringContainsEmoji(const std::string& text)
{
    std::u16string s;
    if (!DecodeUtf8(text, s))
        return false;
    bool found = false;
    for (size_t i = 0; i < s.size();)
    {
        // One composed character sequence: a base (a surrogate pair counts once), then its marks.
        size_t end = i + 1;
        if (IsHigh(s[i]) && end < s.size() && IsLow(s[end]))
            ++end;
        for (;;)
        {
            if (end < s.size() && IsCombining(s[end]))
                ++end;
            else if (end + 1 < s.size() && s[end] == 0xD83C && s[end + 1] >= 0xDFFB && s[end + 1] <= 0xDFFF)
                end += 2; // skin tone modifier
            else
                break;
        }
        const size_t length = end - i;
        const char16_t c0 = s[i], c1 = length >= 2 ? s[i + 1] : 0;
        if ((c0 & 0xFC00) == 0xD800)
        {
            if (length >= 2)
            {
                const unsigned cp = (c0 - 0xD800u) * 0x400u + (c1 - 0xDC00u) + 0x10000u;
                found |= cp >= 0x1D000 && cp <= 0x1F9FF;
            }
        }
        else if (length >= 2)
            found |= c1 == 0x20E3 || (c0 >= 0x270A && c0 <= 0x270D);
        else
            found |= (c0 >= 0x2100 && c0 <= 0x27FF) || (c0 >= 0x2900 && c0 <= 0x297F) || (c0 >= 0x2B05 && c0 <= 0x2BFF);
        i = end;
    }
    return found;
}

// [SECTION] System keyboard
void KeyboardDelegate::keyboardDidShow(const NSNotification& n)
{
    UIRect frame;
    UIView* host = HostView();
    if (inputView && UIKeyboardEndFrame(n.userInfo, frame))
    {
        if (host)
        {
            CGPoint origin = host->convertFromWindow(CGPoint{frame.x, frame.y});
            frame.x = origin.x, frame.y = origin.y;
        }
        positionInput(frame);
    }
    _visibleState = 1;
}

void KeyboardDelegate::keyboardDidHide()
{
    if (_visibleState != 0)
        _visibleState = 3;
}

void KeyboardDelegate::keyboardDidChangeFrame(const NSNotification& n)
{
    UIRect frame;
    UIView* host = HostView();
    if (!host || !UIKeyboardEndFrame(n.userInfo, frame))
        return;
    CGPoint origin = host->convertFromWindow(CGPoint{frame.x, frame.y});
    frame.x = origin.x, frame.y = origin.y;
    if (frame.y < host->bounds().height)
        positionInput(frame);
    else
        systemHideKeyboard();
}

void KeyboardDelegate::positionInput(UIRect keyboard)
{
    if (!editView || !inputView)
        return;
    const float y = keyboard.y;
    if (_multiline)
        editView->setFrame(UIRect{0, y - 64, keyboard.width, KorvoDeviceDPI() > 300 ? 75.0f : 100.0f});
    else
    {
        const float s = std::floor(UIApplicationStatusBarHeight());
        editView->setFrame(UIRect{0, y - 64 - s, keyboard.width, 64});
        UIRect field = inputView->frame();
        field.width = keyboard.width - 154;
        inputView->setFrame(field);
    }
    updateInputHidden();
}

// [SECTION] Input hiding
void KeyboardDelegate::shouldHideInput(bool hide)
{
    if (hide)
        _inputHidden = m_KeyboardType == 0 || m_KeyboardType == 1 || m_KeyboardType == 2 || m_KeyboardType == 3 ||
                       m_KeyboardType == 7;
    else
        _inputHidden = false;
}

void KeyboardDelegate::updateInputHidden()
{
    if (_shouldHideInputChanged)
    {
        shouldHideInput(_shouldHideInput);
        _shouldHideInputChanged = false;
    }
    textField->traits.returnKeyType = _inputHidden ? UIReturnKeyDone : UIReturnKeyDefault;
    if (editView)
        editView->hidden = _inputHidden;
    if (inputView)
        inputView->hidden = _inputHidden;
}

// [SECTION] Rotation
void KeyboardDelegate::StartReorientation()
{
    if (!_keyboard || !_keyboard->active())
        return;
    _keyboard->_rotating = true;
    CATransactionBegin();
    _keyboard->hideUI();
    CATransactionCommit();
}

void KeyboardDelegate::FinishReorientation()
{
    if (!_keyboard || !_keyboard->_rotating)
        return;
    CATransactionBegin();
    _keyboard->showUI();
    CATransactionCommit();
    _keyboard->_rotating = false;
}

// [SECTION] Entry points
void KorvoKeyboard_Create(unsigned keyboardType, int autocorrection, int multiline, int secure, int alert,
                          const char* text, const char* placeholder)
{
    // The engine's enumeration is not checked on its way here: anything outside the table is the default.
    const int type = keyboardTypes[keyboardType < 8 ? keyboardType : 0];
    const std::string initial = TextOrEmpty(text);
    KeyboardDelegate::Instance().setKeyboardParams(text ? &initial : nullptr, TextOrEmpty(placeholder), type,
                                                   autocorrectionTypes[autocorrection ? 1 : 0],
                                                   keyboardAppearances[alert ? 1 : 0], multiline != 0, secure != 0);
}

void KorvoKeyboard_PrepareToShow() { KeyboardDelegate::Instance().setVisibleState(0); }

void KorvoKeyboard_Show()
{
    if (KeyboardDelegate* k = KeyboardDelegate::Existing())
        k->show();
}

void KorvoKeyboard_Hide()
{
    if (KeyboardDelegate* k = KeyboardDelegate::Existing())
        k->hide();
}

void KorvoKeyboard_SetText(const char* text) { KeyboardDelegate::Instance().setText(TextOrEmpty(text)); }
std::string KorvoKeyboard_GetText() { return KeyboardDelegate::Instance().getText(); }

int KorvoKeyboard_IsActive()
{
    KeyboardDelegate* k = KeyboardDelegate::Existing();
    return k && k->active() ? 1 : 0;
}

int KorvoKeyboard_IsDone()
{
    KeyboardDelegate* k = KeyboardDelegate::Existing();
    return k && k->done() ? 1 : 0;
}

int KorvoKeyboard_WasCanceled()
{
    KeyboardDelegate* k = KeyboardDelegate::Existing();
    return k && k->canceled() ? 1 : 0;
}

void KorvoKeyboard_SetInputHidden(int hidden)
{
    _shouldHideInput = hidden != 0;
    _shouldHideInputChanged = true;
    KeyboardDelegate* k = KeyboardDelegate::Existing();
    if (k && k->active())
        k->updateInputHidden();
}

void KeyboardDelegateShell::Create(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                                   const std::string& text, const std::string& placeholder)
{
    KorvoKeyboard_Create(static_cast<unsigned>(keyboardType), autocorrection, multiline, secure, alert, text.c_str(),
                         placeholder.c_str());
}

void InstallKeyboardDelegate()
{
    static KeyboardDelegateShell shell;
    if (!KeyboardDelegate::Existing())
        KeyboardDelegate::Initialize();
    SetKeyboardShell(&shell);
    SetKeyboardReorientationHooks(KeyboardDelegate::StartReorientation, KeyboardDelegate::FinishReorientation);
}
