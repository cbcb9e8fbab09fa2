#include "game/core/account/panels/AccountPanels.h"

#include "game/core/account/PlatformUser.h"
#include "game/core/account/panels/CharacterPanel.h"
#include "game/core/account/panels/EmbeddedFBLoginController.h"
#include "game/core/account/panels/SupportPanels.h"
#include "game/core/config/Config.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/PlatformProtocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/core/startup/GameInit.h"
#include "game/core/startup/LoginMessages.h"
#include "game/features/store/StoreRecords.h"
#include "game/platform/OutsideServices.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/util/TextFormat.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/InputField.h"

#include "Runtime/ScriptApi/Application.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Platform/SocialSignIn/SocialSignIn.h"

#include <string>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::AccountPanels;
namespace OAuth = Protocol::OAuth;

namespace
{
void Log(const String& text) { ReravUveruv::Debug::Log(Ref<ScriptingObject>(text.Get())); }
void Warn(const String& text) { ReravUveruv::Debug::LogWarning(Ref<ScriptingObject>(text.Get())); }
void Error(const String& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(text.Get())); }
String Tr(const char* key) { return LanguageManager::Get(String(key)); }
SocialSignIn::Sdk& Social() { return SocialSignIn::Sdk::Get(); }

// The member of a reply object, or null.
Json::Value Member(const Json::Value& reply, std::string_view key)
{
    const Json::ArrayDict* object = reply.AsDict();
    const Json::Value* value = object ? object->Find(key) : nullptr;
    return value ? *value : Json::Value();
}

// A member that is a text, else none.
bool TextMember(const Json::Value& reply, std::string_view key, std::string& out)
{
    const Json::Value value = Member(reply, key);
    if (!value.IsText())
        return false;
    out = std::string(value.AsText());
    return true;
}

// An id that is an integer, or an integer's decimal text.
bool IdMember(const Json::Value& reply, std::string_view key, int64_t& out)
{
    const Json::Value value = Member(reply, key);
    if (value.IsInt64())
    {
        out = value.AsInt64();
        return true;
    }
    if (!value.IsText() || value.AsText().empty() || value.AsText().size() > 19)
        return false;
    int64_t id = 0;
    for (char c : value.AsText())
    {
        if (c < '0' || c > '9')
            return false;
        id = id * 10 + (c - '0');
    }
    out = id;
    return true;
}

std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

// The last live daily activity whose text (chosen by the reader) equals the text.
void ReportLastActivity(const char* text, String DailyActivity::*member)
{
    const LiveObjects* activities = nullptr;
    try
    {
        activities = &NetMsg::GetObjectInstancesOfType(String(Protocol::ObjectType::kDailyActivity));
    }
    catch (...)
    {
        return; // none arrived yet
    }
    Ref<DailyActivity> last;
    for (const auto& [id, object] : activities->Entries())
        if (const Ref<DailyActivity> activity = ReravUveruv::As<DailyActivity>(object.Get()))
            if (!((*activity).*member).IsNull() && ((*activity).*member).ToUTF8() == text)
                last = activity;
    if (last)
        DailyActivityMessages::ProgressOneTime(last->id);
}

template <class Panel>
Ref<Panel> FindOrMakeAccountPanel()
{
    return ReravUveruv::As<Panel>(FindOrMakePanel(ScriptRuntime::ClassOf<Panel>(), [] {
        Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String(ScriptRuntime::ClassOf<Panel>()->name));
        return Ref<UIPanel>(host->AddComponent<Panel>().Get());
    }).Get());
}
} // namespace

// [SECTION] AccountPanelBase

bool AccountPanelBase::PlatformAccountsOn() { return Config::GetInt(String(Texts::kPlatformAccountsKey)) == Texts::kPlatformAccountsOn; }

void AccountPanelBase::LockUI(bool locked) { UIMgr::SetUILocked(locked); }

std::vector<std::string> AccountPanelBase::ReadPermissions()
{
    return {Texts::kSocialEmailPermission, Texts::kSocialProfilePermission};
}

