// The toast popup built by its screen builder on the UI harness: entries one at a time with their
// fade, taps, a missing icon and a missing panel, and its banner as drawn; and the toast queue in
// front of it, spaced by the player's toast interval.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/core/protocol/LocalNotificationProtocol.h"
#include "game/core/config/WebSprite.h"
#include "game/features/social/notification/Notification.h"
#include "game/features/social/notification/ToastQueue.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/screens/ScreenParts.h"
#include "game/ui/screens/StandardPanels.h"

#include "ReravUveruv.UI/Button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class ToastTest : public GameUITests::GameUITest
{
protected:
    void TearDown() override
    {
        popup = nullptr;
        GameUITest::TearDown();
    }
    Ref<NotificationPopupPanel> Popup()
    {
        popup = Screens::BuildNotificationPopup(Screens::ScreenStyle()).root->GetComponent<NotificationPopupPanel>();
        RunFrames(1); // Start wires the button
        return popup;
    }
    // Frames of 1/60 s for that long.
    void RunFor(double seconds) { RunFrames(int(seconds * 60.0 + 0.5)); }
    std::string Title() const { return popup->titleText->get_text().ToUTF8(); }
    float Alpha() const { return popup->fadeGroup->get_alpha(); }
    void Tap() { popup->button->get_onClick()->Invoke(); }

    Ref<NotificationPopupPanel> popup;
};

TEST_F(ToastTest, EntriesShowOneAtATimeFadingInHoldingAndFadingOut)
{
    Popup();
    EXPECT_EQ(popup->get_Layer(), 9);
    NotificationPopupPanel::Build()->Title(String("Level up"))->Show();
    EXPECT_TRUE(popup->get_Entered());
    EXPECT_EQ(Title(), "Level up");
    EXPECT_FLOAT_EQ(Alpha(), 0.0f);
    RunFor(0.5);
    EXPECT_NEAR(Alpha(), 1.0f - std::cos(0.25 * 3.14159265), 0.03) << "sine in, half way";
    NotificationPopupPanel::Build()->Title(String("New mail"))->Show();
    EXPECT_EQ(Title(), "Level up") << "the current entry is not cut short";
    RunFor(0.6);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f);
    RunFor(2.8);
    EXPECT_FLOAT_EQ(Alpha(), 1.0f) << "held for three seconds";
    RunFor(0.6);
    EXPECT_NEAR(Alpha(), 1.0f - std::sin(0.25 * 3.14159265), 0.03) << "sine out, half way";
    EXPECT_EQ(Title(), "Level up");
    RunFor(0.6);
    EXPECT_EQ(Title(), "New mail");
    EXPECT_TRUE(popup->get_Entered());
    RunFor(5.2);
    EXPECT_FALSE(popup->get_Entered()) << "closed after the last entry";
    EXPECT_EQ(Title(), "");
}

TEST_F(ToastTest, ATapEndsTheEntryRunsItsActionAndAdvancesOrCloses)
{
    Popup();
    int tapped = 0;
    NotificationPopupPanel::Build()->Title(String("A"))->OnClick(Action::From([&tapped] { ++tapped; }))->Show();
    NotificationPopupPanel::Build()->Title(String("B"))->Show();
    RunFor(0.5);
    Tap();
    EXPECT_EQ(tapped, 1);
    EXPECT_EQ(Title(), "B");
    EXPECT_FLOAT_EQ(Alpha(), 0.0f) << "the next entry starts its own fade";
    RunFor(0.5);
    Tap(); // no action: it only advances, here to the end
    EXPECT_FALSE(popup->get_Entered());
    EXPECT_EQ(tapped, 1);
    RunFor(6.0);
    EXPECT_FALSE(popup->get_Entered()) << "the killed fade does not come back";
}

TEST_F(ToastTest, AnActionThatDestroysThePopupEndsTheTap)
{
    Popup();
    NotificationPopupPanel::Build()
        ->Title(String("A"))
        ->OnClick(Action::From([this] { ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(popup->get_gameObject().Get())); }))
        ->Show();
    NotificationPopupPanel::Build()->Title(String("B"))->Show();
    Tap();
    RunFor(1.0);
    popup = nullptr;
}

TEST_F(ToastTest, AnEntryWithoutIconShowsAnEmptyImage)
{
    Popup();
    NotificationPopupPanel::Build()->Title(String("A"))->Icon(ImageRef::New(String("icons/medal")))->Show();
    NotificationPopupPanel::Build()->Title(String("B"))->Show();
    ASSERT_TRUE(popup->iconImage->get_ImageRef());
    EXPECT_EQ(popup->iconImage->get_ImageRef()->path.ToUTF8(), "icons/medal");
    Tap();
    EXPECT_EQ(Title(), "B");
    EXPECT_FALSE(popup->iconImage->get_ImageRef());
}

TEST_F(ToastTest, EnteredWithNothingQueuedThePopupClosesAtOnce)
{
    Popup();
    popup->Open();
    EXPECT_FALSE(popup->get_Entered());
}

TEST_F(ToastTest, WithoutARegisteredPopupTheEntryIsDropped)
{
    NotificationPopupPanel::Build()->Title(String("lost"))->Show();
    Popup();
    RunFor(0.5);
    EXPECT_FALSE(popup->get_Entered()) << "nothing waits for a popup made later";
}

