#include "game/ui/framework/Popups.h"

#include "game/core/account/PlatformUser.h"

#include "game/core/net/ErrorHandlingUtil.h"
#include "game/core/net/NetMsg.h"
#include "game/core/net/WebRequestUtil.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Ui = Protocol::Ui;

namespace
{
std::vector<String>& Toasts()
{
    static std::vector<String> s_Toasts;
    return s_Toasts;
}
[[maybe_unused]] const bool s_ToastsReset = (ScriptRuntime::RegisterResetHook("NotificationPopupPanel.toasts", [] { Toasts().clear(); }), true);

template <class T>
Ref<T> FindOrMake()
{
    return ReravUveruv::As<T>(FindOrMakePanel(ScriptRuntime::ClassOf<T>(), [] {
        Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String(ScriptRuntime::ClassOf<T>()->name));
        return Ref<UIPanel>(host->AddComponent<T>().Get());
    }).Get());
}

// Enters the popup through UIMgr (its top layer follows); the popup itself when none is known.
template <class T>
Ref<T> EnterPopup(Ref<T> popup)
{
    if (!popup)
        return nullptr;
    if (Ref<UIMgr> manager = UIMgr::get_Instance())
    {
        manager->Register(Ref<UIPanel>(popup.Get()));
        manager->GotoPanel(scripting_object_get_class(popup.Get()));
    }
    else
        popup->Open();
    return popup ? popup : nullptr;
}
}

Ref<UIPanel> FindOrMakePanel(ScriptingClass* type, Ref<UIPanel> (*make)())
{
    if (Ref<UIMgr> manager = UIMgr::get_Instance())
        if (Ref<UIPanel> panel = manager->FindPanel(type))
            return panel;
    return make();
}

// [SECTION] ErrorPanel
Ref<ErrorPanel> ErrorPanel::DoStandardError(String title, String message, Action primary, Action secondary)
{
    Ref<ErrorPanel> panel = FindOrMake<ErrorPanel>();
    if (!panel)
        return nullptr;
    panel->title = title;
    panel->message = message.IsNull() || message.Length() < kMaxMessageLength ? message
                                                                                 : LanguageManager::Get(String(Ui::kGenericErrorKey));
    panel->primaryAction = primary;
    panel->secondaryAction = secondary;
    return EnterPopup(panel);
}

void ErrorPanel::ExtractErrorFromPlayerBanStatus(const Ref<PlayerBanStatus>& status, String& title, String& message)
{
    title = LanguageManager::Get(String(Ui::kBanTitleKey));
    std::u16string text(LanguageManager::Get(String(Ui::kBanTextKey)).Units());
    const std::u16string separator(String(Ui::kBanSeparator).Units());
    if (status && status->get_hasReason())
        text += separator + std::u16string(LanguageManager::Get(String(Ui::kBanReasonKey), status->reason).Units());
    text += separator;
    if (status && status->get_hasEndTime())
        text += LanguageManager::Get(String(Ui::kBanTimeLeftKey), status->endTime.FormatSecondsFromNow()).Units();
    else
        text += LanguageManager::Get(String(Ui::kBanPermanentKey)).Units();
    message = String(std::u16string_view(text));
}

void ErrorPanel::TextsForResponse(const Ref<NetMsgResponse>& response, String& title, String& message)
{
    if (!response || !response->www || !response->www->get_isDone())
    {
        title = LanguageManager::Get(String(Ui::kGenericErrorTitleKey));
        message = LanguageManager::Get(String(Ui::kGenericErrorKey));
        return;
    }
    const int32_t code = WebRequestUtil::GetStatusCode(response->www);
    title = LanguageManager::Get(String(Ui::kErrorTitleKey), String(std::to_string(code)));
    message = ErrorHandlingUtil::ParseResponseErrors(response, String(Protocol::ServerError::kErrorsMember));
}

Ref<ErrorPanel> ErrorPanel::DoStandardError(Ref<NetMsgResponse> response)
{
    String title, message;
    TextsForResponse(response, title, message);
    return DoStandardError(title, message);
}

Ref<ErrorPanel> ErrorPanel::DoStandardErrorUnlockUI(Ref<NetMsgResponse> response, Action retry)
{
    if (Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->set_IsUILocked(false);
    String title, message;
    TextsForResponse(response, title, message);
    return DoStandardError(title, message, retry);
}

void ErrorPanel::Confirm()
{
    const Action action = primaryAction;
    Close();
    action();
}

void ErrorPanel::Cancel()
{
    const Action action = secondaryAction;
    Close();
    action();
}

// [SECTION] ConfirmationPopupPanel
Ref<ConfirmationPopupBuilder> ConfirmationPopupPanel::Build() { return ScriptRuntime::New<ConfirmationPopupBuilder>(); }

#define KORVO_BUILDER_STEP(Step, Type, member)                                              \
    Ref<ConfirmationPopupBuilder> ConfirmationPopupBuilder::Step(Type value)                \
    {                                                                                       \
        member = value;                                                                     \
        return Ref<ConfirmationPopupBuilder>(this);                                         \
    }
KORVO_BUILDER_STEP(Title, String, title)
KORVO_BUILDER_STEP(Message, String, message)
KORVO_BUILDER_STEP(TTitle, String, titleKey)
KORVO_BUILDER_STEP(TMessage, String, messageKey)
KORVO_BUILDER_STEP(ConfirmText, String, confirmText)
KORVO_BUILDER_STEP(UseBigConfirm, bool, useBigConfirm)
KORVO_BUILDER_STEP(OnConfirm, Action, onConfirm)
KORVO_BUILDER_STEP(OnCancel, Action, onCancel)
#undef KORVO_BUILDER_STEP

Ref<ConfirmationPopupPanel> ConfirmationPopupBuilder::Show()
{
    Ref<ConfirmationPopupPanel> panel = FindOrMake<ConfirmationPopupPanel>();
    if (!panel)
        return nullptr;
    Ref<ConfirmationPopupBuilder> shown = ScriptRuntime::New<ConfirmationPopupBuilder>();
    shown->title = titleKey.IsNull() ? title : LanguageManager::Get(titleKey);
    shown->message = messageKey.IsNull() ? message : LanguageManager::Get(messageKey);
    shown->titleKey = titleKey;
    shown->messageKey = messageKey;
    shown->confirmText = confirmText;
    shown->useBigConfirm = useBigConfirm;
    shown->onConfirm = onConfirm;
    shown->onCancel = onCancel;
    panel->shown = shown;
    return EnterPopup(panel);
}

void ConfirmationPopupPanel::Confirm()
{
    const Action action = shown ? shown->onConfirm : Action();
    Close();
    action();
}

void ConfirmationPopupPanel::Cancel()
{
    const Action action = shown ? shown->onCancel : Action();
    Close();
    action();
}

// [SECTION] NotificationPopupPanel
Ref<NotificationPopupBuilder> NotificationPopupPanel::Build() { return ScriptRuntime::New<NotificationPopupBuilder>(); }
std::vector<String>& NotificationPopupPanel::QueuedToasts() { return Toasts(); }

Ref<NotificationPopupBuilder> NotificationPopupBuilder::Title(String text)
{
    title = text;
    return Ref<NotificationPopupBuilder>(this);
}

void NotificationPopupBuilder::Show() { Toasts().push_back(title); }
}
