// The captain widget built by its screen builder on the UI harness: what it shows of the captain
// and the account, the change events it follows until destroyed, the optional VIP parts, and the
// VIP and level-gated character buttons.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/game/ui/hud/HudTestSupport.h"

#include "game/core/account/panels/CharacterPanel.h"
#include "game/core/account/panels/CrewAvatarDisplay.h"
#include "game/core/config/PlayerEnvironment.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/HudProtocol.h"
#include "game/features/store/StorePanels.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/BalanceButtons.h"
#include "game/ui/hud/CaptainInfo.h"
#include "game/ui/screens/HudScreens.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Slider.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::Hud;

class CaptainInfoTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        GameUITest::SetUp();
        account = FileAccount();
        account->environment = PlayerEnvironment::New();
        account->environment->Init();
        account->vipLevel = 3;
        captain = account->character;
        captain->displayName = String("Mara Voss");
        SetCaptain(4, 900, 1000, 600);
        SetLanguageText(Texts::kFeatureLockedTitleKey, "Locked");
        SetLanguageText(Texts::kCharacterLockedKey, "Captain at level {0}");
    }
    void TearDown() override
    {
        screen = Screens::BuiltScreen();
        events = nullptr;
        info = nullptr;
        captain = nullptr;
        account = nullptr;
        GameUITest::TearDown();
    }
    void SetCaptain(int32_t level, int32_t xp, int32_t next, int32_t start)
    {
        captain->level = level;
        captain->xp = xp;
        captain->xpNextLevel = next;
        captain->xpLevelStart = start;
    }
    // The scenes' container under a new rect, started by the next frame.
    void Make(bool vip)
    {
        const Ref<ReravUveruv::GameObject> canvas = Screens::NewCanvas("Bar", ReravUveruv::RenderMode::ScreenSpaceOverlay);
        if (!events)
            events = Screens::NewEventSystem();
        info = Screens::BuildPlayerInfoContainer(screen, "Captain", canvas, Screens::ScreenStyle(), vip);
        RunFrames(1);
    }
    static std::string Text(const Ref<Text::LumitextUI>& label) { return label->get_text().ToUTF8(); }
    void ExpectXp(float min, float max, float value) const
    {
        EXPECT_FLOAT_EQ(info->xpSlider->get_minValue(), min);
        EXPECT_FLOAT_EQ(info->xpSlider->get_maxValue(), max);
        EXPECT_FLOAT_EQ(info->xpSlider->get_value(), value);
    }

    Screens::BuiltScreen screen;
    Ref<ReravUveruv::GameObject> events;
    Ref<Account> account;
    Ref<Character> captain;
    Ref<PlayerInfoContainer> info;
};

TEST_F(CaptainInfoTest, ItShowsTheCaptainAndFollowsTheChangeEventsUntilDestroyed)
{
    Make(true);
    EXPECT_EQ(Text(info->nameText), "Mara Voss");
    EXPECT_EQ(Text(info->levelText), "4");
    EXPECT_EQ(Text(info->vipText), "3");
    ExpectXp(600, 1000, 900);

    // A level-up moves the bar's range and the level text, with the HUD left open.
    SetCaptain(5, 1050, 1500, 1000);
    captain->LevelChanged();
    captain->XpChanged();
    EXPECT_EQ(Text(info->levelText), "5");
    ExpectXp(1000, 1500, 1050);

    account->vipLevel = 4;
    Account::OnVipLevelChange()();
    EXPECT_EQ(Text(info->vipText), "4");
    const Ref<CrewAvatar> avatar = ScriptRuntime::New<CrewAvatar>();
    captain->crewAvatar = avatar;
    captain->displayName = String("Mara");
    captain->DisplayNameChanged();
    EXPECT_EQ(Text(info->nameText), "Mara");
    EXPECT_EQ(info->avatarDisplay->crewAvatar.Get(), avatar.Get()) << "a new name redraws the avatar";
    captain->crewAvatar = nullptr;
    captain->CrewAvatarChanged();
    EXPECT_FALSE(info->avatarDisplay->crewAvatar);

    const Ref<Text::LumitextUI> level = info->levelText;
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(screen.Find("Captain").Get()));
    EXPECT_EQ(Account::OnVipLevelChange().Count(), 0u);
    for (const auto* event : {&captain->LevelChanged, &captain->XpChanged, &captain->DisplayNameChanged, &captain->CrewAvatarChanged})
        EXPECT_EQ(event->Count(), 0u) << "every handler is unsubscribed";
    info->OnLevelChanged(); // a destroyed container does nothing
    info->OnXpChanged();
}

TEST_F(CaptainInfoTest, WithoutTheVipPartsItStartsAndStillFollowsTheCaptain)
{
    UILibraryTests::RecordingLogHandler::Entries().clear();
    Make(false);
    ASSERT_FALSE(info->vipButton);
    ASSERT_FALSE(info->vipText);
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        EXPECT_NE(entry.type, ReravUveruv::LogType::Error) << "it starts without an error: " << entry.message;
    EXPECT_EQ(Text(info->nameText), "Mara Voss");
    SetCaptain(6, 2100, 2500, 2000);
    captain->LevelChanged();
    captain->XpChanged();
    Account::OnVipLevelChange()();
    EXPECT_EQ(Text(info->levelText), "6");
    ExpectXp(2000, 2500, 2100);
}

TEST_F(CaptainInfoTest, TheCharacterScreenOpensFromItsUnlockLevelAndTheVipButtonOpensTheVipScreen)
{
    const SilentHost silent; // the character panel's requests, never answered
    const GameServerConfig server(silent.Url());
    SetUnlockLevel(Texts::kCharacterFeature, 5);
    MakePanel<ErrorPanel>("Error");
    const Ref<CharacterPanel> character = MakePanel<CharacterPanel>("Character");
    const Ref<VipPanel> vip = MakePanel<VipPanel>("Vip");
    Make(true);
    const Ref<FeatureUnlockDisplay> lock = screen.Find("Captain.Character.Lock")->GetComponent<FeatureUnlockDisplay>();
    EXPECT_EQ(lock->featureKey.ToUTF8(), Texts::kCharacterFeature);

    Tap(screen.Find("Captain.Character"));
    const Ref<ErrorPanel> error = UIMgr::get_Instance()->FindPanel<ErrorPanel>();
    ASSERT_TRUE(error->get_Entered());
    EXPECT_EQ(error->title.ToUTF8(), "Locked");
    EXPECT_EQ(error->message.ToUTF8(), "Captain at level 5");
    EXPECT_FALSE(character->get_Entered());
    error->Close();
    RunFrames(1);

    captain->level = 5;
    captain->LevelChanged();
    info->characterButton->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_TRUE(character->get_Entered());
    EXPECT_FALSE(error->get_Entered()) << error->title.ToUTF8() << ": " << error->message.ToUTF8();
    character->Close();
    RunFrames(1);

    // A second container shares the handlers: one press, one entry.
    screen = Screens::BuiltScreen();
    const Ref<PlayerInfoContainer> first = info;
    Make(true);
    first->Start(); // wired again: still one listener
    first->vipButton->get_onClick()->Invoke();
    RunFrames(1);
    EXPECT_TRUE(vip->get_Entered());
    EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked());
    NetMsg::Reset();
    RunFrames(1);
}
} // namespace
} // namespace GameTests
