#include "game/ui/hud/SettingsPanel.h"

#include "game/core/account/PlatformUser.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/config/Config.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/PresentationProtocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/core/startup/GameInit.h"
#include "game/platform/OutsideServices.h"
#include "game/presentation/Presentation.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/PreferenceMessages.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/SidePanels.h"
#include "game/util/TextFormat.h"

#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Toggle.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/SocialSignIn/SocialSignIn.h"

#include <charconv>
#include <cmath>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using ScriptRuntime::WeakRef;
namespace Texts = Protocol::Hud;

namespace
{
void SetLabel(const Ref<Text::LumitextUI>& label, const String& text)
{
    if (label)
        label->set_text(text);
}

void Show(const Ref<ReravUveruv::Component>& component, bool shown)
{
    if (component)
        component->get_gameObject()->SetActive(shown);
}

template <class T, class Method>
ReravUveruv::KorvoAction<> Weak(T* panel, Method method)
{
    const WeakRef<T> weak(panel);
    return ReravUveruv::KorvoAction<>::From([weak, method] {
        if (const Ref<T> self = weak.Lock())
            ((*self).*method)();
    });
}

std::string DecimalText(float value)
{
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end.ptr);
}
}

int32_t SettingsPanel::VolumePercent(float value)
{
    if (!std::isfinite(value))
        return 0;
    const double percent = std::ceil(double(value) * 100.0);
    return int32_t(std::fmin(std::fmax(percent, -2147483648.0), 2147483647.0));
}

const char* SettingsPanel::LanguageNameKey(const std::string& code)
{
    for (int32_t i = 0; i < Texts::kLanguageCount; ++i)
        if (code == Texts::kLanguageCodes[i])
            return Texts::kLanguageNameKeys[i];
    return nullptr;
}

void SettingsPanel::Start()
{
    if (revealGroup)
    {
        revealGroup->set_alpha(1.0f);
        revealGroup->set_interactable(true);
        revealGroup->set_blocksRaycasts(true);
    }
    if (volumeSlider)
    {
        volumeSlider->set_value(ReravUveruv::AudioListener::get_volume());
        ShowVolume(volumeSlider->get_value());
        const WeakRef<SettingsPanel> weak(this);
        volumeSlider->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<float>::From([weak](float value) {
            if (const Ref<SettingsPanel> self = weak.Lock())
                self->OnVolumeChanged(value);
        }));
    }
    if (closeButton)
        closeButton->get_onClick()->AddListener(Weak(this, &SettingsPanel::Close));
    if (creditsButton)
        creditsButton->get_onClick()->AddListener(Weak(this, &SettingsPanel::ShowCredits));
    if (quorvanButton)
        quorvanButton->get_onClick()->AddListener(Weak(this, &SettingsPanel::OpenQuorvan));
    SetLabel(versionLabel, FormatText(Texts::kVersionFormat, {BuildVersion::get_Revision()}));
    if (playerIdLabel)
    {
        const Ref<Account> account = Account::get_Instance();
        SetLabel(playerIdLabel, FormatText(Texts::kPlayerIdFormat, {String(std::to_string(account ? account->playerId : 0))}));
    }
    if (miniGameButton)
    {
        const WeakRef<SettingsPanel> weak(this);
        miniGameButton->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([weak] {
            const Ref<SettingsPanel> self = weak.Lock();
            if (!self)
                return;
            self->Close();
            // The launcher's library sits above this one.
            if (const Ref<UIMgr> manager = UIMgr::get_Instance())
                manager->GotoPanelByName(Protocol::Presentation::DiscGame::kLauncherName);
        }));
    }
}

void SettingsPanel::ShowVolume(float value)
{
    SetLabel(volumeLabel, LanguageManager::Get(String(Texts::kVolumeFormatKey), String(std::to_string(VolumePercent(value)))));
}

