#include "game/ui/framework/Popups.h"

#include "game/core/account/PlatformUser.h"

#include "game/core/config/Config.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/ErrorHandlingUtil.h"
#include "game/core/net/NetMsg.h"
#include "game/core/net/SystemStatus.h"
#include "game/core/net/WebRequestUtil.h"
#include "game/core/config/WebSprite.h"
#include "game/core/protocol/LocalNotificationProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/protocol/UiProtocol.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/UIMgr.h"

#include "ReravUveruv.UI/Button.h"
#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingFormat.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cctype>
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
std::vector<Ref<ImageRef>>& ToastIcons()
{
    static std::vector<Ref<ImageRef>> s_Icons;
    return s_Icons;
}
[[maybe_unused]] const bool s_ToastsReset = (ScriptRuntime::RegisterResetHook("NotificationPopupPanel.toasts",
                                                                               [] {
                                                                                   Toasts().clear();
                                                                                   ToastIcons().clear();
                                                                               }),
                                             true);

template <class T>
Ref<T> FindOrMake()
{
    return ReravUveruv::As<T>(FindOrMakePanel(ScriptRuntime::ClassOf<T>(), [] {
        Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String(ScriptRuntime::ClassOf<T>()->name));
        return Ref<UIPanel>(host->AddComponent<T>().Get());
    }).Get());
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
namespace
{
String Tr(const char* key) { return LanguageManager::Get(String(key)); }
String TrStatus(const char* format, int32_t status)
{
    std::string key = format;
    key.replace(key.find("{0}"), 3, std::to_string(status));
    return LanguageManager::Get(String(key));
}
std::u16string Units(const String& text) { return text.IsNull() ? std::u16string() : std::u16string(text.Units()); }

ErrorPanel::AccountLanguageSource s_AccountLanguage = nullptr;
ErrorPanel::SupportTicketOpener s_SupportTicketOpener = nullptr;

// The configuration switch of the status lookup; a configuration without the key leaves it off.
bool StatusLookupOn()
{
    const String key(Ui::kStatusOnErrorConfigKey);
    const std::vector<String>& names = Config::GetAllValueNames();
    return std::find(names.begin(), names.end(), key) != names.end() && Config::GetString(key) == String(Ui::kStatusOnErrorConfigValue);
}

// The registered error panel; else one made from its resource; else one on a new object.
Ref<ErrorPanel> FindOrMakeErrorPanel()
{
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        if (Ref<ErrorPanel> panel = manager->FindPanel<ErrorPanel>())
            return panel;
    if (const Ref<ReravUveruv::GameObject> prefab = ReravUveruv::Resources::Load<ReravUveruv::GameObject>(String(Ui::kErrorPanelResource)))
        if (const Ref<ReravUveruv::GameObject> made = ReravUveruv::Object::Instantiate<ReravUveruv::GameObject>(prefab))
            if (Ref<ErrorPanel> panel = made->GetComponent<ErrorPanel>())
            {
                made->SetActive(true); // a prefab kept inactive wakes, and so registers, here
                return panel;
            }
    return FindOrMake<ErrorPanel>();
}
}

Ref<ErrorPanel> ErrorPanel::DoStandardError(String title, String message, Action primary, Action secondary)
{
    Ref<ErrorPanel> panel = FindOrMakeErrorPanel();
    if (!panel)
        return nullptr;
    panel->errorText = message;
    panel->message = message.IsNull() || message.Length() < kMaxMessageLength ? message : Tr(Ui::kGenericErrorKey);
    panel->title = title;
    if (panel->messageText)
        panel->messageText->set_text(panel->message);
    if (panel->titleText)
        panel->titleText->set_text(title);
    panel->primaryAction = primary;
    panel->secondaryAction = secondary;
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel(ScriptRuntime::ClassOf<ErrorPanel>());
    return panel ? panel : nullptr;
}

void ErrorPanel::ExtractErrorFromPlayerBanStatus(const Ref<PlayerBanStatus>& status, String& title, String& message)
{
    title = Tr(Ui::kBanTitleKey);
    std::u16string text = Units(Tr(Ui::kBanTextKey));
    const std::u16string separator(String(Ui::kBanSeparator).Units());
    if (status && status->get_hasReason())
        text += separator + Units(LanguageManager::Get(String(Ui::kBanReasonKey), status->reason));
    text += separator;
    if (status && status->get_hasEndTime())
        text += Units(LanguageManager::Get(String(Ui::kBanTimeLeftKey), status->endTime.FormatSecondsFromNow()));
    else
        text += Units(Tr(Ui::kBanPermanentKey));
    message = String(std::u16string_view(text));
}

