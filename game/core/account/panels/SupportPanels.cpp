#include "game/core/account/panels/SupportPanels.h"

#include "game/core/account/PlatformUser.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/startup/LoginMessages.h"
#include "game/platform/OutsideServices.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/TextFormat.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Application.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Support = Protocol::Support;

namespace
{
String SupportText(const char* key) { return LanguageManager::Get(String(key)); }
String InputText(const Ref<ReravUveruv::UI::InputField>& input) { return input ? input->get_text() : String(""); }
void SetInputText(const Ref<ReravUveruv::UI::InputField>& input, String text)
{
    if (input)
        input->set_text(text);
}
void WireClick(const Ref<ReravUveruv::UI::Button>& button, std::function<void()> action)
{
    if (button)
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(std::move(action)));
}
int64_t TicketAccountId()
{
    const Ref<Account> account = Account::get_Instance();
    return account ? account->playerId : 0;
}
} // namespace

// [SECTION] SupportTicketPanel
void SupportTicketPanel::Awake()
{
    layer = kLayer;
    UIPanel::Awake();
}

void SupportTicketPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    WireClick(submitButton, Weakly(this, &SupportTicketPanel::OnSubmit));
    WireClick(closeButton, Weakly(this, &SupportTicketPanel::Close));
    const std::function<void()> update = Weakly(this, &SupportTicketPanel::UpdateUI);
    for (const Ref<ReravUveruv::UI::InputField>& input : {subjectInput, emailInput, bodyInput})
        if (input)
            input->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<String>::From([update](String) { update(); }));
}

void SupportTicketPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (!m_Started)
        Start();
    ZenDeskTicket::Init(Ref<ReravUveruv::ViroZizuvadez>(this));
    if (PlatformUser::get_IsCurrentUserLoggedIn())
    {
        const String email = PlatformUser::get_CurrentUser()->email;
        if (IsEmailValid(email))
            SetInputText(emailInput, email);
    }
    SetInputText(subjectInput, SupportText(Support::kDefaultSubjectKey));
    SetInputText(bodyInput, SupportText(Support::kDescriptionPromptKey));
    UpdateUI();
}

void SupportTicketPanel::SetErrorText(String text) { errorText = text; }
void SupportTicketPanel::SetSubjectText(String text) { SetInputText(subjectInput, text); }
void SupportTicketPanel::SetBodyText(String text) { SetInputText(bodyInput, text); }

bool SupportTicketPanel::IsEmailValid(String email) const
{
    const std::u16string_view text = (email.IsNull() ? InputText(emailInput) : email).Units();
    if (text.empty())
        return false;
    const size_t at = text.find(u'@');
    if (at == std::u16string_view::npos || text.find(u'@', at + 1) != std::u16string_view::npos)
        return false;
    const std::u16string_view local = text.substr(0, at);
    if (local != String(std::to_string(TicketAccountId())).Units())
        return true;
    const std::string guest = PlatformUser::GuestEmail(TicketAccountId()).ToUTF8();
    const String guestDomain(guest.substr(guest.find('@') + 1));
    return text.substr(at + 1) != guestDomain.Units();
}

bool SupportTicketPanel::IsSubjectValid() const { return !InputText(subjectInput).IsEmpty(); }

bool SupportTicketPanel::IsBodyValid() const
{
    const String body = InputText(bodyInput);
    return !body.IsEmpty() && body != SupportText(Support::kDescriptionPromptKey);
}

bool SupportTicketPanel::CanSubmit() const { return IsEmailValid() && IsSubjectValid() && IsBodyValid(); }

void SupportTicketPanel::UpdateUI()
{
    if (submitButton)
        submitButton->set_interactable(CanSubmit());
}