Ref<OAuth2Client> AccountPanelBase::MakeClient()
{
    return OAuth2Client::New(Config::GetString(String(OAuth::kServiceAddressKey)), Config::GetString(String(OAuth::kClientIdField)));
}

void AccountPanelBase::Wire(const Ref<Button>& button, std::function<void()> action)
{
    if (button)
        button->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From(std::move(action)));
}

void AccountPanelBase::SetText(const Ref<LumitextUI>& label, String text)
{
    if (label)
        label->set_text(text);
}

void AccountPanelBase::SetActive(const Ref<ReravUveruv::Component>& component, bool active)
{
    if (component)
        component->get_gameObject()->SetActive(active);
}

void AccountPanelBase::SetActive(const Ref<ReravUveruv::GameObject>& object, bool active)
{
    if (object)
        object->SetActive(active);
}

void AccountPanelBase::SetVersionText() { SetText(versionText, FormatText(Texts::kVersionFormat, {BuildVersion::get_Revision()})); }

void AccountPanelBase::ShowSocialStatus(const Ref<Button>& socialButton)
{
    if (!Social().IsLoggedIn())
    {
        SetActive(Ref<ReravUveruv::Component>(socialButton.Get()), true);
        SetText(socialNameText, Tr(Texts::kSocialSignedOutKey));
        SetActive(Ref<ReravUveruv::Component>(socialNameText.Get()), false);
        SetActive(socialDetails, false);
        return;
    }
    const Ref<AccountPanelBase> self(this);
    Social().GraphQuery(Texts::kGraphQuery, [self, socialButton](const std::string& error, const std::string& result) {
        std::string name;
        if (!error.empty() || self->IsScriptNull() || !TextMember(Json::Read(result), Texts::kGraphNameMember, name))
            return; // the status stays as it was
        SetText(self->socialNameText, LanguageManager::Get(String(Texts::kSignedInAsKey), String(name)));
        SetActive(Ref<ReravUveruv::Component>(self->socialNameText.Get()), true);
        SetActive(self->socialDetails, true);
        SetActive(Ref<ReravUveruv::Component>(socialButton.Get()), false);
    });
}

// [SECTION] SwitchAccountPanel

Ref<SwitchAccountPanel::Builder> SwitchAccountPanel::Build()
{
    Ref<Builder> builder = ScriptRuntime::New<Builder>();
    builder->panel = FindOrMakeAccountPanel<SwitchAccountPanel>();
    return builder;
}

Ref<SwitchAccountPanel::Builder> SwitchAccountPanel::Builder::OnComplete(CompletionHandler onComplete)
{
    handler = onComplete;
    return Ref<Builder>(this);
}

Ref<SwitchAccountPanel> SwitchAccountPanel::Builder::Show()
{
    if (!panel)
        return nullptr;
    panel->completionHandler = handler;
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<SwitchAccountPanel>();
    else
        panel->Open();
    return panel;
}

void SwitchAccountPanel::Awake()
{
    layer = kLayer;
    UIPanel::Awake();
}

void SwitchAccountPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    const Ref<SwitchAccountPanel> self(this);
    Wire(submitButton, Weakly(this, &SwitchAccountPanel::OnSubmit));
    Wire(socialLoginButton, Weakly(this, &SwitchAccountPanel::OnSocialLogin));
    Wire(resetAccountButton, Weakly(this, &SwitchAccountPanel::OnResetAccount));
    Wire(newAccountButton, Weakly(this, &SwitchAccountPanel::OnNewAccount));
    Wire(webAccountButton, [] {
        ReravUveruv::Application::OpenURL(FormatText(Texts::kWebAccountPattern, {Config::GetString(String(OAuth::kServiceAddressKey))}));
    });
    Wire(closeButton, Weakly(this, &SwitchAccountPanel::Close));
    SetVersionText();
    client = MakeClient();
    // The social sign-in's association needs the registration panel.
    UpdateAccountPanel::FindOrMake();
}

void SwitchAccountPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (!m_Started)
        Start();
    CheckLoggedInStatus();
}