void ErrorPanel::ExtractErrorFromResponse(const Ref<NetMsgResponse>& response, String& title, String& message)
{
    const bool answered = response && response->www && response->www->get_isDone();
    const int32_t status = answered ? WebRequestUtil::GetStatusCode(response->www) : 503;
    const Ref<PlayerBanStatus> ban = answered && status == 403 ? PlayerBanStatus::GetBanStatusFromResponse(response->www) : nullptr;
    ExtractError(answered, status, answered ? response->www->get_text() : String(), ban, title, message);
}

String ErrorPanel::ErrorDetail(const String& body, bool& listed)
{
    listed = false;
    if (body.IsNull() || body.IsEmpty())
        return String();
    std::string failure;
    const Json::Value parsed = Json::Read(body.ToUTF8(), &failure);
    if (!failure.empty())
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(std::string(Ui::kErrorBodyParseFailed) + failure).Get()));
    const Json::ArrayDict* object = failure.empty() ? parsed.AsDict() : nullptr;
    String detail;
    if (object)
    {
        const Json::Value* inner = object->Find(Ui::kErrorInnerMember);
        const Json::ArrayDict* holder = inner && inner->IsDict() && inner->AsDict()->Find(Ui::kErrorDetailMember) ? inner->AsDict() : object;
        if (const Json::Value* found = holder->Find(Ui::kErrorDetailMember); found && !found->IsNull())
            detail = found->IsText() ? String(std::string(found->AsText())) : String(Json::Write(*found));
        listed = object->Find(Protocol::ServerError::kErrorsMember) != nullptr;
    }
    else
    {
        // The cut comes before the formatting.
        const std::u16string units(body.Units());
        detail = units.size() > size_t(Ui::kErrorBodyCut) ? String(std::u16string_view(units).substr(0, size_t(Ui::kErrorBodyCut))) : body;
    }
    if (detail.IsNull() || detail.IsEmpty())
        return String();
    const Ref<LanguageManager::ObjectArray> arguments = ScriptRuntime::NewArray<Ref<ScriptingObject>>(1);
    (*arguments)[0] = Ref<ScriptingObject>(detail.Get());
    return ScriptRuntime::FormatComposite(String(Ui::kErrorDetailFormat), arguments.Get());
}

void ErrorPanel::ExtractError(bool answered, int32_t status, const String& body, const Ref<PlayerBanStatus>& ban, String& title,
                              String& message)
{
    const HttpStatusClass category = WebRequestUtil::GetStatus(status);
    message = String(u"");
    bool specific = true;
    switch (status)
    {
    case 400: case 401: case 404: case 408: case 426:
        title = TrStatus(Ui::kStatusErrorTitleKey, status);
        message = TrStatus(Ui::kStatusErrorKey, status);
        break;
    case 403:
        if (ban)
            ExtractErrorFromPlayerBanStatus(ban, title, message);
        else
        {
            title = TrStatus(Ui::kStatusErrorTitleKey, status);
            message = TrStatus(Ui::kStatusErrorKey, status);
        }
        break;
    case 503:
        title = TrStatus(Ui::kStatusErrorTitleKey, 503);
        message = TrStatus(Ui::kStatusErrorKey, 503);
        specific = false;
        break;
    default:
        specific = false;
        if (category == HttpStatusClass::ServerError && status <= 505)
            title = Tr(Ui::kServerErrorTitleKey), message = Tr(Ui::kServerErrorKey);
        else if (category == HttpStatusClass::ClientError && status <= 417)
            title = Tr(Ui::kClientErrorTitleKey), message = Tr(Ui::kClientErrorKey);
        else
            title = Tr(Ui::kGenericErrorTitleKey), message = Tr(Ui::kGenericErrorKey);
        break;
    }
    // The service's status message, when the configuration asks for it (a wait of up to 2 s).
    if (!specific && StatusLookupOn())
    {
        String language = s_AccountLanguage ? s_AccountLanguage() : String();
        if (language.IsNull())
        {
            std::string code =
                LanguageManager::MemberName(LanguageManager::ISOCodeFromSystemLanguage(ReravUveruv::Application::get_systemLanguage()));
            for (char& c : code)
                c = char(std::tolower(static_cast<unsigned char>(c)));
            language = String(code);
        }
        if (const Ref<SystemStatusMessage> status = SystemStatus::get_Instance()->GetSystemStatus(language))
        {
            title = status->title;
            message = status->message;
            return;
        }
    }
    if (!answered || body.IsNull() || body.IsEmpty())
        return;
    bool listed = false;
    const String detail = ErrorDetail(body, listed);
    if (!detail.IsNull() && !detail.IsEmpty())
    {
        message = String(std::u16string_view(Units(message) + Units(detail)));
        return;
    }
    if (listed)
    {
        const String errors = ErrorHandlingUtil::ParseResponseErrors(body, Protocol::ServerError::kErrorsMember);
        if (!errors.IsNull() && !errors.IsEmpty())
            message = errors;
    }
}