TEST_F(ToastTest, TheQueueHandsBuildersToThePopupOneIntervalApart)
{
    Popup();
    std::vector<std::pair<std::string, int>> arrivals; // title and frame
    const size_t before = NotificationPopupPanel::QueuedToasts().size();
    for (const char* title : {"one", "two", "three"})
        ToastQueue::queue(NotificationPopupPanel::Build()->Title(String(title)));
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts().size(), before + 1) << "the first at once";
    EXPECT_EQ(Title(), "one");
    int frame = 0;
    size_t seen = before + 1;
    std::vector<int> at = {0};
    while (frame < 200 && seen < before + 3)
    {
        RunFrames(1);
        ++frame;
        if (NotificationPopupPanel::QueuedToasts().size() > seen)
        {
            seen = NotificationPopupPanel::QueuedToasts().size();
            at.push_back(frame);
        }
    }
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[1], 60, 1) << "one interval (1 s) later";
    EXPECT_NEAR(at[2], 120, 1);
    EXPECT_EQ(Title(), "one") << "the popup shows them in order, each in its turn";
    RunFor(5.0);
    EXPECT_EQ(Title(), "two");
    RunFrames(2);
    EXPECT_FALSE(ToastQueue::IsRunning());
    EXPECT_EQ(ToastQueue::Waiting(), 0u);
}
TEST_F(ToastTest, ADestroyedClientStopsTheDrainAndANewOneTakesTheRest)
{
    Popup();
    const size_t before = NotificationPopupPanel::QueuedToasts().size();
    ToastQueue::queue(NotificationPopupPanel::Build()->Title(String("one")));
    ToastQueue::queue(NotificationPopupPanel::Build()->Title(String("two")));
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(Notification::get_instance()->get_gameObject().Get()));
    RunFor(1.5);
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts().size(), before + 1) << "the drain stopped with its client";
    ToastQueue::queue(NotificationPopupPanel::Build()->Title(String("three")));
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts().size(), before + 2) << "a new client drains at once";
    RunFor(1.1);
    EXPECT_EQ(NotificationPopupPanel::QueuedToasts().back().ToUTF8(), "three");
}

// The popup on an overlay canvas, as the UI scene holds it.
Ref<NotificationPopupPanel> PopupOnCanvas(const Screens::ScreenStyle& style)
{
    const Ref<ReravUveruv::GameObject> canvas = Screens::NewCanvas("Popups", ReravUveruv::RenderMode::ScreenSpaceOverlay);
    Screens::NewEventSystem();
    const Ref<ReravUveruv::GameObject> root = Screens::BuildNotificationPopup(style).root;
    root->get_transform()->SetParent(canvas->get_transform(), false);
    return root->GetComponent<NotificationPopupPanel>();
}

TEST_F(ToastTest, TheBannerTakesTheTapAndTheScreenAroundItStaysFree)
{
    popup = PopupOnCanvas(Screens::ScreenStyle());
    RunFrames(1);
    const Ref<ReravUveruv::GameObject> below = Screens::NewButton("Below", popup->get_transform()->get_parent()->get_gameObject(), "",
                                                                  ReravUveruv::Color(1, 1, 1, 1), Screens::ScreenStyle());
    Screens::Place(below, ReravUveruv::Vector2(0.5f, 0), ReravUveruv::Vector2(0, 40), ReravUveruv::Vector2(60, 30));
    below->get_transform()->SetAsFirstSibling();
    int pressed = 0;
    below->GetComponent<ReravUveruv::UI::Button>()->get_onClick()->AddListener(ReravUveruv::KorvoAction<>::From([&pressed] { ++pressed; }));
    NotificationPopupPanel::Build()->Title(String("A"))->Show();
    RunFor(1.2);
    EXPECT_GT(ScreenCentre(popup->button->get_gameObject()).y, 0.8f * kHeightPoints * kScale) << "a banner along the top";
    GameUITest::Tap(below);
    EXPECT_EQ(pressed, 1) << "the popup does not cover the screen";
    EXPECT_TRUE(popup->get_Entered());
    GameUITest::Tap(popup->button->get_gameObject());
    EXPECT_FALSE(popup->get_Entered()) << "a tap on the banner ends the entry";
}

class ToastPictureTest : public GameUITests::GameUIPictureTest
{
};

// The banner under the top of the screen: the title beside an entry's empty icon, faded in.
TEST_P(ToastPictureTest, TheBannerMatchesTheGolden)
{
    if (glesMissing)
        return;
    Screens::ScreenStyle style;
    style.textFont = TextFont();
    const Ref<NotificationPopupPanel> popup = PopupOnCanvas(style);
    popup->get_transform()->get_parent()->GetComponent<ReravUveruv::Canvas>()->set_scaleFactor(kScale); // points, as the scenes scale them
    RunFrames(1);
    NotificationPopupPanel::Build()->Title(String("Welcome back Captain"))->Show();
    RunFrames(72);
    EXPECT_FLOAT_EQ(popup->fadeGroup->get_alpha(), 1.0f);
    EXPECT_TRUE(MatchesScreenGolden("tests/game/features/social/notification/golden", "toast_banner"));
}

INSTANTIATE_TEST_SUITE_P(Levels, ToastPictureTest, ::testing::ValuesIn(glestest::kGLESLevels),
                         [](const ::testing::TestParamInfo<glestest::GLESLevel>& info) {
                             return std::string(info.param.name) == "level 1" ? std::string("Level1") : std::string("Level2");
                         });
}
}