void SettingsPanel::OnVolumeChanged(float value)
{
    // A value that is not finite is never passed on: the listener and the stored setting get 0.
    const float volume = std::isfinite(value) ? value : 0.0f;
    ReravUveruv::AudioListener::set_volume(volume);
    Config::SetFloat(String(Protocol::Startup::kVolumeKey), volume);
    ShowVolume(volume);
    CustomEvent(this, String(Texts::kVolumeEvent)).Category(String(Texts::kVolumeEventCategory)).Value(String(DecimalText(volume))).Send();
}

void SettingsPanel::OnEnter()
{
    UIPanel::OnEnter();
    ++m_Entries;
    currentCode = String(LanguageManager::MemberName(LanguageManager::get_CurrentLanguage()));
    SetToggleLanguage();
    for (size_t i = 0; i < kLanguageCount; ++i)
    {
        const Ref<ReravUveruv::UI::Toggle> toggle = LanguageToggle(i);
        if (!toggle || !toggle->onValueChanged)
            continue;
        const WeakRef<SettingsPanel> weak(this);
        const char* code = Texts::kLanguageCodes[i];
        toggle->onValueChanged->AddListener(ReravUveruv::KorvoAction<bool>::From([weak, code](bool on) {
            if (const Ref<SettingsPanel> self = weak.Lock(); self && on)
                self->ToggleLanguage(String(code));
        }));
    }
    Show(Ref<ReravUveruv::Component>(createAccountButton.Get()), false);
    Show(Ref<ReravUveruv::Component>(signedInLabel.Get()), false);
    Show(Ref<ReravUveruv::Component>(switchAccountButton.Get()), false);
    Show(createAccountHint, false);

    if (SocialSignIn::Sdk::Get().IsLoggedIn())
    {
        const WeakRef<SettingsPanel> weak(this);
        const uint32_t entry = m_Entries;
        SocialSignIn::Sdk::Get().GraphQuery(Protocol::AccountPanels::kGraphQuery, [weak, entry](const std::string& error, const std::string& result) {
            const Ref<SettingsPanel> self = weak.Lock();
            if (!self || !error.empty() || entry != self->m_Entries || !self->get_Entered())
                return;
            const Json::Value reply = Json::Read(result);
            const Json::Value* name = reply.AsDict() ? reply.AsDict()->Find(Protocol::AccountPanels::kGraphNameMember) : nullptr;
            self->ShowSignedIn(name && name->IsText() ? name->ToString() : String(""));
        });
    }
    else if (PlatformUser::get_IsCurrentUserLoggedIn())
    {
        const Ref<PlatformUser> user = PlatformUser::get_CurrentUser();
        ShowSignedIn(user ? user->username : String(""));
    }
    else
    {
        Show(Ref<ReravUveruv::Component>(createAccountButton.Get()), true);
        Show(createAccountHint, true);
        if (createAccountButton)
        {
            m_AccountButton = createAccountButton;
            m_AccountAction = Weak(this, &SettingsPanel::CreateAccount);
            createAccountButton->get_onClick()->AddListener(m_AccountAction);
        }
    }
}

void SettingsPanel::ShowSignedIn(String name)
{
    Show(Ref<ReravUveruv::Component>(switchAccountButton.Get()), true);
    Show(Ref<ReravUveruv::Component>(signedInLabel.Get()), true);
    if (switchAccountButton)
    {
        m_AccountButton = switchAccountButton;
        m_AccountAction = Weak(this, &SettingsPanel::SwitchAccount);
        switchAccountButton->get_onClick()->AddListener(m_AccountAction);
    }
    SetLabel(signedInLabel, LanguageManager::Get(String(Texts::kSignedInKey), name));
}

void SettingsPanel::OnExit()
{
    for (size_t i = 0; i < kLanguageCount; ++i)
        if (const Ref<ReravUveruv::UI::Toggle> toggle = LanguageToggle(i); toggle && toggle->onValueChanged)
            toggle->onValueChanged->RemoveAllListeners();
    if (m_AccountButton && !m_AccountAction.IsNull())
        m_AccountButton->get_onClick()->RemoveListener(m_AccountAction);
    m_AccountButton = nullptr;
    m_AccountAction = {};
    ++m_Entries;
    UIPanel::OnExit();
}