Ref<ErrorPanel> ErrorPanel::DoStandardError(Ref<NetMsgResponse> response, Action primary, Action secondary)
{
    String title, message;
    ExtractErrorFromResponse(response, title, message);
    const std::u16string units = Units(message);
    const std::u16string marker(String(Ui::kUpdateMarker).Units());
    if (const size_t at = units.find(marker); at != std::u16string::npos)
    {
        message = LanguageManager::Get(String(Ui::kUpdateMessageKey), String(std::u16string_view(units).substr(at + marker.size())));
        title = Tr(Ui::kUpdateTitleKey);
        primary = Action::From([primary] {
            OpenStorePageForUpdate();
            if (primary)
                primary();
        });
    }
    return DoStandardError(title, message, primary, secondary);
}

Ref<ErrorPanel> ErrorPanel::DoStandardErrorUnlockUI(Ref<NetMsgResponse> response, Action retry)
{
    UIMgr::SetUILocked(false);
    return DoStandardError(response, retry, Action());
}

CallbackDelegate ErrorPanel::StandardErrorCallback()
{
    return CallbackDelegate::From([](Ref<NetMsgResponse> response) { DoStandardError(response); });
}

CallbackDelegate ErrorPanel::StandardErrorUnlockCallback()
{
    return CallbackDelegate::From([](Ref<NetMsgResponse> response) { DoStandardErrorUnlockUI(response); });
}

void ErrorPanel::OpenStorePageForUpdate() { ReravUveruv::Application::OpenURL(String(Ui::kStorePageAddress)); }

void ErrorPanel::Start()
{
    const ScriptRuntime::WeakRef<ErrorPanel> weak(this);
    auto wire = [&weak](const Ref<ReravUveruv::UI::Button>& button, void (ErrorPanel::*handler)()) {
        if (button)
            button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, handler] {
                if (const Ref<ErrorPanel> panel = weak.Lock(); panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
                    ((*panel).*handler)();
            }));
    };
    wire(firstButton, &ErrorPanel::Confirm);
    wire(secondButton, &ErrorPanel::Cancel);
    wire(supportButton, &ErrorPanel::OpenSupportTicket);
}

void ErrorPanel::SetAccountLanguageSource(AccountLanguageSource source) { s_AccountLanguage = source; }
void ErrorPanel::SetSupportTicketOpener(SupportTicketOpener opener) { s_SupportTicketOpener = opener; }

void ErrorPanel::OpenSupportTicket()
{
    const String error = errorText;
    Close();
    if (s_SupportTicketOpener)
        s_SupportTicketOpener(error);
}

void ErrorPanel::Confirm()
{
    const Action action = primaryAction;
    Close();
    if (action)
        action();
}

void ErrorPanel::Cancel()
{
    const Action action = secondaryAction ? secondaryAction : primaryAction;
    Close();
    if (action)
        action();
}

// [SECTION] ConfirmationPopupPanel
namespace
{
void WireClick(const Ref<ReravUveruv::UI::Button>& button, ScriptRuntime::WeakRef<UIPanel> weak, void (*call)(UIPanel&))
{
    if (!button)
        return;
    button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak, call] {
        if (const Ref<UIPanel> panel = weak.Lock(); panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
            call(*panel);
    }));
}
void SetActive(const Ref<ReravUveruv::GameObject>& object, bool value)
{
    if (object)
        object->SetActive(value);
}
void SetLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}
}

