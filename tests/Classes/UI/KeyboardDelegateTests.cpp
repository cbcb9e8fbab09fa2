// The shell's on-screen keyboard over the headless text inputs: requests, the user's and the system's
// actions, placing, input hiding, the emoji filter and rotation.

#include "Classes/UI/Keyboard.h"
#include "Platform/UIKit/UITextInput.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"

#include <gtest/gtest.h>

namespace
{
std::shared_ptr<UIView> gHost;
UIView* TestHost() { return gHost.get(); }

const UIRect kKeyboard{0, 264, 320, 216}; // top edge 264 in a 320 x 480 view

class KeyboardDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gHost = std::make_shared<UIView>(UIRect{0, 0, 320, 480});
        KeyboardDelegate::SetHostView(TestHost);
    }
    void TearDown() override
    {
        KeyboardDelegate::ResetForTests();
        KeyboardDelegate::SetHostView(nullptr);
        ResetTextInputStateForTests();
        ResetDeviceSettingsForTests();
        gHost.reset();
    }
    // The engine's order: create and prepare, show at the next delivery, then the system keyboard.
    KeyboardDelegate& Open(unsigned type, bool multiline, const char* text = "hello")
    {
        KorvoKeyboard_Create(type, 1, multiline, 0, 0, text, "type here");
        KorvoKeyboard_PrepareToShow();
        KorvoKeyboard_Show();
        UIKeyboardActions::SystemShow(kKeyboard);
        return *KeyboardDelegate::Existing();
    }
};

TEST_F(KeyboardDelegateTest, OnlyOneInstanceAndInitializeBeforeAnyUse)
{
    KeyboardDelegate::Instance();
    EXPECT_DEATH(KeyboardDelegate second, "You can have only one instance of KeyboardDelegate");
    EXPECT_DEATH(KeyboardDelegate::Initialize(), "\\[KeyboardDelegate Initialize\\] called after creating keyboard");
}

TEST_F(KeyboardDelegateTest, NoInstanceAnswersZeroAndOnlyRecordsHiding)
{
    KorvoKeyboard_Show();
    KorvoKeyboard_Hide();
    KorvoKeyboard_SetInputHidden(1);
    EXPECT_EQ(nullptr, KeyboardDelegate::Existing());
    EXPECT_EQ(0, KorvoKeyboard_IsActive() + KorvoKeyboard_IsDone() + KorvoKeyboard_WasCanceled());
    // The recorded request applies to the next keyboard.
    KeyboardDelegate& k = Open(0, false);
    EXPECT_TRUE(k.inputHidden());
}

TEST_F(KeyboardDelegateTest, MultilineUsesTheTextViewElseTheField)
{
    KeyboardDelegate& k = Open(0, true);
    EXPECT_EQ(k.textView, k.inputView);
    EXPECT_EQ(k.textView, k.editView);
    EXPECT_TRUE(k.textView->isFirstResponder());
    EXPECT_EQ(k.viewToolbar, k.textView->inputAccessoryView);
    EXPECT_EQ("hello", k.textView->text);

    KorvoKeyboard_Create(0, 1, 0, 1, 1, "x", "type here");
    EXPECT_EQ(k.textField, k.inputView);
    EXPECT_EQ(k.fieldToolbar, k.editView);
    EXPECT_EQ("type here", k.textField->placeholder);
    EXPECT_TRUE(k.textField->traits.secureTextEntry);
    EXPECT_EQ(1, k.textField->traits.keyboardAppearance);
    EXPECT_EQ(0, k.textField->traits.autocorrectionType); // autocorrection on: the default type
}

TEST_F(KeyboardDelegateTest, VisibleStatesFollowTheSystemKeyboard)
{
    KorvoKeyboard_Create(0, 1, 0, 0, 0, "a", "");
    KeyboardDelegate& k = *KeyboardDelegate::Existing();
    KorvoKeyboard_PrepareToShow();
    EXPECT_EQ(0, k.visibleState());
    EXPECT_EQ(1, KorvoKeyboard_IsActive());
    KorvoKeyboard_Show();
    UIKeyboardActions::SystemShow(kKeyboard);
    EXPECT_EQ(1, k.visibleState());
    KorvoKeyboard_Hide();
    EXPECT_EQ(2, k.visibleState());
    EXPECT_EQ(0, KorvoKeyboard_IsActive());
    UIKeyboardActions::SystemHide();
    EXPECT_EQ(3, k.visibleState());

    // A did-hide that arrives after a new show request leaves it requested.
    KorvoKeyboard_Create(0, 1, 0, 0, 0, "b", "");
    KorvoKeyboard_PrepareToShow();
    UIKeyboardActions::SystemHide();
    EXPECT_EQ(0, k.visibleState());
    EXPECT_EQ(1, KorvoKeyboard_IsActive());
}

