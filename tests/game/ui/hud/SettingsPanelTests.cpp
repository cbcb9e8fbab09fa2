// The settings panel of the UI scenes' builder over the scripted transport and the scripted social network: the volume, the
// language toggles with their confirmation, the account section and its wiring, and the labels.
#include "tests/game/text/TextKitTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/doubles/SocialSignInFake.h"

#include "game/core/account/AccessToken.h"
#include "game/core/account/PlatformUser.h"
#include "game/core/account/panels/AccountPanels.h"
#include "game/core/config/Config.h"
#include "game/core/net/PlatformService.h"
#include "game/core/player/Account.h"
#include "game/core/protocol/AccountProtocol.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/core/protocol/LocalisationProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/core/startup/GameInit.h"
#include "game/platform/OutsideServices.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/SettingsPanel.h"
#include "game/ui/hud/SidePanels.h"
#include "game/ui/screens/HudScreens.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Slider.h"
#include "ReravUveruv.UI/Toggle.h"
#include "Runtime/ScriptApi/Audio.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace GameTests
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using Game::SettingsPanel;
using Game::UIMgr;
using ReravUveruv::UI::Button;
using ReravUveruv::UI::Toggle;
namespace Texts = Game::Protocol::Hud;

template <class T>
Ref<T> MakePanel(const char* name)
{
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String(name));
    host->AddComponent<ReravUveruv::CanvasGroup>();
    return host->AddComponent<T>();
}

class SettingsPanelTest : public TextKitTests::TextKitTest
{
protected:
    void SetUp() override
    {
        TextKitTest::SetUp();
        namespace Key = Game::Protocol::ConfigKey;
        namespace OAuth = Game::Protocol::OAuth;
        AddTextResource(Game::Protocol::ConfigResource::kDefault,
                        std::string("{\"") + Key::kGameServer + "\":\"http://game.test\",\"" + Key::kRequestRecording + "\":false,\"" +
                            Key::kRequestRecordingFile + "\":\"\",\"" + OAuth::kServiceAddressKey + "\":\"https://accounts.test\",\"" +
                            OAuth::kClientIdField + "\":\"korvo-client\",\"" + Game::Protocol::Startup::kVolumeKey + "\":\"1\"}");
        Game::Config::Init();
        Game::AccessToken::TokenInstance = Game::AccessToken::New(String("tok"), String("r"), 864000000);
        ScriptedTransport::Get().Clear();
        social.Install();
        FileAccount()->playerId = 4711;
        SetLanguageText(Texts::kVolumeFormatKey, "Volume {0}%");
        SetLanguageText(Texts::kSignedInKey, "Signed in as {0}");
        SetLanguageText(Texts::kLanguageChangeTitleKey, "Language");
        SetLanguageText(Texts::kLanguageChangeMessageKey, "Switch to {0}?");
        SetLanguageText("language_name_de", "Deutsch");
        ReravUveruv::AudioListener::set_volume(0.5f);
        GameTests::ClearCustomEvents();

        confirmation = MakePanel<Game::ConfirmationPopupPanel>("Confirmation");
        credits = Game::Screens::BuildCreditsPanel(Game::Screens::ScreenStyle()).root->GetComponent<Game::CreditsPanel>();
        panel = Game::Screens::BuildSettingsPanel(Game::Screens::ScreenStyle()).root->GetComponent<SettingsPanel>();
        loop->Frame();
        loop->Frame();
        log->Take(0, "UI/UI-Default.shader"); // this world has no UI shader: the first image says so once
    }
    void TearDown() override
    {
        panel = nullptr;
        confirmation = nullptr;
        credits = nullptr;
        SocialSignIn::Sdk::Reset();
        Game::NetMsg::Reset();
        Game::PlatformService::Reset();
        Game::PlatformUser::Reset();
        loop->Frame();
        TextKitTest::TearDown();
    }
    void Enter()
    {
        UIMgr::get_Instance()->GotoPanel<SettingsPanel>();
        loop->Frame();
    }
    void Leave()
    {
        panel->Close();
        loop->Frame();
    }
    // The on-state of the five toggles, as "10000".
    std::string Toggles() const
    {
        std::string states;
        for (size_t i = 0; i < SettingsPanel::kLanguageCount; ++i)
            states += (*panel->languageToggles)[i]->get_isOn() ? '1' : '0';
        return states;
    }
    void SetToggles(const std::string& states)
    {
        for (size_t i = 0; i < SettingsPanel::kLanguageCount; ++i)
            (*panel->languageToggles)[i]->Set(states[i] == '1', false);
    }
    bool PopupShown() const { return confirmation->get_Entered(); }
    static std::string Text(const Ref<Game::Text::LumitextUI>& label) { return label->get_text().ToUTF8(); }
    static bool Active(const Ref<ReravUveruv::Component>& component) { return component->get_gameObject()->get_activeSelf(); }
    void Answer(int status, const std::string& body)
    {
        ScriptedTransport::Get().Reply(ScriptedTransport::Get().Count() - 1, status, body);
        loop->Frame();
        loop->Frame();
    }

