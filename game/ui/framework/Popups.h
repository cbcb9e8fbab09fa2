#pragma once
// The standard popups: the error panel (made from its resource when none is registered), the
// confirmation popup with its builder and the scan popup, and the toast builder.

#include "game/core/net/NetMsg.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIPanel.h"
#include "game/util/Extensions.h"
#include "game/util/ImageRef.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Kits/Tween/Tween.h"

#include <functional>
#include <memory>
#include <vector>

namespace Game
{
using Action = ScriptRuntime::Delegate<void()>;
class PlayerBanStatus;

class ErrorPanel : public UIPanel
{
    KORVO_SCRIPT_CLASS(ErrorPanel, UIPanel)
public:
    // A message this long (UTF-16 units) or longer is replaced by the generic text.
    static constexpr int32_t kMaxMessageLength = 350;
    static constexpr int32_t kLayer = 15;

    ScriptRuntime::Ref<Text::LumitextUI> messageText;
    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> firstButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> secondButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> supportButton;
    Action primaryAction;
    Action secondaryAction;
    // What the labels show, and the full message of the error last shown.
    ScriptRuntime::String title;
    ScriptRuntime::String message;
    ScriptRuntime::String errorText;

    int32_t get_Layer() override { return kLayer; }
    const ScriptRuntime::String& get_ErrorText() const { return errorText; }

    // Shows the title and message (the 350 rule applied), keeps the callbacks and opens the panel;
    // the panel is made from its resource when none is registered.
    static ScriptRuntime::Ref<ErrorPanel> DoStandardError(ScriptRuntime::String title, ScriptRuntime::String message,
                                                          Action primary = {}, Action secondary = {});
    // The texts of the failed response (none: the 503 texts); a message with the update marker
    // turns the first callback into the store page, then the caller's.
    static ScriptRuntime::Ref<ErrorPanel> DoStandardError(ScriptRuntime::Ref<NetMsgResponse> response, Action primary = {},
                                                          Action secondary = {});
    // Clears the UI lock, then the error of the response with the retry as its first callback.
    static ScriptRuntime::Ref<ErrorPanel> DoStandardErrorUnlockUI(ScriptRuntime::Ref<NetMsgResponse> response,
                                                                  Action retry = {});
    // Request error callbacks: the standard error of the response, and the same after the UI
    // lock is cleared.
    static CallbackDelegate StandardErrorCallback();
    static CallbackDelegate StandardErrorUnlockCallback();
    static void ExtractErrorFromResponse(const ScriptRuntime::Ref<NetMsgResponse>& response, ScriptRuntime::String& title,
                                         ScriptRuntime::String& message);
    // The same from the parts of a reply: whether one arrived, its status, body and ban state.
    static void ExtractError(bool answered, int32_t status, const ScriptRuntime::String& body,
                             const ScriptRuntime::Ref<PlayerBanStatus>& ban, ScriptRuntime::String& title, ScriptRuntime::String& message);
    // The body's detail formatted for the message (the detail under the inner object, else the
    // top level; plain text or JSON that is no object is cut to its first 1000 units), or none;
    // `listed` tells whether the object holds the error list.
    static ScriptRuntime::String ErrorDetail(const ScriptRuntime::String& body, bool& listed);
    // The ban title and a message of the ban text, the reason and the time left (or that the ban
    // is permanent).
    static void ExtractErrorFromPlayerBanStatus(const ScriptRuntime::Ref<PlayerBanStatus>& status,
                                                ScriptRuntime::String& title, ScriptRuntime::String& message);
    static void OpenStorePageForUpdate();

    // What the panel reaches of the layers above it, installed with the game's classes: the
    // signed-in account's language (none: the system language) and the support ticket opened with
    // the error's text.
    using AccountLanguageSource = ScriptRuntime::String (*)();
    using SupportTicketOpener = void (*)(const ScriptRuntime::String& errorText);
    static void SetAccountLanguageSource(AccountLanguageSource source);
    static void SetSupportTicketOpener(SupportTicketOpener opener);
    // Closes, then the support ticket with this error.
    void OpenSupportTicket();

