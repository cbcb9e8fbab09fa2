#include "game/features/tutorial/TutorialReset.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/OAuth2Client.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/net/NetMsg.h"
#include "game/core/protocol/TutorialProtocol.h"
#include "game/core/startup/LoginMessages.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"

#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace ResetText = Protocol::TutorialReset;

namespace
{
void LockUI(bool locked) { UIMgr::SetUILocked(locked); }

String Tr(const char* key) { return LanguageManager::Get(String(key)); }
}

void TutorialResetPanel::Start()
{
    if (m_Started || !resetButton || !ReravUveruv::Object::IsNativeObjectAlive(resetButton.Get()))
        return;
    m_Started = true;
    const ScriptRuntime::WeakRef<TutorialResetPanel> weak(this);
    resetButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
        if (!weak.Lock())
            return;
        ConfirmationPopupPanel::Build()
            ->TMessage(String(ResetText::kConfirmMessageKey))
            ->ConfirmText(Tr(ResetText::kConfirmKey))
            ->CancelText(Tr(ResetText::kCancelKey))
            ->UseBigConfirm(false)
            ->OnConfirm(Action::From([weak] {
                if (const Ref<TutorialResetPanel> panel = weak.Lock(); panel && ReravUveruv::Object::IsNativeObjectAlive(panel.Get()))
                    panel->Reset();
            }))
            ->Show();
    }));
}

void TutorialResetPanel::Reset()
{
    // The sign-in's client: the configured service and client id.
    const Ref<OAuth2Client> client = AccountPanelBase::MakeClient();
    LockUI(true);
    const Ref<TutorialResetPanel> self(this);
    client->ProvisionGuest(OAuth2Client::CallbackDelegate::From([self](Ref<AccessToken> token) { self->OnTokenRetrieved(token); }),
                           OAuth2Client::FailureCallback::From([self](Ref<NetMsgResponse> response) { self->OnSigninFail(response); }));
}

void TutorialResetPanel::OnTokenRetrieved(Ref<AccessToken> token)
{
    AccessToken::SaveInstance(token);
    const Ref<TutorialResetPanel> self(this);
    LoginMessages::Player(CallbackDelegate::From([self](Ref<NetMsgResponse> response) { self->OnSigninSuccess(response); }),
                          CallbackDelegate::From([self](Ref<NetMsgResponse> response) { self->OnSigninFail(response); }));
}

void TutorialResetPanel::OnSigninSuccess(Ref<NetMsgResponse>)
{
    LockUI(false);
    ErrorPanel::DoStandardError(Tr(ResetText::kDoneTitleKey), Tr(ResetText::kDoneMessageKey));
}

void TutorialResetPanel::OnSigninFail(Ref<NetMsgResponse> response)
{
    LockUI(false);
    ErrorPanel::DoStandardErrorUnlockUI(response);
}

void RegisterTutorialResetClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<TutorialResetPanel>("", "TutorialResetPanel")
        .Field("resetButton", &TutorialResetPanel::resetButton)
        .Method<&TutorialResetPanel::Start>("Start");
}
}