    SocialSignInFake social;
    Ref<SettingsPanel> panel;
    Ref<Game::ConfirmationPopupPanel> confirmation;
    Ref<Game::CreditsPanel> credits;
};

TEST_F(SettingsPanelTest, TheVolumeFollowsTheListenerAndEachChangeIsStoredAndSentOnce)
{
    EXPECT_EQ(panel->get_Layer(), 9);
    EXPECT_FLOAT_EQ(panel->volumeSlider->get_value(), 0.5f);
    EXPECT_EQ(Text(panel->volumeLabel), "Volume 50%");

    panel->volumeSlider->set_value(0.333f);
    EXPECT_EQ(Text(panel->volumeLabel), "Volume 34%") << "the percentage is rounded up";
    EXPECT_FLOAT_EQ(ReravUveruv::AudioListener::get_volume(), 0.333f);
    EXPECT_FLOAT_EQ(Game::Config::GetFloat(String(Game::Protocol::Startup::kVolumeKey)), 0.333f);
    ASSERT_EQ(GameTests::PendingCustomEvents().size(), 1u);
    EXPECT_EQ(GameTests::PendingCustomEvents()[0].name, Texts::kVolumeEvent);
    EXPECT_EQ(GameTests::PendingCustomEvents()[0].category, Texts::kVolumeEventCategory);
    EXPECT_EQ(GameTests::PendingCustomEvents()[0].value, "0.333");

    // Values that are no volume give a defined display and never reach the listener.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        panel->volumeSlider->set_value(0.7f);
        panel->volumeSlider->get_onValueChanged()->Invoke(bad);
        EXPECT_EQ(Text(panel->volumeLabel), "Volume 0%");
        EXPECT_EQ(ReravUveruv::AudioListener::get_volume(), 0.0f);
    }
    EXPECT_EQ(SettingsPanel::VolumePercent(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(SettingsPanel::VolumePercent(1.0f), 100);
    EXPECT_EQ(SettingsPanel::VolumePercent(3.0e38f), std::numeric_limits<int32_t>::max());
}

TEST_F(SettingsPanelTest, TheLabelsShowTheRevisionAndThePlayerId)
{
    EXPECT_EQ(Text(panel->versionLabel), "v" + Game::BuildVersion::get_Revision().ToUTF8());
    EXPECT_EQ(Text(panel->playerIdLabel), "ID 4711");
}

TEST_F(SettingsPanelTest, EnteringTurnsTheCurrentLanguageOnAloneAndAnUnofferedOneChangesNothing)
{
    Game::LanguageManager::set_CurrentLanguage(Game::ISOLanguage::EN);
    SetToggles("01101");
    Enter();
    EXPECT_EQ(Toggles(), "10000");
    EXPECT_FALSE(PopupShown());
    Leave();

    AddBuiltInLanguage("ja");
    Game::LanguageManager::set_CurrentLanguage(Game::ISOLanguage::JA);
    SetToggles("01100");
    Enter();
    EXPECT_EQ(panel->currentCode.ToUTF8(), "JA");
    EXPECT_EQ(Toggles(), "01100");
    EXPECT_FALSE(PopupShown());
}

TEST_F(SettingsPanelTest, ALanguageIsConfirmedCancelledOrSentAndRestartsOnSuccess)
{
    Game::LanguageManager::set_CurrentLanguage(Game::ISOLanguage::EN);
    Enter();
    const Ref<Toggle> german = (*panel->languageToggles)[1];

    // Cancel: the toggles come back without a second popup.
    german->set_isOn(true);
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(confirmation->shown->message.ToUTF8(), "Switch to Deutsch?");
    EXPECT_EQ(confirmation->shown->title.ToUTF8(), "Language");
    confirmation->Cancel();
    loop->Frame();
    EXPECT_EQ(Toggles(), "10000");
    EXPECT_FALSE(PopupShown());
    EXPECT_FALSE(panel->suppressToggle);
    EXPECT_EQ(ScriptedTransport::Get().Count(), 0u);

    // Confirm: the local flag, one request, the forced restart on success.
    german->set_isOn(true);
    ASSERT_TRUE(PopupShown());
    confirmation->Confirm();
    loop->Frame();
    EXPECT_TRUE(Game::Account::get_Instance()->languageChangedLocally);
    ASSERT_EQ(ScriptedTransport::Get().Count(), 1u);
    EXPECT_EQ(ScriptedTransport::Get().At(0).method, "POST");
    EXPECT_NE(ScriptedTransport::Get().At(0).url.find(Game::Protocol::LanguagePreference::kPath), std::string::npos);
    EXPECT_NE(ScriptedTransport::Get().At(0).body.find("lang=DE"), std::string::npos) << ScriptedTransport::Get().At(0).body;
    EXPECT_TRUE(Game::GameInit::RestartSteps().empty());
    Answer(200, R"({"action":"data"})");
    EXPECT_FALSE(Game::GameInit::RestartSteps().empty()) << "success restarts the game";
    log->TakeAll(0);
}

TEST_F(SettingsPanelTest, AFailedLanguageRequestShowsTheErrorUnlocksAndKeepsTheChoice)
{
    Game::LanguageManager::set_CurrentLanguage(Game::ISOLanguage::EN);
    Enter();
    (*panel->languageToggles)[3]->set_isOn(true);
    confirmation->Confirm();
    loop->Frame();
    UIMgr::get_Instance()->set_IsUILocked(true);
    Answer(500, R"({"error":"no"})");
    const Ref<Game::ErrorPanel> error = UIMgr::get_Instance()->FindPanel<Game::ErrorPanel>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->get_Entered());
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    EXPECT_TRUE(Game::GameInit::RestartSteps().empty());
    EXPECT_TRUE((*panel->languageToggles)[3]->get_isOn()) << "the toggles keep the chosen state";
    EXPECT_TRUE(Game::Account::get_Instance()->languageChangedLocally);
    log->TakeAll(0);
    log->TakeAll(2);
}

