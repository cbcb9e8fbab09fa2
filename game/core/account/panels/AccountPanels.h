#pragma once
// The account panels. SwitchAccountPanel signs in with e-mail and password or the social network,
// starts over as a new guest, and merges a guest's progress into the account signed in to.
// UpdateAccountPanel registers the guest account in use (e-mail and password, or the social user
// associated with it). Both lock the UI while a request runs and release it on every path that
// ends one; a confirmation popup is shown unlocked and locks again on confirm.

#include "game/core/account/AccessToken.h"
#include "game/core/account/OAuth2Client.h"
#include "game/core/net/NetMsg.h"
#include "game/ui/framework/UIPanel.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <functional>

namespace ReravUveruv::UI
{
class Button;
class InputField;
}
namespace Game::Text
{
class LumitextUI;
}

namespace Game
{
// The method called on the object while it lives; a widget's listener holds its panel weakly, so
// the panel, its widgets and their events make no cycle of strong references.
template <class T, class Method>
std::function<void()> Weakly(T* object, Method method)
{
    const ScriptRuntime::WeakRef<T> weak(object);
    return [weak, method] {
        if (const ScriptRuntime::Ref<T> self = weak.Lock())
            ((*self).*method)();
    };
}

using ReravUveruv::UI::Button;
using ReravUveruv::UI::InputField;
using Text::LumitextUI;

// What both panels share: the widgets' wiring, the lock and the social network's status.
class AccountPanelBase : public UIPanel
{
    KORVO_SCRIPT_CLASS(AccountPanelBase, UIPanel)
public:
    using CompletionHandler = ScriptRuntime::Delegate<void(bool, ScriptRuntime::Ref<NetMsgResponse>)>;

    ScriptRuntime::Ref<InputField> emailInput;
    ScriptRuntime::Ref<InputField> passwordInput;
    ScriptRuntime::Ref<Button> submitButton;
    ScriptRuntime::Ref<Button> closeButton;
    ScriptRuntime::Ref<LumitextUI> versionText;
    ScriptRuntime::Ref<LumitextUI> socialNameText;
    ScriptRuntime::Ref<ReravUveruv::GameObject> socialDetails;
    ScriptRuntime::Ref<OAuth2Client> client;
    CompletionHandler completionHandler;

    // Platform accounts are on (the configuration's switch is 1).
    static bool PlatformAccountsOn();
    static void LockUI(bool locked);
    // The two read permissions of every social sign-in.
    static std::vector<std::string> ReadPermissions();
    // The client of the configuration's service address and client identifier.
    static ScriptRuntime::Ref<OAuth2Client> MakeClient();

protected:
    // The social name line: shown with the name when the graph query succeeds; the social button
    // (hidden then) shown otherwise. The query's answer is ignored once the panel went.
    void ShowSocialStatus(const ScriptRuntime::Ref<Button>& socialButton);
    static void Wire(const ScriptRuntime::Ref<Button>& button, std::function<void()> action);
    static void SetText(const ScriptRuntime::Ref<LumitextUI>& label, ScriptRuntime::String text);
    static void SetActive(const ScriptRuntime::Ref<ReravUveruv::Component>& component, bool active);
    static void SetActive(const ScriptRuntime::Ref<ReravUveruv::GameObject>& object, bool active);
    void SetVersionText();
};

class SwitchAccountPanel final : public AccountPanelBase
{
    KORVO_SCRIPT_CLASS(SwitchAccountPanel, AccountPanelBase)
public:
    static constexpr int32_t kLayer = 8;

    ScriptRuntime::Ref<Button> socialLoginButton;
    ScriptRuntime::Ref<Button> newAccountButton;
    ScriptRuntime::Ref<Button> resetAccountButton;
    ScriptRuntime::Ref<Button> webAccountButton;
    ScriptRuntime::Ref<LumitextUI> accountStatusText;

    class Builder final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(Builder, ScriptingObject)
    public:
        ScriptRuntime::Ref<SwitchAccountPanel> panel;
        CompletionHandler handler;
        ScriptRuntime::Ref<Builder> OnComplete(CompletionHandler onComplete);
        // Stores the handler (none when not given) and opens the panel.
        ScriptRuntime::Ref<SwitchAccountPanel> Show();
    };
    // The registered panel, or a new one.
    static ScriptRuntime::Ref<Builder> Build();

    void Awake() override;
    void Start();
    void OnEnter() override;
    void CheckLoggedInStatus();

    void OnSubmit();
    void OnSocialLogin();
    void OnFacebookAuth(bool signedIn);
    void LoginWithFacebook();
    void OnPreSignIn(ScriptRuntime::Ref<AccessToken> token);
    void OnPreFacebookSignIn(ScriptRuntime::Ref<AccessToken> token);
    void OnTokenRetrieved(ScriptRuntime::Ref<AccessToken> token);
    void PerformMerge(ScriptRuntime::Ref<AccessToken> token);
    void OnMergeSuccessful(ScriptRuntime::Ref<AccessToken> token, ScriptRuntime::String userName);
    void OnResetAccount();
    void DoResetAccount();
    void OnNewAccount();

    void OnSigninSuccess(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnSigninFail(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnGuestSigninFail(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnPlatformRequestFail(ScriptRuntime::Ref<NetMsgResponse> response);
    void OnFacebookSigninFail(ScriptRuntime::Ref<NetMsgResponse> response);
    static void SendOneTimeDailyMessageOnSignup();

private:
    void PreSignIn(ScriptRuntime::Ref<AccessToken> token, bool afterProviderGrant);
    // Unlocks, closes, then the handler or (without one) the popup.
    void EndWithFailure(ScriptRuntime::Ref<NetMsgResponse> response, const char* title, const char* message);
    // Unlocked; cancel signs the social user out, confirm locks and runs the action.
    void AskToSwitch(std::function<void()> onConfirm);
    bool m_Started = false;
};

class UpdateAccountPanel final : public AccountPanelBase
{
    KORVO_SCRIPT_CLASS(UpdateAccountPanel, AccountPanelBase)
public:
    static constexpr int32_t kLayer = 8;

    ScriptRuntime::Ref<Button> socialSignupButton;
    ScriptRuntime::Ref<Button> backButton;

    class Builder final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(Builder, ScriptingObject)
    public:
        ScriptRuntime::Ref<UpdateAccountPanel> panel;
        CompletionHandler handler;
        ScriptRuntime::Ref<Builder> OnComplete(CompletionHandler onComplete);
        ScriptRuntime::Ref<UpdateAccountPanel> Show();
    };
    static ScriptRuntime::Ref<Builder> Build();
    // The registered panel, or a new one registered (the account panel's association needs one).
    static ScriptRuntime::Ref<UpdateAccountPanel> FindOrMake();

    void Awake() override;
    void Start();
    void OnEnter() override;
    void CheckLoggedInStatus();

    void OnSubmit();
    void OnFacebookSignup();
    void OnFacebookUserExists();
    void AssociateFacebookWithAccount();
    void OnTokenRetrieved(ScriptRuntime::Ref<AccessToken> token);
    // Closes and goes to the account panel.
    void OnBack();
    // The popup of a reply without the user id member: the lead text, then the nine members' messages.
    static void HandleErrors(const Json::Value& reply);
    static ScriptRuntime::String ErrorMessage(const Json::Value& reply);
    static void SendOneTimeDailyMessageOnSignup();

private:
    void Update(std::vector<std::pair<std::string, std::string>> parameters, const char* failureMessageKey);
    void OnReply(const Json::Value& reply);
    bool m_Started = false;
};

void RegisterAccountPanelClasses(ScriptRuntime::ImageBuilder& image);
}