String SupportTicketPanel::GetBody() const
{
    const Ref<Account> account = Account::get_Instance();
    std::string body = InputText(bodyInput).ToUTF8();
    body += Support::kSeparatorFormat;
    body += FormatText(Support::kAccountIdFormat, {String(std::to_string(TicketAccountId()))}).ToUTF8();
    body += FormatText(Support::kPlatformFormat, {LoginMessages::PlatformName(ReravUveruv::Application::get_platform())}).ToUTF8();
    body += FormatText(Support::kDeviceNameFormat, {ReravUveruv::SystemInfo::get_deviceName()}).ToUTF8();
    body += FormatText(Support::kDeviceModelFormat, {ReravUveruv::SystemInfo::get_deviceModel()}).ToUTF8();
    if (account && account->vipLevel > 0)
        body += FormatText(Support::kVipLevelFormat, {String(std::to_string(account->vipLevel))}).ToUTF8();
    body += FormatText(Support::kErrorFormat, {errorText.IsNull() ? String("") : errorText}).ToUTF8();
    return String(body);
}

void SupportTicketPanel::OnSubmit()
{
    if (!CanSubmit())
        return;
    UIMgr::SetUILocked(true);
    const ScriptRuntime::WeakRef<SupportTicketPanel> weak(this);
    ZenDeskTicket::SendTicket(InputText(emailInput), InputText(subjectInput), GetBody(), Ref<ReravUveruv::ViroZizuvadez>(this),
                              ZenDeskTicket::SentHandler::From([weak](bool success, String) {
                                  if (const Ref<SupportTicketPanel> self = weak.Lock())
                                      self->OnTicketSent(success);
                              }));
}

void SupportTicketPanel::OnTicketSent(bool success)
{
    UIMgr::SetUILocked(false);
    Close();
    if (success)
        ConfirmationPopupPanel::Build()
            ->TTitle(String(Support::kSentTitleKey))
            ->TMessage(String(Support::kSentMessageKey))
            ->UseBigConfirm(true)
            ->Show();
    else
        ErrorPanel::DoStandardError(SupportText(Support::kFailedTitleKey), SupportText(Support::kFailedMessageKey));
}

// [SECTION] ContactSupportPanel
void ContactSupportPanel::Awake()
{
    layer = kLayer;
    UIPanel::Awake();
}

void ContactSupportPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    WireClick(helpCenterButton, &ContactSupportPanel::HelpCenter);
    WireClick(privacyPolicyButton, &ContactSupportPanel::GoToPrivacyPolicy);
    WireClick(supportTicketButton, Weakly(this, &ContactSupportPanel::OpenSupportTicket));
}

void ContactSupportPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (!m_Started)
        Start();
    WireClick(closeButton, Weakly(this, &ContactSupportPanel::Close));
}

void ContactSupportPanel::OnExit()
{
    if (closeButton)
        closeButton->get_onClick()->RemoveAllListeners();
    UIPanel::OnExit();
}

void ContactSupportPanel::HelpCenter() { ReravUveruv::Application::OpenURL(String(Support::kHelpCenterUrl)); }

void ContactSupportPanel::GoToPrivacyPolicy() { ReravUveruv::Application::OpenURL(String(Support::kPrivacyPolicyUrl)); }

void ContactSupportPanel::OpenSupportTicket()
{
    Close();
    UIMgr::get_Instance()->GotoPanel<SupportTicketPanel>();
}

void RegisterSupportPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    const uint32_t hook = kMethodPublic | kMethodVirtual;
    image.Class<SupportTicketPanel>("", "SupportTicketPanel")
        .Field("closeButton", &SupportTicketPanel::closeButton)
        .Field("subjectInput", &SupportTicketPanel::subjectInput)
        .Field("emailInput", &SupportTicketPanel::emailInput)
        .Field("bodyInput", &SupportTicketPanel::bodyInput)
        .Field("submitButton", &SupportTicketPanel::submitButton)
        .Field("errorText", &SupportTicketPanel::errorText)
        .Method<&SupportTicketPanel::Awake>("Awake", hook)
        .Method<&SupportTicketPanel::Start>("Start");
    image.Class<ContactSupportPanel>("", "ContactSupportPanel")
        .Field("closeButton", &ContactSupportPanel::closeButton)
        .Field("helpCenterButton", &ContactSupportPanel::helpCenterButton)
        .Field("supportTicketButton", &ContactSupportPanel::supportTicketButton)
        .Field("privacyPolicyButton", &ContactSupportPanel::privacyPolicyButton)
        .Method<&ContactSupportPanel::Awake>("Awake", hook)
        .Method<&ContactSupportPanel::Start>("Start");
}
}