Ref<ReravUveruv::UI::Toggle> SettingsPanel::LanguageToggle(size_t index) const
{
    return languageToggles && index < languageToggles->GetLength() ? (*languageToggles)[index] : nullptr;
}

void SettingsPanel::SetToggleLanguage()
{
    const std::string current = currentCode.IsNull() ? std::string() : currentCode.ToUTF8();
    int32_t match = -1;
    for (int32_t i = 0; i < Texts::kLanguageCount; ++i)
        if (current == Texts::kLanguageCodes[i])
        {
            match = i;
            break;
        }
    if (match >= 0)
        for (int32_t i = 0; i < Texts::kLanguageCount; ++i)
            if (const Ref<ReravUveruv::UI::Toggle> toggle = LanguageToggle(size_t(i)))
                toggle->set_isOn(i == match);
    suppressToggle = false;
}

void SettingsPanel::ToggleLanguage(String code)
{
    const char* nameKey = code.IsNull() ? nullptr : LanguageNameKey(code.ToUTF8());
    if (suppressToggle || !nameKey)
        return;
    const WeakRef<SettingsPanel> weak(this);
    ConfirmationPopupPanel::Build()
        ->Title(LanguageManager::Get(String(Texts::kLanguageChangeTitleKey)))
        ->Message(LanguageManager::Get(String(Texts::kLanguageChangeMessageKey), LanguageManager::Get(String(nameKey))))
        ->OnConfirm(Action::From([code] {
            if (const Ref<Account> account = Account::get_Instance())
                account->languageChangedLocally = true;
            PreferenceMessages::ChangeLanguage(code, CallbackDelegate::From([](Ref<NetMsgResponse>) { GameInit::ForceRestart(true); }),
                                               ErrorPanel::StandardErrorUnlockCallback());
        }))
        ->OnCancel(Action::From([weak] {
            if (const Ref<SettingsPanel> self = weak.Lock())
            {
                self->suppressToggle = true;
                self->SetToggleLanguage();
            }
        }))
        ->Show();
}

void SettingsPanel::ShowCredits()
{
    Close();
    if (const Ref<UIMgr> manager = UIMgr::get_Instance())
        manager->GotoPanel<CreditsPanel>();
}

void SettingsPanel::CreateAccount()
{
    Close();
    UpdateAccountPanel::Build()->Show();
}

void SettingsPanel::SwitchAccount()
{
    Close();
    SwitchAccountPanel::Build()->Show();
}

void RegisterSettingsPanelClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<LanguageToggles>("", "LanguageToggles");
    image.Class<SettingsPanel>("", "SettingsPanel")
        .Field("volumeSlider", &SettingsPanel::volumeSlider)
        .Field("volumeLabel", &SettingsPanel::volumeLabel)
        .Field("closeButton", &SettingsPanel::closeButton)
        .Field("creditsButton", &SettingsPanel::creditsButton)
        .Field("quorvanButton", &SettingsPanel::quorvanButton)
        .Field("miniGameButton", &SettingsPanel::miniGameButton)
        .Field("switchAccountButton", &SettingsPanel::switchAccountButton)
        .Field("signedInLabel", &SettingsPanel::signedInLabel)
        .Field("createAccountButton", &SettingsPanel::createAccountButton)
        .Field("createAccountHint", &SettingsPanel::createAccountHint)
        .Field("revealGroup", &SettingsPanel::revealGroup)
        .Field("versionLabel", &SettingsPanel::versionLabel)
        .Field("playerIdLabel", &SettingsPanel::playerIdLabel)
        .Field("languageToggles", &SettingsPanel::languageToggles)
        .Method<&SettingsPanel::Start>("Start");
}
}