void SwitchAccountPanel::CheckLoggedInStatus()
{
    ShowSocialStatus(socialLoginButton);
    if (PlatformUser::get_IsCurrentUserLoggedIn())
    {
        SetText(accountStatusText, LanguageManager::Get(String(Texts::kSignedInAsKey), PlatformUser::get_CurrentUser()->email));
        SetActive(Ref<ReravUveruv::Component>(newAccountButton.Get()), false);
    }
    else
    {
        SetText(accountStatusText, Tr(Texts::kGuestKey));
        SetActive(Ref<ReravUveruv::Component>(newAccountButton.Get()), true);
    }
}

void SwitchAccountPanel::OnSubmit()
{
    const String email = emailInput ? emailInput->get_text() : String("");
    const String password = passwordInput ? passwordInput->get_text() : String("");
    const Ref<SwitchAccountPanel> self(this);
    LockUI(true);
    if (PlatformAccountsOn())
        client->LoginUser(email, password, AccessToken::TokenCallback::From([self](Ref<AccessToken> token) { self->OnPreSignIn(token); }),
                          AccessToken::FailureCallback::From([self](Ref<NetMsgResponse> response) { self->OnSigninFail(response); }));
    else
        LoginMessages::SignIn(email, password, CallbackDelegate::From([self](Ref<NetMsgResponse> r) { self->OnSigninSuccess(r); }),
                              CallbackDelegate::From([self](Ref<NetMsgResponse> r) { self->OnSigninFail(r); }));
}

void SwitchAccountPanel::OnSocialLogin()
{
    if (Social().IsLoggedIn())
        return LoginWithFacebook();
    const Ref<SwitchAccountPanel> self(this);
    Social().LogInWithReadPermissions(ReadPermissions(), [self](bool signedIn) {
        if (!self->IsScriptNull())
            self->OnFacebookAuth(signedIn);
    });
}

void SwitchAccountPanel::OnFacebookAuth(bool signedIn)
{
    if (signedIn)
        LoginWithFacebook();
    else
        Log(String(Texts::kSocialSignedOutLog));
}

void SwitchAccountPanel::LoginWithFacebook()
{
    const SocialSignIn::AccessToken* social = Social().CurrentAccessToken();
    if (!social)
    {
        Log(String(Texts::kSocialSignedOutLog));
        return;
    }
    LockUI(true);
    Log(FormatText(Texts::kSocialUserLog, {String(social->userId), String(Joined(social->permissions))}));
    const Ref<SwitchAccountPanel> self(this);
    if (!client)
        client = MakeClient();
    client->LoginThirdParty(String(OAuth::kSocialProvider), String(social->token), String(social->userId),
                            AccessToken::TokenCallback::From([self](Ref<AccessToken> token) { self->OnPreFacebookSignIn(token); }),
                            AccessToken::FailureCallback::From([self](Ref<NetMsgResponse> r) { self->OnFacebookSigninFail(r); }));
}

void SwitchAccountPanel::OnPreSignIn(Ref<AccessToken> token) { PreSignIn(token, false); }
void SwitchAccountPanel::OnPreFacebookSignIn(Ref<AccessToken> token) { PreSignIn(token, true); }

void SwitchAccountPanel::PreSignIn(Ref<AccessToken> token, bool afterProviderGrant)
{
    if (!AccessToken::IsTokenLoaded())
        return OnTokenRetrieved(token);
    const Ref<SwitchAccountPanel> self(this);
    client->PerformTokenRequest(
        UserInfoRequest::New(), AccessToken::TokenInstance,
        OAuth2Client::RequestCallback([self, token, afterProviderGrant](const Json::Value& reply) {
            std::string email;
            if (!TextMember(reply, OAuth::kEmailMember, email))
                return LockUI(false);
            const Ref<Account> account = Account::get_Instance();
            const int64_t accountId = account ? account->playerId : 0;
            if (email == PlatformUser::GuestEmail(accountId).ToUTF8())
                return self->PerformMerge(token);
            if (!afterProviderGrant)
                return self->OnTokenRetrieved(token);
            LockUI(false);
            self->AskToSwitch([self, token] { self->OnTokenRetrieved(token); });
        }),
        AccessToken::FailureCallback::From([self](Ref<NetMsgResponse> r) { self->OnPlatformRequestFail(r); }));
}

