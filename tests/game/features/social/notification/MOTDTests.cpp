// The message of the day: its fields in order, the update event, and its panel (layer 6) with the
// banner and its link.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/config/WebSprite.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/serialize/Streams.h"
#include "game/features/social/Social.h"
#include "game/features/social/notification/MOTDPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/MOTDScreen.h"
#include "game/ui/screens/ScreenParts.h"

#include "PlatformDependent/CommonApple/PlatformUtility.h"
#include "ReravUveruv.UI/Button.h"

#include <gtest/gtest.h>

#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

std::string Utf8(const String& text) { return text.IsNull() ? "<null>" : text.ToUTF8(); }

class MOTDTest : public GameUITests::GameUITest
{
protected:
    void TearDown() override
    {
        panel = nullptr;
        GameUITest::TearDown();
    }
    // The account's message read from the JSON members (a new one unless kept).
    void Message(const std::string& members, bool keep = false)
    {
        const Ref<Account> account = FileAccount();
        if (!keep)
            account->motd = ScriptRuntime::New<MOTD>();
        LoadStream stream(Json::Read("{" + members + "}"), 0);
        account->motd->Serialize(stream);
    }
    void Build()
    {
        panel = Screens::BuildMOTDPanel(Screens::ScreenStyle()).root->GetComponent<MOTDPanel>();
        RunFrames(1); // Start wires the banner
    }
    bool BannerShown() const { return panel->bannerImage->get_gameObject()->get_activeSelf(); }

    Ref<MOTDPanel> panel;
};

TEST_F(MOTDTest, FieldsReadInOrderAndEveryReadRaisesTheEvent)
{
    int updates = 0;
    FileAccount()->motd->add_OnMOTDUpdated(ScriptRuntime::Delegate<void()>::From([&] { ++updates; }));
    Message(R"("title":"News","text":"Body","priority":3,"banner":{"file":"b.png"},"image":{"file":"i.png"},"url":"https://x.test/a")", true);
    const Ref<MOTD> motd = FileAccount()->motd;
    EXPECT_EQ(Utf8(motd->title), "News");
    EXPECT_EQ(Utf8(motd->body), "Body");
    EXPECT_EQ(motd->priority, 3);
    ASSERT_TRUE(motd->banner && motd->image);
    EXPECT_EQ(Utf8(motd->banner->path), "b.png");
    EXPECT_EQ(Utf8(motd->image->path), "i.png");
    EXPECT_EQ(Utf8(motd->url), "https://x.test/a");
    Message(R"("title":"News")", true);
    EXPECT_EQ(updates, 2);
}

TEST_F(MOTDTest, BannerAndLinkDecideTheImageAndTheButton)
{
    Build();
    EXPECT_EQ(panel->get_Layer(), 6);
    struct Case
    {
        std::string members;
        bool shown, interactive;
    };
    for (const Case& c : {Case{R"("banner":{"file":"b.png"},"url":"https://x.test")", true, true}, Case{R"("banner":{"file":"b.png"})", true, false},
                          Case{R"("url":"https://x.test")", false, false}})
    {
        SCOPED_TRACE(c.members);
        Message(R"("title":"T","text":"B",)" + c.members);
        panel->Open();
        EXPECT_EQ(panel->titleText->get_text().ToUTF8(), "T");
        EXPECT_EQ(panel->bodyText->get_text().ToUTF8(), "B");
        EXPECT_EQ(BannerShown(), c.shown);
        EXPECT_EQ(panel->bannerButton->get_interactable(), c.interactive);
        panel->Close();
        EXPECT_EQ(panel->titleText->get_text().ToUTF8(), "") << "cleared on exit";
    }
}

TEST_F(MOTDTest, TheBannerOpensItsLinkAndTheCloseButtonClosesOnce)
{
    Build();
    Message(R"("title":"T","text":"B","banner":{"file":"b.png"},"url":"https://x.test/p")");
    int exits = 0;
    panel->onPanelExit = ScriptRuntime::Delegate<void()>::From([&] { ++exits; });
    panel->Open();
    ClearOpenURLRequestsForTests();
    panel->bannerButton->get_onClick()->Invoke();
    ASSERT_EQ(GetOpenURLRequests().size(), 1u);
    EXPECT_EQ(GetOpenURLRequests()[0], "https://x.test/p");
    panel->closeButton->get_onClick()->Invoke();
    EXPECT_FALSE(panel->get_Entered());
    EXPECT_EQ(exits, 1);
    panel->Open();
    panel->Close();
    panel->closeButton->get_onClick()->Invoke();
    EXPECT_EQ(exits, 2) << "exit removed the close button's listener";
    Message(R"("title":"T","text":"B")");
    ClearOpenURLRequestsForTests();
    panel->OnBannerClicked();
    EXPECT_TRUE(GetOpenURLRequests().empty()) << "no link: nothing";
}

TEST(MOTDPanelScript, TheWebLinkTravelsAsAQuotedStringValue)
{
    EXPECT_EQ(MOTDPanel::WebOpenScript("https://x.test/a"), "window.open(\"https:\\/\\/x.test\\/a\", '_blank');");
    EXPECT_EQ(MOTDPanel::WebOpenScript("a\"); alert(1); (\""), "window.open(\"a\\\"); alert(1); (\\\"\", '_blank');");
}

// [SECTION] The panel as drawn

class MOTDPictureTest : public GameUITests::GameUIPictureTest
{
protected:
    void TearDown() override
    {
        ObjectApiTests::DestroyAllGameObjects();
        GameUIPictureTest::TearDown();
    }
};

TEST_P(MOTDPictureTest, AMessageWithoutABannerShowsItsTitleAndTextInItsWindow)
{
    if (glesMissing)
        return;
    const Ref<Account> account = FileAccount();
    account->motd = ScriptRuntime::New<MOTD>();
    LoadStream stream(Json::Read(R"({"title":"Fleet Week","text":"Every starbase donation counts twice until Sunday. Bring your fleet's officers and finish the rooms you started."})"), 0);
    account->motd->Serialize(stream);
    Screens::ScreenStyle style;
    style.font = LabelFont();
    style.textFont = TextFont();
    const Ref<ReravUveruv::GameObject> canvas = Screens::NewCanvas("Motd", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    canvas->GetComponent<ReravUveruv::Canvas>()->set_scaleFactor(kScale);
    const Screens::BuiltScreen built = Screens::BuildMOTDPanel(style);
    built.root->get_transform()->SetParent(canvas->get_transform(), false);
    const Ref<MOTDPanel> panel = built.root->GetComponent<MOTDPanel>();
    RunFrames(1);
    panel->Open();
    RunFrames(3);
    ASSERT_TRUE(panel->get_Entered());
    EXPECT_FALSE(panel->bannerImage->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/social/notification/golden", "motd_panel"));
    panel->Close();
    RunFrames(1);
}

INSTANTIATE_TEST_SUITE_P(Levels, MOTDPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