Ref<ConfirmationPopupBuilder> ConfirmationPopupPanel::Build()
{
    Ref<ConfirmationPopupBuilder> builder = ScriptRuntime::New<ConfirmationPopupBuilder>();
    builder->title = String(u"");
    builder->confirmText = Tr(Ui::kConfirmKey);
    builder->cancelText = Tr(Ui::kCancelKey);
    builder->panel = ScriptRuntime::WeakRef<ConfirmationPopupPanel>(UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>().Get());
    return builder;
}

bool ConfirmationPopupPanel::IsAvailable() { return bool(UIMgr::get_Instance()->FindPanel<ConfirmationPopupPanel>()); }

#define KORVO_BUILDER_STEP(Step, Type, member)                                              \
    Ref<ConfirmationPopupBuilder> ConfirmationPopupBuilder::Step(Type value)                \
    {                                                                                       \
        member = value;                                                                     \
        return Ref<ConfirmationPopupBuilder>(this);                                         \
    }
KORVO_BUILDER_STEP(Title, String, title)
KORVO_BUILDER_STEP(Message, String, message)
KORVO_BUILDER_STEP(ConfirmText, String, confirmText)
KORVO_BUILDER_STEP(CancelText, String, cancelText)
KORVO_BUILDER_STEP(UseBigConfirm, bool, useBigConfirm)
KORVO_BUILDER_STEP(HideConfirmHacky, bool, hideConfirm)
KORVO_BUILDER_STEP(OnConfirm, Action, onConfirm)
KORVO_BUILDER_STEP(OnCancel, Action, onCancel)
#undef KORVO_BUILDER_STEP

Ref<ConfirmationPopupBuilder> ConfirmationPopupBuilder::TTitle(String key) { return Title(LanguageManager::Get(key)); }
Ref<ConfirmationPopupBuilder> ConfirmationPopupBuilder::TTitle(String key, const Ref<LanguageManager::ObjectArray>& arguments)
{
    return Title(LanguageManager::Get(key, arguments));
}
Ref<ConfirmationPopupBuilder> ConfirmationPopupBuilder::TMessage(String key) { return Message(LanguageManager::Get(key)); }

Ref<ConfirmationPopupBuilder> ConfirmationPopupBuilder::Rewards(Ref<ScriptingObject> list, int32_t option)
{
    rewards = list;
    listOption = option;
    return Ref<ConfirmationPopupBuilder>(this);
}

Ref<ConfirmationPopupBuilder> ConfirmationPopupBuilder::FuelTank(Ref<ScriptingObject> list, int32_t option)
{
    fuelComponents = list;
    listOption = option;
    return Ref<ConfirmationPopupBuilder>(this);
}

Ref<ConfirmationPopupPanel> ConfirmationPopupBuilder::Show()
{
    // A builder made before the popup's scene woke binds to the panel registered by now; with none,
    // one is made on its own object (the sign-in screens show their questions before the UI
    // scenes are loaded).
    Ref<ConfirmationPopupPanel> popup = panel.Lock();
    if (!popup || !ReravUveruv::Object::IsNativeObjectAlive(popup.Get()))
        popup = ReravUveruv::As<ConfirmationPopupPanel>(FindOrMake<ConfirmationPopupPanel>().Get());
    if (!popup)
        return nullptr;
    SetLabel(popup->messageText, message);
    SetLabel(popup->titleText, title);
    popup->onConfirm = onConfirm;
    popup->onCancel = onCancel;
    if (popup->bigLayout)
    {
        SetActive(popup->bigLayout->root, useBigConfirm);
        if (popup->bigLayout->cancelButton)
            SetActive(popup->bigLayout->cancelButton->get_gameObject(), useBigConfirm);
    }
    if (popup->standardLayout)
        SetActive(popup->standardLayout->root, !useBigConfirm);
    if (useBigConfirm && popup->bigLayout)
    {
        SetLabel(popup->bigLayout->confirmLabel, confirmText);
        if (popup->bigLayout->confirmButton)
            SetActive(popup->bigLayout->confirmButton->get_gameObject(), !hideConfirm);
    }
    else if (!useBigConfirm && popup->standardLayout)
    {
        SetLabel(popup->standardLayout->confirmLabel, confirmText);
        SetLabel(popup->standardLayout->cancelLabel, cancelText);
    }
    if (const Ref<RewardScrollView> view = popup->rewardView)
    {
        if (rewards)
        {
            view->get_gameObject()->SetActive(true);
            view->Set(rewards, false, listOption);
        }
        else if (fuelComponents)
        {
            view->get_gameObject()->SetActive(true);
            view->SetForFuelTank(fuelComponents, listOption);
        }
        else
            view->get_gameObject()->SetActive(false);
    }
    popup->shown = Ref<ConfirmationPopupBuilder>(this);
    popup->Open();
    return popup ? popup : nullptr;
}