void SwitchAccountPanel::AskToSwitch(std::function<void()> onConfirm)
{
    ConfirmationPopupPanel::Build()
        ->Title(String(Texts::kSwitchTitle))
        ->Message(String(Texts::kSwitchMessage))
        ->ConfirmText(String(Texts::kSwitchConfirm))
        ->OnCancel(Action::From([] { Social().LogOut(); }))
        ->OnConfirm(Action::From([onConfirm] {
            LockUI(true);
            onConfirm();
        }))
        ->Show();
}

void SwitchAccountPanel::OnTokenRetrieved(Ref<AccessToken> token)
{
    const Ref<SwitchAccountPanel> self(this);
    AccessToken::SaveInstance(token);
    if (Account::get_Loaded())
    {
        // Another player is in memory: its objects would stay live under the new one. Restart and
        // sign in anew with the saved token; the restart destroys this panel, so nothing follows.
        LockUI(false);
        Close();
        GameInit::ForceRestart(true);
        return;
    }
    LoginMessages::Player(CallbackDelegate::From([self](Ref<NetMsgResponse> r) { self->OnSigninSuccess(r); }),
                          CallbackDelegate::From([self](Ref<NetMsgResponse> r) { self->OnSigninFail(r); }));
}

void SwitchAccountPanel::PerformMerge(Ref<AccessToken> token)
{
    const Ref<SwitchAccountPanel> self(this);
    const CallbackDelegate failed = CallbackDelegate::From([self](Ref<NetMsgResponse> r) { self->OnSigninFail(r); });
    client->PerformTokenRequest(
        UserInfoRequest::New(), token,
        OAuth2Client::RequestCallback([self, token, failed](const Json::Value& user) {
            int64_t platformId = 0;
            if (!IdMember(user, OAuth::kUserIdMember, platformId))
                return LockUI(false);
            std::string userName;
            TextMember(user, OAuth::kUserNameMember, userName);
            LoginMessages::CheckPlayerExists(
                platformId, CallbackDelegate::From([self, token, failed, userName](Ref<NetMsgResponse> existsReply) {
                    const Json::Value exists = existsReply->GetObjectByKey(Texts::kExistsMember);
                    if (!exists.IsBool())
                        return LockUI(false); // no object, or no flag
                    if (exists.AsBool())
                    {
                        LockUI(false);
                        return self->AskToSwitch([self, token] { self->OnTokenRetrieved(token); });
                    }
                    LoginMessages::MergeAccount(
                        token->Token, CallbackDelegate::From([self, token, userName](Ref<NetMsgResponse> merged) {
                            if (merged->responseData.empty())
                                return LockUI(false); // not an object
                            const Json::Value success = merged->GetObjectByKey(Texts::kSuccessMember);
                            if (success.IsBool() && success.AsBool())
                                return self->OnMergeSuccessful(token, String(userName));
                            LockUI(false);
                            ConfirmationPopupPanel::Build()
                                ->Title(String(Texts::kMergeTitle))
                                ->Message(String(success.IsBool() ? Texts::kMergeRefusedMessage : Texts::kMergeUnknownMessage))
                                ->ConfirmText(String(Texts::kMergeConfirm))
                                ->UseBigConfirm(true)
                                ->Show();
                        }),
                        failed);
                }),
                failed);
        }),
        AccessToken::FailureCallback::From([failed](Ref<NetMsgResponse> r) { failed(r); }));
}

void SwitchAccountPanel::OnMergeSuccessful(Ref<AccessToken> token, String userName)
{
    AccessToken::SaveInstance(token);
    const Ref<SwitchAccountPanel> self(this);
    LoginMessages::Player(CallbackDelegate::From([self, userName](Ref<NetMsgResponse>) {
                              LockUI(false);
                              self->Close();
                              ErrorPanel::DoStandardError(Tr(Texts::kMergedTitleKey),
                                                          LanguageManager::Get(String(Texts::kMergedMessageKey), userName));
                          }),
                          CallbackDelegate::From([self](Ref<NetMsgResponse> r) { self->OnSigninFail(r); }));
}

