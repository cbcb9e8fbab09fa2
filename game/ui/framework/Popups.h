#pragma once
// The standard popups: the error popup, the confirmation popup and its builder, and the toast
// builder. Each popup is a panel found through UIMgr, or made on a new game object the first time.

#include "game/core/net/NetMsg.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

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

    ScriptRuntime::String title;
    ScriptRuntime::String message;
    Action primaryAction;
    Action secondaryAction;

    // Shows the title and message (the 350 rule applied), keeps the actions and enters the popup.
    static ScriptRuntime::Ref<ErrorPanel> DoStandardError(ScriptRuntime::String title, ScriptRuntime::String message,
                                                          Action primary = {}, Action secondary = {});
    // The popup for a failed response (none: the generic texts), without actions.
    static ScriptRuntime::Ref<ErrorPanel> DoStandardError(ScriptRuntime::Ref<NetMsgResponse> response);
    // Unlocks the UI, then the popup for the response with the retry as its primary action.
    static ScriptRuntime::Ref<ErrorPanel> DoStandardErrorUnlockUI(ScriptRuntime::Ref<NetMsgResponse> response,
                                                                  Action retry = {});
    // The ban title and a message of the ban text, the reason and the time left (or that the ban
    // is permanent).
    static void ExtractErrorFromPlayerBanStatus(const ScriptRuntime::Ref<PlayerBanStatus>& status,
                                                ScriptRuntime::String& title, ScriptRuntime::String& message);
    // The title and message of a failed response.
    static void TextsForResponse(const ScriptRuntime::Ref<NetMsgResponse>& response, ScriptRuntime::String& title,
                                 ScriptRuntime::String& message);

    // The player's answers: each leaves the popup, then runs its action.
    void Confirm();
    void Cancel();
};

class ConfirmationPopupPanel;

// The settings a confirmation popup is shown with.
class ConfirmationPopupBuilder : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ConfirmationPopupBuilder, ScriptingObject)
public:
    ScriptRuntime::String title, message, titleKey, messageKey, confirmText;
    bool useBigConfirm;
    Action onConfirm, onCancel;

    ScriptRuntime::Ref<ConfirmationPopupBuilder> Title(ScriptRuntime::String text);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> Message(ScriptRuntime::String text);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> TTitle(ScriptRuntime::String key);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> TMessage(ScriptRuntime::String key);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> ConfirmText(ScriptRuntime::String text);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> UseBigConfirm(bool value);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> OnConfirm(Action action);
    ScriptRuntime::Ref<ConfirmationPopupBuilder> OnCancel(Action action);
    // Gives the popup these settings (a key's text standing for its title or message) and enters it.
    ScriptRuntime::Ref<ConfirmationPopupPanel> Show();
};

class ConfirmationPopupPanel : public UIPanel
{
    KORVO_SCRIPT_CLASS(ConfirmationPopupPanel, UIPanel)
public:
    // What the popup shows: the builder's settings, texts resolved.
    ScriptRuntime::Ref<ConfirmationPopupBuilder> shown;

    static ScriptRuntime::Ref<ConfirmationPopupBuilder> Build();
    void Confirm();
    void Cancel();
};

class NotificationPopupBuilder : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(NotificationPopupBuilder, ScriptingObject)
public:
    ScriptRuntime::String title;

    ScriptRuntime::Ref<NotificationPopupBuilder> Title(ScriptRuntime::String text);
    // Queues a toast with the title.
    void Show();
};

class NotificationPopupPanel
{
public:
    static ScriptRuntime::Ref<NotificationPopupBuilder> Build();
    // The titles of the toasts queued and not yet shown, in order.
    static std::vector<ScriptRuntime::String>& QueuedToasts();
};

// The popup panel of class T: the registered one, or a new one on its own game object.
ScriptRuntime::Ref<UIPanel> FindOrMakePanel(ScriptingClass* type, ScriptRuntime::Ref<UIPanel> (*make)());
}