void ConfirmationPopupPanel::Start()
{
    const ScriptRuntime::WeakRef<UIPanel> weak(this);
    auto confirm = [](UIPanel& panel) { static_cast<ConfirmationPopupPanel&>(panel).OnConfirmClick(); };
    auto cancel = [](UIPanel& panel) { static_cast<ConfirmationPopupPanel&>(panel).OnCancelClick(); };
    for (const Ref<PopupConfirm>& layout : {bigLayout, standardLayout})
        if (layout)
        {
            WireClick(layout->cancelButton, weak, cancel);
            WireClick(layout->confirmButton, weak, confirm);
        }
}

void ConfirmationPopupPanel::OnConfirmClick()
{
    const Action action = onConfirm;
    Close();
    if (action)
        action();
}

void ConfirmationPopupPanel::OnCancelClick()
{
    const Action action = onCancel;
    Close();
    if (action)
        action();
}

void RewardScrollView::Set(Ref<ScriptingObject> rewards, bool animate, int32_t listOption)
{
    items = rewards;
    fuelTank = false;
    animated = animate;
    option = listOption;
    if (const RewardsFill& fill = InstalledRewardsFill())
        fill(*this, rewards, animate, false);
}

void RewardScrollView::SetForFuelTank(Ref<ScriptingObject> components, int32_t listOption)
{
    items = components;
    fuelTank = true;
    animated = false;
    option = listOption;
    if (const FuelTankFill& fill = InstalledFuelTankFill())
        fill(*this, components);
}

void RewardScrollView::Reset()
{
    if (content)
        TransformExtensions::ClearChildren(content);
}

RewardScrollView::RewardsFill& RewardScrollView::InstalledRewardsFill()
{
    static RewardsFill fill;
    return fill;
}

RewardScrollView::FuelTankFill& RewardScrollView::InstalledFuelTankFill()
{
    static FuelTankFill fill;
    return fill;
}

// [SECTION] ConfirmationScanningPopupPanel
void ConfirmationScanningPopupPanel::Start()
{
    const ScriptRuntime::WeakRef<UIPanel> weak(this);
    auto close = [](UIPanel& panel) { panel.Close(); };
    WireClick(closeButton, weak, close);
    WireClick(closeButton2, weak, close);
    WireClick(videoButton, weak, [](UIPanel& panel) { static_cast<ConfirmationScanningPopupPanel&>(panel).OnVideoClick(); });
    if (backButton && backButton.Get() != closeButton2.Get())
        WireClick(backButton, weak, close);
}

void ConfirmationScanningPopupPanel::Show(Ref<ScriptingObject> rewards, bool videoOffered, Action video)
{
    onVideo = video;
    if (rewardView)
        rewardView->Set(rewards, true, 0);
    SetActive(plainContent, !videoOffered);
    SetActive(videoContent, videoOffered);
    Open();
}

void ConfirmationScanningPopupPanel::OnVideoClick()
{
    const Action action = onVideo;
    Close();
    if (action)
        action();
}

// [SECTION] NotificationPopupPanel
Ref<NotificationPopupBuilder> NotificationPopupPanel::Build()
{
    const Ref<NotificationPopupBuilder> builder = ScriptRuntime::New<NotificationPopupBuilder>();
    builder->info = ScriptRuntime::New<NotificationInfo>();
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        builder->panel = ReravUveruv::As<NotificationPopupPanel>(manager->FindPanel(ScriptRuntime::ClassOf<NotificationPopupPanel>()).Get());
    return builder;
}
std::vector<String>& NotificationPopupPanel::QueuedToasts() { return Toasts(); }
std::vector<Ref<ImageRef>>& NotificationPopupPanel::QueuedToastIcons() { return ToastIcons(); }

void NotificationPopupPanel::Start()
{
    const ScriptRuntime::WeakRef<UIPanel> weak(this);
    WireClick(button, weak, [](UIPanel& panel) { static_cast<NotificationPopupPanel&>(panel).OnClick(); });
}

void NotificationPopupPanel::EnqueueInternal(const Ref<NotificationInfo>& info)
{
    queue.push_back(info);
    Open();
}