void SwitchAccountPanel::OnResetAccount()
{
    const Ref<SwitchAccountPanel> self(this);
    const Action confirm = Action::From([self] { self->DoResetAccount(); });
    const Ref<UIMgr> manager = UIMgr::get_Instance();
    if (manager && manager->FindPanel<ConfirmationPopupPanel>())
        ConfirmationPopupPanel::Build()
            ->TTitle(String(Texts::kResetTitleKey))
            ->TMessage(String(Texts::kResetMessageKey))
            ->UseBigConfirm(false)
            ->ConfirmText(Tr(Texts::kResetConfirmKey))
            ->OnConfirm(confirm)
            ->Show();
    else
        ErrorPanel::DoStandardError(Tr(Texts::kResetTitleKey), Tr(Texts::kResetMessageKey), confirm, Action::From([] {}));
}

void SwitchAccountPanel::DoResetAccount()
{
    if (!PlatformAccountsOn())
        return Warn(FormatText(Texts::kAccountsOffWarning, {String("DoResetAccount")}));
    LockUI(true);
    const Ref<SwitchAccountPanel> self(this);
    client->ProvisionGuest(AccessToken::TokenCallback::From([self](Ref<AccessToken> token) { self->OnTokenRetrieved(token); }),
                           AccessToken::FailureCallback::From([self](Ref<NetMsgResponse> r) { self->OnGuestSigninFail(r); }));
    CustomEvent(this, String(Texts::kResetEventName)).Category(String(Texts::kResetEventCategory)).Send();
}

void SwitchAccountPanel::OnNewAccount()
{
    if (!PlatformAccountsOn())
        return Warn(FormatText(Texts::kAccountsOffWarning, {String("OnNewAccount")}));
    Close();
    UpdateAccountPanel::Build()->Show();
}

void SwitchAccountPanel::OnSigninSuccess(Ref<NetMsgResponse> response)
{
    LockUI(false);
    Close();
    SendOneTimeDailyMessageOnSignup();
    if (completionHandler)
        completionHandler(true, response);
    else
        ErrorPanel::DoStandardError(String(Texts::kSignedInTitle), String(Texts::kSignedInMessage));
}

void SwitchAccountPanel::OnSigninFail(Ref<NetMsgResponse> response)
{
    LockUI(false);
    if (completionHandler)
    {
        const Ref<SwitchAccountPanel> self(this);
        completionHandler(false, response);
        if (!self->IsScriptNull()) // the handler may have torn the panel down
            self->Close();
    }
    else
        ErrorPanel::DoStandardError(String(Texts::kSignInFailedTitle), String(Texts::kSignInFailedMessage));
}

void SwitchAccountPanel::EndWithFailure(Ref<NetMsgResponse> response, const char* title, const char* message)
{
    LockUI(false);
    Close();
    if (completionHandler)
        completionHandler(false, response);
    else
        ErrorPanel::DoStandardError(String(title), String(message));
}

void SwitchAccountPanel::OnGuestSigninFail(Ref<NetMsgResponse> response)
{
    EndWithFailure(response, Texts::kGuestFailedTitle, Texts::kGuestFailedMessage);
}

void SwitchAccountPanel::OnPlatformRequestFail(Ref<NetMsgResponse> response)
{
    EndWithFailure(response, Texts::kPlatformFailedTitle, Texts::kPlatformFailedMessage);
}