TEST_F(KeyboardDelegateTest, DoneReturnAndEndEditingCloseKeepingTheText)
{
    struct Case
    {
        const char* name;
        void (*close)(KeyboardDelegate&);
    } cases[] = {
        {"done button", [](KeyboardDelegate& k) { UIKeyboardActions::TapItem(*k.fieldToolbar, UIBarButtonSystemItemDone); }},
        {"return", [](KeyboardDelegate&) { UIKeyboardActions::PressReturn(); }},
        {"end editing", [](KeyboardDelegate& k) { k.textField->resignFirstResponder(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KeyboardDelegate& k = Open(0, false, "ab");
        EXPECT_TRUE(UIKeyboardActions::TypeText("cd"));
        c.close(k);
        EXPECT_EQ(1, KorvoKeyboard_IsDone());
        EXPECT_EQ(0, KorvoKeyboard_WasCanceled());
        EXPECT_EQ("abcd", KorvoKeyboard_GetText());
        EXPECT_EQ(nullptr, k.editView->superview());
    }
}

TEST_F(KeyboardDelegateTest, CancelRestoresTheInitialTextEvenAfterSetText)
{
    KeyboardDelegate& k = Open(0, true, "first");
    KorvoKeyboard_SetText("changed");
    EXPECT_EQ("changed", KorvoKeyboard_GetText());
    UIKeyboardActions::TapItem(*k.viewToolbar, UIBarButtonSystemItemCancel);
    EXPECT_EQ(1, KorvoKeyboard_IsDone());
    EXPECT_EQ(1, KorvoKeyboard_WasCanceled());
    EXPECT_EQ("first", KorvoKeyboard_GetText());
    // A new request clears both flags.
    Open(0, false);
    EXPECT_EQ(0, KorvoKeyboard_IsDone() + KorvoKeyboard_WasCanceled());
}

TEST_F(KeyboardDelegateTest, InputHidingAndAutocapitalisationByType)
{
    KorvoKeyboard_SetInputHidden(1);
    for (unsigned type = 0; type < 8; ++type)
    {
        SCOPED_TRACE(type);
        KeyboardDelegate& k = Open(type, false);
        const bool hides = type <= 3 || type == 7;
        EXPECT_EQ(hides, k.inputHidden());
        EXPECT_EQ(hides, k.fieldToolbar->hidden);
        EXPECT_EQ(hides, k.textField->hidden);
        EXPECT_EQ(hides ? UIReturnKeyDone : UIReturnKeyDefault, k.textField->traits.returnKeyType);
        const bool noCaps = type == 3 || type == 7;
        EXPECT_EQ(noCaps ? UITextAutocapitalizationTypeNone : UITextAutocapitalizationTypeSentences,
                  k.textField->traits.autocapitalizationType);
    }
    // Showing the input again applies at once to the active keyboard.
    KorvoKeyboard_SetInputHidden(0);
    EXPECT_FALSE(KeyboardDelegate::Existing()->fieldToolbar->hidden);
}

TEST_F(KeyboardDelegateTest, KeyboardTypeOutsideTheTableIsTheDefault)
{
    for (unsigned type : {8u, 9u, 0xFFFFFFFFu})
    {
        KeyboardDelegate& k = Open(type, false);
        EXPECT_EQ(0, k.keyboardType());
        EXPECT_EQ(0, k.textField->traits.keyboardType);
        EXPECT_EQ(UITextAutocapitalizationTypeSentences, k.textField->traits.autocapitalizationType);
    }
}

TEST_F(KeyboardDelegateTest, NullOrMalformedTextsAreEmpty)
{
    KorvoKeyboard_Create(0, 1, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ("", KorvoKeyboard_GetText());
    KorvoKeyboard_SetText("\xC3\x28");
    EXPECT_EQ("", KorvoKeyboard_GetText());
    KorvoKeyboard_Create(0, 1, 0, 0, 0, "\xF0\x9F", "\xFF");
    EXPECT_EQ("", KorvoKeyboard_GetText());
    EXPECT_EQ("", KeyboardDelegate::Existing()->textField->placeholder);
}

TEST_F(KeyboardDelegateTest, EmojiFilter)
{
    struct Case
    {
        const char* text;
        bool emoji;
    } cases[] = {
        {"plain letters", false},
        {"\xF0\x9F\x98\x80", true},           // U+1F600, a surrogate pair
        {"\xF0\x9D\x80\x80", true},           // U+1D000, first of the range
        {"\xF0\x9F\xA7\xBF", true},           // U+1F9FF, last
        {"\xF0\x9F\xA8\x80", false},          // U+1FA00, past it
        {"1\xE2\x83\xA3", true},              // keycap: 1 + U+20E3
        {"\xE2\x9C\x8A\xF0\x9F\x8F\xBD", true}, // U+270A with a skin tone
        {"\xE2\x84\xA2", true},               // U+2122 (0x2100..0x27FF)
        {"\xE2\xA4", false},                  // malformed
        {"\xE2\xA4\xB4", true},               // U+2934 (0x2900..0x297F)
        {"\xE2\xAC\x85", true},               // U+2B05
        {"\xE2\xAC\x84", false},              // U+2B04
        {"a\xE2\x9C\x85z", true},             // one emoji inside text
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.emoji, KeyboardDelegate::stringContainsEmoji(c.text)) << c.text;

    Open(0, false, "");
    EXPECT_FALSE(UIKeyboardActions::TypeText("hi \xF0\x9F\x98\x80"));
    EXPECT_EQ("", KorvoKeyboard_GetText());
    EXPECT_TRUE(UIKeyboardActions::TypeText("hi"));
    EXPECT_EQ("hi", KorvoKeyboard_GetText());
    // The text view has no filter.
    Open(0, true, "");
    EXPECT_TRUE(UIKeyboardActions::TypeText("\xF0\x9F\x98\x80"));
}

TEST_F(KeyboardDelegateTest, PlacesTheInputAboveTheKeyboard)
{
    KeyboardDelegate& k = Open(1, false);
    EXPECT_EQ(gHost.get(), k.fieldToolbar->superview());
    UIRect bar = k.fieldToolbar->frame();
    EXPECT_EQ(0, bar.x);
    EXPECT_EQ(264 - 64, bar.y);
    EXPECT_EQ(320, bar.width);
    EXPECT_EQ(64, bar.height);
    EXPECT_EQ(320 - 154, k.textField->frame().width);
    EXPECT_EQ(30, k.textField->frame().height);
    EXPECT_FALSE(k.fieldToolbar->hidden);

    SetUIApplicationStatusBarHeight(20.7f);
    UIKeyboardActions::SystemMove(UIRect{0, 200, 480, 162});
    EXPECT_EQ(200 - 64 - 20, k.fieldToolbar->frame().y);

    // The multi-line view: height by screen density.
    struct Case
    {
        const char* model;
        float height;
    } cases[] = {{"iPhone7,2", 75}, {"iPhone2,1", 100}};
    for (const Case& c : cases)
    {
        HeadlessDeviceProfile profile;
        profile.model = c.model;
        SetHeadlessDeviceProfile(profile);
        KeyboardDelegate& m = Open(0, true);
        UIRect r = m.textView->frame();
        EXPECT_EQ(264 - 64, r.y) << c.model;
        EXPECT_EQ(320, r.width) << c.model;
        EXPECT_EQ(c.height, r.height) << c.model << " dpi " << KorvoDeviceDPI();
    }
}

TEST_F(KeyboardDelegateTest, FrameChangeBelowTheViewHidesTheInputOnly)
{
    KeyboardDelegate& k = Open(0, false);
    UIKeyboardActions::SystemMove(UIRect{0, 480, 320, 216});
    EXPECT_TRUE(k.fieldToolbar->hidden);
    EXPECT_EQ(0, KorvoKeyboard_IsDone());
    UIKeyboardActions::SystemMove(kKeyboard);
    EXPECT_FALSE(k.fieldToolbar->hidden);
}

TEST_F(KeyboardDelegateTest, NewKeyboardClosesTheShownOneFirst)
{
    KeyboardDelegate& k = Open(0, true, "old");
    KorvoKeyboard_Create(0, 1, 0, 0, 0, "new", "");
    EXPECT_FALSE(k.textView->isFirstResponder());
    EXPECT_EQ(nullptr, k.textView->superview());
    EXPECT_EQ(0, KorvoKeyboard_IsDone());
    EXPECT_EQ("new", KorvoKeyboard_GetText());
}

TEST_F(KeyboardDelegateTest, RotationTakesTheInputDownAndPutsItBack)
{
    KeyboardDelegate& k = Open(0, false, "kept");
    KeyboardDelegate::StartReorientation();
    EXPECT_EQ(2, k.visibleState());
    EXPECT_EQ(nullptr, k.fieldToolbar->superview());
    EXPECT_FALSE(k.textField->isFirstResponder());
    EXPECT_EQ(0, KorvoKeyboard_IsDone());
    KeyboardDelegate::FinishReorientation();
    EXPECT_EQ(gHost.get(), k.fieldToolbar->superview());
    EXPECT_TRUE(k.textField->isFirstResponder());
    EXPECT_EQ(0, KorvoKeyboard_IsDone());
    EXPECT_EQ("kept", KorvoKeyboard_GetText());
    // Not active: nothing to take down.
    KorvoKeyboard_Hide();
    UIKeyboardActions::SystemHide();
    KeyboardDelegate::StartReorientation();
    KeyboardDelegate::FinishReorientation();
    EXPECT_EQ(nullptr, k.fieldToolbar->superview());
}

TEST_F(KeyboardDelegateTest, EngineKeyboardReachesTheDelegate)
{
    KeyboardDelegateShell shell;
    SetKeyboardShell(&shell);
    {
        KeyboardOnScreen keyboard("typed", 9, true, false, false, false, "");
        iphone::DeliverKorvoUIEvents();
        UIKeyboardActions::SystemShow(kKeyboard);
        EXPECT_TRUE(keyboard.isActive());
        EXPECT_EQ("typed", keyboard.getText());
        UIKeyboardActions::PressReturn();
        EXPECT_TRUE(keyboard.isDone());
    }
    SetKeyboardShell(nullptr);
}
}