TEST_F(SettingsPanelTest, AGuestSeesCreateAccountAndASignedInPlayerSwitchAccountWithTheName)
{
    Enter();
    EXPECT_TRUE(Active(panel->createAccountButton));
    EXPECT_TRUE(Active(panel->createAccountHint));
    EXPECT_FALSE(Active(panel->switchAccountButton));
    EXPECT_FALSE(Active(panel->signedInLabel));
    Leave();

    Game::PlatformUser::get_CurrentUser(); // none yet
    SocialSignInFake::SignedIn("fb-1");
    Enter();
    EXPECT_EQ(social.graphQueries.size(), 1u);
    EXPECT_FALSE(Active(panel->createAccountButton));
    EXPECT_FALSE(Active(panel->createAccountHint));
    EXPECT_TRUE(Active(panel->switchAccountButton));
    EXPECT_EQ(Text(panel->signedInLabel), "Signed in as Sam Social");
    Leave();

    // A failed profile query leaves the section empty.
    social.graphError = "down";
    Enter();
    EXPECT_FALSE(Active(panel->createAccountButton));
    EXPECT_FALSE(Active(panel->switchAccountButton));
    EXPECT_FALSE(Active(panel->signedInLabel));
}

TEST_F(SettingsPanelTest, ExitUnwiresSoEachClickActsOnceHoweverOftenThePanelWasEntered)
{
    for (int i = 0; i < 3; ++i)
    {
        Enter();
        Leave();
    }
    EXPECT_EQ(panel->createAccountButton->get_onClick()->GetCallCount(), 0);
    for (size_t i = 0; i < SettingsPanel::kLanguageCount; ++i)
        EXPECT_EQ((*panel->languageToggles)[i]->onValueChanged->GetCallCount(), 0);
    Enter();
    EXPECT_EQ(panel->createAccountButton->get_onClick()->GetCallCount(), 1);
    EXPECT_EQ((*panel->languageToggles)[2]->onValueChanged->GetCallCount(), 1);

    // A toggle turned on after leaving asks nothing.
    Leave();
    (*panel->languageToggles)[2]->set_isOn(true);
    EXPECT_FALSE(PopupShown());
}

TEST_F(SettingsPanelTest, TheCreditsButtonClosesTheSettingsAndOpensTheCredits)
{
    Enter();
    panel->creditsButton->get_onClick()->Invoke();
    loop->Frame();
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_TRUE(credits->get_Entered());
    EXPECT_EQ(credits->get_Layer(), 9);
}

TEST_F(SettingsPanelTest, APanelWithNothingSetStartsEntersAndLeaves)
{
    const Ref<SettingsPanel> bare = MakePanel<SettingsPanel>("Bare");
    loop->Frame();
    bare->OnEnter();
    bare->ToggleLanguage(String("XX"));
    bare->ToggleLanguage(String("de"));
    EXPECT_FALSE(PopupShown()) << "a code not offered (compared with case) asks nothing";
    bare->ToggleLanguage(String("DE"));
    EXPECT_TRUE(PopupShown());
    confirmation->Cancel();
    bare->OnExit();
    loop->Frame();
    EXPECT_FALSE(PopupShown());
}
} // namespace
} // namespace GameTests