void SwitchAccountPanel::OnFacebookSigninFail(Ref<NetMsgResponse> response)
{
    LockUI(false);
    const String body = response && response->www ? response->www->get_text() : String("");
    std::string code;
    if (TextMember(Json::Read(body.IsNull() ? std::string() : body.ToUTF8()), Texts::kErrorCodeMember, code) &&
        code == Texts::kUnknownSocialUserCode)
    {
        const Ref<SwitchAccountPanel> self(this);
        ConfirmationPopupPanel::Build()
            ->Title(String(Texts::kAssociateTitle))
            ->Message(String(Texts::kAssociateMessage))
            ->ConfirmText(String(Texts::kAssociateConfirm))
            ->OnCancel(Action::From([] { Social().LogOut(); }))
            ->OnConfirm(Action::From([self, response] {
                LockUI(true);
                const Ref<UIMgr> manager = UIMgr::get_Instance();
                const Ref<UpdateAccountPanel> registration = manager ? manager->FindPanel<UpdateAccountPanel>() : nullptr;
                if (!registration)
                {
                    Error(String(Texts::kNoRegistrationPanelLog));
                    ErrorPanel::DoStandardErrorUnlockUI(response);
                    return;
                }
                registration->AssociateFacebookWithAccount();
                self->Close();
            }))
            ->Show();
        return;
    }
    Close();
    if (completionHandler)
        completionHandler(false, response);
    else
    {
        Log(FormatText(Texts::kSocialFailedLog, {body.IsNull() ? String("") : body}));
        ErrorPanel::DoStandardError(Tr(Texts::kSocialFailedTitleKey), Tr(Texts::kSocialFailedMessageKey));
    }
    Social().LogOut();
}

void SwitchAccountPanel::SendOneTimeDailyMessageOnSignup() { ReportLastActivity(Texts::kSignupActivityType, &DailyActivity::area); }

// [SECTION] UpdateAccountPanel

Ref<UpdateAccountPanel::Builder> UpdateAccountPanel::Build()
{
    Ref<Builder> builder = ScriptRuntime::New<Builder>();
    builder->panel = FindOrMake();
    return builder;
}

Ref<UpdateAccountPanel> UpdateAccountPanel::FindOrMake() { return FindOrMakeAccountPanel<UpdateAccountPanel>(); }

Ref<UpdateAccountPanel::Builder> UpdateAccountPanel::Builder::OnComplete(CompletionHandler onComplete)
{
    handler = onComplete;
    return Ref<Builder>(this);
}

Ref<UpdateAccountPanel> UpdateAccountPanel::Builder::Show()
{
    if (!panel)
        return nullptr;
    panel->completionHandler = handler;
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<UpdateAccountPanel>();
    else
        panel->Open();
    return panel;
}

void UpdateAccountPanel::Awake()
{
    layer = kLayer;
    UIPanel::Awake();
}

void UpdateAccountPanel::Start()
{
    if (m_Started)
        return;
    m_Started = true;
    const Ref<UpdateAccountPanel> self(this);
    Wire(submitButton, Weakly(this, &UpdateAccountPanel::OnSubmit));
    Wire(socialSignupButton, Weakly(this, &UpdateAccountPanel::OnFacebookSignup));
    Wire(closeButton, Weakly(this, &UpdateAccountPanel::Close));
    Wire(backButton, Weakly(this, &UpdateAccountPanel::OnBack));
    SetVersionText();
    client = MakeClient();
}

void UpdateAccountPanel::OnBack()
{
    Close();
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<SwitchAccountPanel>();
}

void UpdateAccountPanel::OnEnter()
{
    UIPanel::OnEnter();
    if (!m_Started)
        Start();
    CheckLoggedInStatus();
}

void UpdateAccountPanel::CheckLoggedInStatus()
{
    if (Social().IsLoggedIn())
        SendOneTimeDailyMessageOnSignup();
    ShowSocialStatus(socialSignupButton);
}

void UpdateAccountPanel::OnSubmit()
{
    const String email = emailInput ? emailInput->get_text() : String("");
    const String password = passwordInput ? passwordInput->get_text() : String("");
    if (email.IsEmpty() || password.IsEmpty() || !AccessToken::IsTokenLoaded())
        return;
    LockUI(true);
    Update({{OAuth::kEmailMember, email.ToUTF8()},
            {OAuth::kPasswordField, password.ToUTF8()},
            {Texts::kPasswordConfirmationMember, password.ToUTF8()}},
           Texts::kEmailRegisterFailedKey);
}