    void Start();
    // The first button: closes, then the first callback. The second: closes, then the second
    // callback, else the first.
    void Confirm();
    void Cancel();
};

class ConfirmationPopupPanel;

// A layout of the confirmation popup.
class PopupConfirm final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(PopupConfirm, ScriptingObject)
public:
    ScriptRuntime::Ref<ReravUveruv::UI::Button> confirmButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> cancelButton;
    ScriptRuntime::Ref<Text::LumitextUI> confirmLabel;
    ScriptRuntime::Ref<Text::LumitextUI> cancelLabel;
    ScriptRuntime::Ref<ReravUveruv::GameObject> root;
};

// The settings a confirmation popup is shown with; the default texts resolved at build time.
class ConfirmationPopupBuilder : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ConfirmationPopupBuilder, ScriptingObject)
public:
    ScriptRuntime::String message;
    Action onConfirm, onCancel;
    bool useBigConfirm = false;
    bool hideConfirm = false;
    ScriptRuntime::String title;
    ScriptRuntime::String confirmText;
    ScriptRuntime::String cancelText;
    ScriptRuntime::Ref<ScriptingObject> rewards;
    ScriptRuntime::Ref<ScriptingObject> fuelComponents;
    int32_t listOption = 0;
    ScriptRuntime::WeakRef<ConfirmationPopupPanel> panel; // the popup keeps the builder it shows

    ScriptRuntime::Ref<ConfirmationPopupBuilder> Title(ScriptRuntime::String text);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> Message(ScriptRuntime::String text);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> TTitle(ScriptRuntime::String key);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> TTitle(ScriptRuntime::String key, const ScriptRuntime::Ref<LanguageManager::ObjectArray>& arguments);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> TMessage(ScriptRuntime::String key);
    template <class... A>
    ScriptRuntime::Ref<ConfirmationPopupBuilder> TMessage(ScriptRuntime::String key, const A&... arguments)
    {
        return Message(LanguageManager::Get(key, arguments...));
    }
    ScriptRuntime::Ref<ConfirmationPopupBuilder> ConfirmText(ScriptRuntime::String text);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> CancelText(ScriptRuntime::String text);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> UseBigConfirm(bool value);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> HideConfirmHacky(bool value);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> OnConfirm(Action action);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> OnCancel(Action action);
    // The reward row: a list of rewards, or of fuel-tank components, and the view's option (the
    // later call's option wins; rewards win over fuel components).
    ScriptRuntime::Ref<ConfirmationPopupBuilder> Rewards(ScriptRuntime::Ref<ScriptingObject> list, int32_t option);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> FuelTank(ScriptRuntime::Ref<ScriptingObject> list, int32_t option);
    // Fills the bound panel and opens it; nothing without a panel.
    ScriptRuntime::Ref<ConfirmationPopupPanel> Show();
};

// The row of reward tiles every reward list uses: its content and tile prefab, what it was last
// filled with, and the fill itself, which the reward rows install (their tiles live above this
// library). Without an installed fill the row only records.
class RewardScrollView final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(RewardScrollView, ReravUveruv::ViroZizuvadez)
public:
    using RewardsFill = std::function<void(RewardScrollView&, const ScriptRuntime::Ref<ScriptingObject>&, bool animate, bool hideAmounts)>;
    using FuelTankFill = std::function<void(RewardScrollView&, const ScriptRuntime::Ref<ScriptingObject>&)>;
    ScriptRuntime::Ref<ReravUveruv::Transform> content;
    ScriptRuntime::Ref<ReravUveruv::Component> tilePrefab;
    ScriptRuntime::Ref<ScriptingObject> items;
    bool fuelTank = false;
    bool animated = false;
    int32_t option = 0;
    void Set(ScriptRuntime::Ref<ScriptingObject> rewards, bool animate, int32_t listOption);
    void SetForFuelTank(ScriptRuntime::Ref<ScriptingObject> components, int32_t listOption);
    // Removes every tile.
    void Reset();
    static RewardsFill& InstalledRewardsFill();
    static FuelTankFill& InstalledFuelTankFill();
};