void NotificationPopupPanel::OnEnter()
{
    UIPanel::OnEnter();
    OpenNextNotification();
}

void NotificationPopupPanel::OnExit()
{
    UIPanel::OnExit();
    CancelTween();
    currentOnClick = nullptr;
    if (titleText)
        titleText->set_text(String(""));
    if (iconImage)
        iconImage->set_ImageRef(nullptr);
}

void NotificationPopupPanel::OpenNextNotification()
{
    // Entered with nothing to show (reopened after its last entry, say): nothing waits for it.
    if (queue.empty())
    {
        Close();
        return;
    }
    const Ref<NotificationInfo> info = queue.front();
    queue.erase(queue.begin());
    currentOnClick = info->onClick;
    if (titleText)
        titleText->set_text(info->title);
    if (iconImage)
        iconImage->set_ImageRef(info->icon);
    if (!fadeGroup)
        fadeGroup = GetComponent<ReravUveruv::CanvasGroup>();
    if (fadeGroup)
        fadeGroup->set_alpha(0.0f);
    const std::shared_ptr<Tween::Sequence> fade = Tween::Sequence::Create();
    if (fadeGroup)
    {
        const std::shared_ptr<Tween::Tweener<float>> in = Tween::Tweens::Fade(fadeGroup, 1.0f, Protocol::Toast::kFadeInSeconds);
        in->SetEase(Tween::Ease::InSine);
        const std::shared_ptr<Tween::Tweener<float>> out = Tween::Tweens::Fade(fadeGroup, 0.0f, Protocol::Toast::kFadeOutSeconds);
        out->SetEase(Tween::Ease::OutSine);
        fade->Append(in).AppendInterval(Protocol::Toast::kHoldSeconds).Append(out);
    }
    else
        fade->AppendInterval(Protocol::Toast::kFadeInSeconds + Protocol::Toast::kHoldSeconds + Protocol::Toast::kFadeOutSeconds);
    const ScriptRuntime::WeakRef<NotificationPopupPanel> weak(this);
    fade->OnComplete([weak] {
        if (const Ref<NotificationPopupPanel> panel = weak.Lock(); panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
            panel->OnTweenComplete();
    });
    currentTween = fade;
}

void NotificationPopupPanel::OnTweenComplete()
{
    currentTween = nullptr;
    if (!queue.empty())
        OpenNextNotification();
    else
        Close();
}

void NotificationPopupPanel::OnClick()
{
    CancelTween();
    const Action action = currentOnClick;
    if (action)
    {
        const ScriptRuntime::WeakRef<NotificationPopupPanel> weak(this);
        action();
        // The action may have destroyed the popup.
        if (const Ref<NotificationPopupPanel> panel = weak.Lock(); !panel || !ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
            return;
    }
    OnTweenComplete();
}

void NotificationPopupPanel::CancelTween()
{
    if (currentTween)
    {
        const std::shared_ptr<Tween::TweenBase> tween = currentTween;
        currentTween = nullptr;
        tween->Kill(false);
    }
}

void RegisterNotificationPopupFields()
{
    ScriptRuntime::ClassBuilder<NotificationPopupPanel>(ScriptRuntime::ClassOf<NotificationPopupPanel>())
        .Field("titleText", &NotificationPopupPanel::titleText)
        .Field("iconImage", &NotificationPopupPanel::iconImage)
        .Field("button", &NotificationPopupPanel::button)
        .Field("fadeGroup", &NotificationPopupPanel::fadeGroup);
}

Ref<NotificationPopupBuilder> NotificationPopupBuilder::Title(String text)
{
    title = text;
    info->title = text;
    return Ref<NotificationPopupBuilder>(this);
}

Ref<NotificationPopupBuilder> NotificationPopupBuilder::Icon(Ref<ImageRef> image)
{
    info->icon = image;
    return Ref<NotificationPopupBuilder>(this);
}

Ref<NotificationPopupBuilder> NotificationPopupBuilder::OnClick(Action action)
{
    info->onClick = action;
    return Ref<NotificationPopupBuilder>(this);
}

void NotificationPopupBuilder::Show()
{
    Toasts().push_back(info->title);
    ToastIcons().push_back(info->icon);
    if (!panel || !ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
    {
        ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(Protocol::Toast::kNoPanelError).Get()));
        return;
    }
    panel->EnqueueInternal(info);
}
}