void UpdateAccountPanel::Update(std::vector<std::pair<std::string, std::string>> parameters, const char* failureMessageKey)
{
    const Ref<QueryParameters> form = QueryParameters::New();
    for (const auto& [name, value] : parameters)
        form->set_Item(String(name), String(value));
    if (!client)
        client = MakeClient();
    const Ref<UpdateAccountPanel> self(this);
    client->PerformTokenRequest(
        UserUpdateRequest::New(form), AccessToken::TokenInstance,
        OAuth2Client::ReplyCallback([self](const Json::Value& reply, Ref<NetMsgResponse>) { self->OnReply(reply); }),
        AccessToken::FailureCallback::From([failureMessageKey](Ref<NetMsgResponse>) {
            LockUI(false);
            ConfirmationPopupPanel::Build()
                ->TTitle(String(Texts::kRegisterFailedTitleKey))
                ->TMessage(String(failureMessageKey))
                ->UseBigConfirm(true)
                ->ConfirmText(Tr(Texts::kConfirmKey))
                ->Show();
        }));
}

void UpdateAccountPanel::OnReply(const Json::Value& reply)
{
    LockUI(false);
    if (Member(reply, OAuth::kUserIdMember).IsNull() && !(reply.AsDict() && reply.AsDict()->ContainsKey(OAuth::kUserIdMember)))
        return HandleErrors(reply);
    SendOneTimeDailyMessageOnSignup();
    Close();
    ConfirmationPopupPanel::Build()
        ->TTitle(String(Texts::kRegisteredTitleKey))
        ->TMessage(String(Texts::kRegisteredMessageKey))
        ->UseBigConfirm(true)
        ->ConfirmText(Tr(Texts::kConfirmKey))
        ->Show();
    PlatformUser::LoadCurrentUser(nullptr, PlatformUser::PlatformUserLoaded(), PlatformUser::FailureCallback());
}

void UpdateAccountPanel::OnFacebookSignup()
{
    const Ref<UpdateAccountPanel> self(this);
    Social().LogInWithReadPermissions(ReadPermissions(), [self](bool signedIn) {
        const SocialSignIn::AccessToken* social = Social().CurrentAccessToken();
        if (!signedIn || !social)
            return Log(String(Texts::kSocialSignupCancelledLog));
        if (self->IsScriptNull())
            return;
        LockUI(true);
        if (!self->client)
            self->client = MakeClient();
        self->client->LoginThirdParty(String(OAuth::kSocialProvider), String(social->token), String(social->userId),
                                      AccessToken::TokenCallback::From([self](Ref<AccessToken>) { self->OnFacebookUserExists(); }),
                                      AccessToken::FailureCallback::From([self](Ref<NetMsgResponse>) { self->AssociateFacebookWithAccount(); }));
    });
}

void UpdateAccountPanel::OnFacebookUserExists()
{
    // The grant's token is dropped: the account panel's social sign-in takes it again and offers the merge.
    const Ref<SwitchAccountPanel> accounts = SwitchAccountPanel::Build()->panel;
    if (!accounts)
        return LockUI(false);
    accounts->LoginWithFacebook();
}

void UpdateAccountPanel::AssociateFacebookWithAccount()
{
    const SocialSignIn::AccessToken* social = Social().CurrentAccessToken();
    if (!social)
        return LockUI(false);
    Update({{OAuth::kProviderField, OAuth::kSocialProvider},
            {OAuth::kProviderUserIdField, social->userId},
            {OAuth::kProviderTokenField, social->token},
            {OAuth::kClientIdField, Config::GetString(String(OAuth::kClientIdField)).ToUTF8()}},
           Texts::kSocialRegisterFailedKey);
}