class ConfirmationPopupPanel : public UIPanel
{
    KORVO_SCRIPT_CLASS(ConfirmationPopupPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 13;

    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<Text::LumitextUI> messageText;
    ScriptRuntime::Ref<PopupConfirm> bigLayout;
    ScriptRuntime::Ref<PopupConfirm> standardLayout;
    ScriptRuntime::Ref<RewardScrollView> rewardView;
    Action onConfirm, onCancel;
    // What the popup shows: the builder it was last shown with.
    ScriptRuntime::Ref<ConfirmationPopupBuilder> shown;

    int32_t get_Layer() override { return kLayer; }
    static ScriptRuntime::Ref<ConfirmationPopupBuilder> Build();
    static bool IsAvailable();
    void Start();
    void OnConfirmClick();
    void OnCancelClick();
    void OnEscapePressed() override { OnCancelClick(); }
    void Confirm() { OnConfirmClick(); }
    void Cancel() { OnCancelClick(); }
};

// The scan report, with a rewarded video when one is offered.
class ConfirmationScanningPopupPanel : public UIPanel
{
    KORVO_SCRIPT_CLASS(ConfirmationScanningPopupPanel, UIPanel)
public:
    static constexpr int32_t kLayer = 13;

    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> videoButton;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> closeButton2;
    ScriptRuntime::Ref<ReravUveruv::GameObject> plainContent;
    ScriptRuntime::Ref<ReravUveruv::GameObject> videoContent;
    ScriptRuntime::Ref<RewardScrollView> rewardView;
    Action onVideo;

    int32_t get_Layer() override { return kLayer; }
    void Start();
    void Show(ScriptRuntime::Ref<ScriptingObject> rewards, bool videoOffered, Action video);
    void OnVideoClick();
    void OnEscapePressed() override { Close(); }
};

class NotificationPopupPanel;
class WebSprite;

// One toast: the tapped action, the icon beside the title (may be none) and the title.
class NotificationInfo final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NotificationInfo, ScriptingObject)
public:
    Action onClick;
    ScriptRuntime::Ref<ImageRef> icon;
    ScriptRuntime::String title;
};

// Builds one toast for the popup panel registered when it was made (none: Show drops it).
class NotificationPopupBuilder : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NotificationPopupBuilder, ScriptingObject)
public:
    ScriptRuntime::Ref<NotificationInfo> info;
    ScriptRuntime::Ref<NotificationPopupPanel> panel;
    ScriptRuntime::String title; // the entry's title, as callers read it back

    ScriptRuntime::Ref<NotificationPopupBuilder> Title(ScriptRuntime::String text);
    ScriptRuntime::Ref<NotificationPopupBuilder> Icon(ScriptRuntime::Ref<ImageRef> image);
    ScriptRuntime::Ref<NotificationPopupBuilder> OnClick(Action action);
    // Hands the entry to the panel, which shows it in its turn; without a panel logs an error.
    void Show();
};

// The toast popup (layer 9): shows its queued entries one at a time, each fading in over 1 s
// (sine in), staying 3 s and fading out over 1 s (sine out); a tap ends the entry at once.
class NotificationPopupPanel : public UIPanel
{
    KORVO_SCRIPT_CLASS(NotificationPopupPanel, UIPanel)
public:
    using Builder = NotificationPopupBuilder;
    static constexpr int32_t kLayer = 9;

    ScriptRuntime::Ref<Text::LumitextUI> titleText;
    ScriptRuntime::Ref<WebSprite> iconImage;
    ScriptRuntime::Ref<ReravUveruv::UI::Button> button;
    ScriptRuntime::Ref<ReravUveruv::CanvasGroup> fadeGroup;
    Action currentOnClick;
    std::shared_ptr<Tween::TweenBase> currentTween;
    std::vector<ScriptRuntime::Ref<NotificationInfo>> queue;

    int32_t get_Layer() override { return kLayer; }
    static ScriptRuntime::Ref<NotificationPopupBuilder> Build();
    void Start();
    void EnqueueInternal(const ScriptRuntime::Ref<NotificationInfo>& info);
    void OnEnter() override;
    void OnExit() override;
    void OnClick();
    void OnTweenComplete();
    void CancelTween();

    // Every toast asked for through Show, title and icon, in order (for the debug console and tests).
    static std::vector<ScriptRuntime::String>& QueuedToasts();
    static std::vector<ScriptRuntime::Ref<ImageRef>>& QueuedToastIcons();

private:
    void OpenNextNotification();
};

// The toast popup's references as its class's fields, once the rich text label and the web
// sprite are registered.
void RegisterNotificationPopupFields();

// The popup panel of class T: the registered one, or a new one on its own game object.
ScriptRuntime::Ref<UIPanel> FindOrMakePanel(ScriptingClass* type, ScriptRuntime::Ref<UIPanel> (*make)());
}