void UpdateAccountPanel::OnTokenRetrieved(Ref<AccessToken> token)
{
    AccessToken::SaveInstance(token);
    const Ref<UpdateAccountPanel> self(this);
    LoginMessages::Player(CallbackDelegate::From([self](Ref<NetMsgResponse> response) {
                              LockUI(false);
                              self->Close();
                              if (self->completionHandler)
                                  self->completionHandler(true, response);
                              else
                                  ErrorPanel::DoStandardError(String(Texts::kRegisteredTitle), Tr(Texts::kRegisteredMessageKey));
                          }),
                          CallbackDelegate::From([self](Ref<NetMsgResponse> response) {
                              LockUI(false);
                              self->Close();
                              if (self->completionHandler)
                                  self->completionHandler(false, response);
                              else
                                  ErrorPanel::DoStandardError(response);
                          }));
}

String UpdateAccountPanel::ErrorMessage(const Json::Value& reply)
{
    static constexpr const char* kFields[] = {OAuth::kEmailMember,        OAuth::kPasswordField,        Texts::kPasswordConfirmationMember,
                                              OAuth::kUserNameMember,     OAuth::kText1Member,          OAuth::kText2Member,
                                              OAuth::kProviderField,      OAuth::kProviderUserIdField,  OAuth::kProviderTokenField};
    std::string message = Texts::kFieldErrorsLead;
    const auto line = [&message](const std::string& entry) { message += FormatText(Texts::kFieldErrorLine, {String(entry)}).ToUTF8(); };
    for (const char* field : kFields)
    {
        const Json::Value value = Member(reply, field);
        if (const Json::List* list = value.AsList())
        {
            for (const Json::Value& entry : *list)
                line(entry.IsText() ? std::string(entry.AsText()) : Json::Write(entry));
        }
        else if (value.IsText())
            line(std::string(value.AsText())); // one message, one line
    }
    return String(message);
}

void UpdateAccountPanel::HandleErrors(const Json::Value& reply)
{
    ErrorPanel::DoStandardError(String(Texts::kMergeTitle), ErrorMessage(reply), Action::From([] {}), Action());
}

void UpdateAccountPanel::SendOneTimeDailyMessageOnSignup() { ReportLastActivity(Texts::kSignupActivityName, &DailyActivity::description); }

void RegisterAccountPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    RegisterCharacterPanelClasses(image);
    RegisterSupportPanelClasses(image);
    RegisterEmbeddedLoginClasses(image);
    const uint32_t hook = kMethodPublic | kMethodVirtual;
    image.Class<AccountPanelBase>("", "AccountPanelBase")
        .Field("emailInput", &AccountPanelBase::emailInput)
        .Field("passwordInput", &AccountPanelBase::passwordInput)
        .Field("submitButton", &AccountPanelBase::submitButton)
        .Field("closeButton", &AccountPanelBase::closeButton)
        .Field("versionText", &AccountPanelBase::versionText)
        .Field("socialNameText", &AccountPanelBase::socialNameText)
        .Field("socialDetails", &AccountPanelBase::socialDetails)
        .Field("client", &AccountPanelBase::client);
    image.Class<SwitchAccountPanel>("", "SwitchAccountPanel")
        .Field("socialLoginButton", &SwitchAccountPanel::socialLoginButton)
        .Field("newAccountButton", &SwitchAccountPanel::newAccountButton)
        .Field("resetAccountButton", &SwitchAccountPanel::resetAccountButton)
        .Field("webAccountButton", &SwitchAccountPanel::webAccountButton)
        .Field("accountStatusText", &SwitchAccountPanel::accountStatusText)
        .Method<&SwitchAccountPanel::Awake>("Awake", hook)
        .Method<&SwitchAccountPanel::Start>("Start");
    image.Class<SwitchAccountPanel::Builder>("", "SwitchAccountPanel/Builder").Field("panel", &SwitchAccountPanel::Builder::panel);
    image.Class<UpdateAccountPanel>("", "UpdateAccountPanel")
        .Field("socialSignupButton", &UpdateAccountPanel::socialSignupButton)
        .Field("backButton", &UpdateAccountPanel::backButton)
        .Method<&UpdateAccountPanel::Awake>("Awake", hook)
        .Method<&UpdateAccountPanel::Start>("Start");
    image.Class<UpdateAccountPanel::Builder>("", "UpdateAccountPanel/Builder").Field("panel", &UpdateAccountPanel::Builder::panel);
}
}
