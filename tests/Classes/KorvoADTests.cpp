// The banner and interstitial controllers on the headless ad kit: placement, pausing around ad
// interaction and the events game code receives in the next frame.

#include "Classes/KorvoADBanner.h"
#include "Classes/UI/KorvoViewController.h"
#include "Platform/UIKit/UIRunLoop.h"
#include "PlatformDependent/CommonApple/PlatformEvents.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/Interfaces/IScriptRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct RecordingScripts : IScriptRuntime
{
    std::vector<std::string> calls;
    void InvokeCoreMethod(const char* name) override { calls.push_back(name); }
};

// Build settings exist, so the player can pause.
struct PausableManagers : IGameManagers
{
    bool BuildSettingsExist() override { return true; }
};

struct Ads : ::testing::Test
{
    RecordingScripts scripts;
    PausableManagers managers;
    std::shared_ptr<UIView> parent = std::make_shared<UIView>(UIRect{0, 0, 320, 480});
    void SetUp() override
    {
        SetScriptRuntime(&scripts);
        SetGameManagers(&managers);
        iphone::ResetPlatformEventsForTests();
        UIRunLoop::Main().Reset();
        KorvoPause(0);
    }
    void TearDown() override
    {
        UIRunLoop::Main().Reset();
        KorvoPause(0);
        iphone::ResetPlatformEventsForTests();
        SetScriptRuntime(nullptr);
        SetGameManagers(nullptr);
    }
    std::vector<std::string> Frame()
    {
        scripts.calls.clear();
        iphone::DeliverPlatformEvents();
        return scripts.calls;
    }
    // Runs the main queue's blocks.
    void RunMainQueue() { UIRunLoop::Main().Run(); }
};

CGPoint Center(const KorvoADBanner& banner) { return banner.view()->center(); }
}

// [SECTION] Placement
TEST_F(Ads, LayoutCodesPlaceBannersAndMediumRectangles)
{
    struct Case
    {
        ADAdType type;
        int layout;
        float x, y;
    };
    // A banner is 320 x 50 here, a medium rectangle 300 x 250.
    const Case cases[] = {
        {ADAdTypeBanner, 0, 160, 25},          {ADAdTypeBanner, 1, 160, 455},
        {ADAdTypeBanner, 2, 160, 25},          // only bit 0 counts for a banner
        {ADAdTypeBanner, 13, 160, 455},        // and it is always centred
        {ADAdTypeMediumRectangle, 5, 170, 355}, {ADAdTypeMediumRectangle, 0, 150, 125},
        {ADAdTypeMediumRectangle, 10, 160, 240}, {ADAdTypeMediumRectangle, 15, 12, 34}, // user point
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        KorvoADBanner* banner = new KorvoADBanner(parent.get(), c.layout, c.type);
        banner->positionForUserLayout(CGPoint{12, 34});
        banner->showBanner(true);
        banner->layoutBannerImpl(); // the first placement saw the parent-sized bounds
        EXPECT_EQ(Center(*banner).x, c.x);
        EXPECT_EQ(Center(*banner).y, c.y);
        EXPECT_EQ(banner->view()->bounds().height, c.type == ADAdTypeBanner ? 50 : 250);
        KorvoAD_DestroyBanner(banner);
        RunMainQueue();
    }
    EXPECT_TRUE(parent->subviews().empty());
}

TEST_F(Ads, MediumRectangleWithLayoutFiveIsCentredAtItsCorner)
{
    KorvoADBanner* banner = new KorvoADBanner(parent.get(), 5, ADAdTypeMediumRectangle);
    ASSERT_EQ(banner->view()->bounds().width, 300); // already sized by the first placement
    banner->showBanner(true);
    EXPECT_EQ(Center(*banner).x, 170);
    EXPECT_EQ(Center(*banner).y, 355);
    KorvoAD_DestroyBanner(banner);
}

TEST_F(Ads, ManualLayoutAndHiding)
{
    KorvoADBanner* rectangle = new KorvoADBanner(parent.get(), kADBannerLayoutManual, ADAdTypeMediumRectangle);
    KorvoADBanner* banner = new KorvoADBanner(parent.get(), kADBannerLayoutManual, ADAdTypeBanner);
    for (KorvoADBanner* b : {rectangle, banner})
    {
        b->showBanner(true);
        b->positionForUserLayout(CGPoint{100, 200});
    }
    EXPECT_EQ(Center(*rectangle).x, 100);
    EXPECT_EQ(Center(*rectangle).y, 200);
    EXPECT_EQ(Center(*banner).x, 160);
    EXPECT_EQ(Center(*banner).y, 200);

    // Hidden: below the parent, the view itself not hidden.
    banner->showBanner(false);
    EXPECT_FALSE(banner->view()->hidden);
    EXPECT_EQ(Center(*banner).y, 480 + 50);
    EXPECT_FALSE(banner->adVisible());
    KorvoAD_DestroyBanner(rectangle);
    KorvoAD_DestroyBanner(banner);
}

TEST_F(Ads, RotationHidesTheBannerAndShowsItOnlyWhenShowing)
{
    KorvoViewControllerBase controller;
    KorvoADBanner* shown = new KorvoADBanner(parent.get(), 1);
    KorvoADBanner* off = new KorvoADBanner(parent.get(), 1);
    shown->showBanner(true);
    NSNotificationCenter::defaultCenter().postNotificationName(kKorvoInterfaceWillChangeOrientation, &controller);
    EXPECT_TRUE(shown->view()->hidden);
    EXPECT_TRUE(off->view()->hidden);
    parent->setBounds(UIRect{0, 0, 480, 320});
    NSNotificationCenter::defaultCenter().postNotificationName(kKorvoInterfaceDidChangeOrientation, &controller);
    EXPECT_FALSE(shown->view()->hidden);
    EXPECT_TRUE(off->view()->hidden);
    shown->layoutBannerImpl(); // the placement after the rotation saw the autoresized bounds
    EXPECT_EQ(Center(*shown).x, 240);
    EXPECT_EQ(Center(*shown).y, 320 - 16); // 32 high in landscape
    KorvoAD_DestroyBanner(shown);
    KorvoAD_DestroyBanner(off);
}

// [SECTION] Banner events
TEST_F(Ads, BannerActionsPauseAndResumeAndEventsArriveNextFrame)
{
    KorvoADBanner* banner = new KorvoADBanner(parent.get(), 0);
    ADBannerView* view = banner->view();
    view->DeliverLoad();
    view->DeliverLoad();
    EXPECT_EQ(Frame(), std::vector<std::string>{"FireBannerWasLoaded"});
    EXPECT_TRUE(Frame().empty());

    EXPECT_TRUE(view->BeginAction(true)); // leaves the application: no pause
    EXPECT_EQ(KorvoIsPaused(), 0);
    view->FinishAction();
    EXPECT_TRUE(view->BeginAction(false));
    EXPECT_EQ(KorvoIsPaused(), 1);
    view->FinishAction();
    EXPECT_EQ(KorvoIsPaused(), 0);
    EXPECT_EQ(Frame(), std::vector<std::string>{"FireBannerWasClicked"});

    banner->showBanner(true);
    testing::internal::CaptureStdout();
    view->DeliverFailure("no inventory");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADBannerView error: no inventory\n");
    EXPECT_FALSE(banner->adVisible());
    EXPECT_EQ(Center(*banner).y, 480 + 50);
    view->DeliverLoad(); // a later load does not show it
    EXPECT_FALSE(banner->adVisible());
    EXPECT_EQ(Frame(), (std::vector<std::string>{"FireBannerWasLoaded", "FireBannerFailedToLoad"}));
    KorvoAD_DestroyBanner(banner);
}

TEST_F(Ads, CallbacksAfterTheReleaseNeverReachTheController)
{
    KorvoViewControllerBase controller;
    KorvoADBanner* banner = new KorvoADBanner(parent.get(), 0);
    std::shared_ptr<ADBannerView> view = parent->subviews().back() ? std::static_pointer_cast<ADBannerView>(
                                                                         parent->subviews().back())
                                                                   : nullptr;
    ASSERT_TRUE(view);
    KorvoAD_DestroyBanner(banner);
    view->DeliverLoad();
    view->DeliverFailure("late");
    view->BeginAction(false);
    view->FinishAction();
    NSNotificationCenter::defaultCenter().postNotificationName(kKorvoInterfaceDidChangeOrientation, &controller);
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(KorvoIsPaused(), 0);
    RunMainQueue(); // the view leaves its parent on the main queue
    EXPECT_TRUE(parent->subviews().empty());
    KorvoAD_DestroyBanner(nullptr);
    KorvoAD_DestroyInterstitial(nullptr);
}

// [SECTION] Interstitials
TEST_F(Ads, InterstitialPausesWhileShownAndReloadsAfterward)
{
    auto controller = std::make_shared<KorvoViewControllerBase>();
    KorvoInterstitialAd* ad = new KorvoInterstitialAd(controller, true);
    ADInterstitialAd* first = ad->interstitial();
    ASSERT_NE(first, nullptr);
    first->DeliverLoad();
    EXPECT_EQ(Frame(), std::vector<std::string>{"FireInterstitialWasLoaded"});

    ASSERT_TRUE(ad->show());
    EXPECT_EQ(KorvoIsPaused(), 1);
    EXPECT_TRUE(first->BeginAction(false));
    EXPECT_EQ(Frame(), std::vector<std::string>{"FireInterstitialWasViewed"});
    first->Dismiss();
    EXPECT_EQ(KorvoIsPaused(), 0);
    EXPECT_EQ(ad->interstitial(), first); // the reload is queued
    const int made = ADInterstitialAd::CreatedCount();
    RunMainQueue();
    EXPECT_EQ(ADInterstitialAd::CreatedCount(), made + 1);
    EXPECT_NE(ad->interstitial(), nullptr);

    // The platform unloading the ad replaces it too.
    ad->interstitial()->DeliverUnload();
    EXPECT_EQ(ADInterstitialAd::CreatedCount(), made + 2);
    KorvoAD_DestroyInterstitial(ad);
}

TEST_F(Ads, WithoutAutoReloadTheUsedAdStaysAndReloadStillReplaces)
{
    auto controller = std::make_shared<KorvoViewControllerBase>();
    KorvoInterstitialAd* ad = new KorvoInterstitialAd(controller, false);
    ad->interstitial()->DeliverLoad();
    ad->show();
    ad->interstitial()->Dismiss();
    RunMainQueue();
    EXPECT_EQ(ad->interstitial(), nullptr); // unloaded, not replaced
    ad->reloadAD();
    EXPECT_NE(ad->interstitial(), nullptr);
    const int made = ADInterstitialAd::CreatedCount();
    ad->reloadAD();
    EXPECT_EQ(ADInterstitialAd::CreatedCount(), made + 1);
    KorvoAD_DestroyInterstitial(ad);
}

TEST_F(Ads, InterstitialFailureWritesAndReloadsWithoutEvent)
{
    auto controller = std::make_shared<KorvoViewControllerBase>();
    KorvoInterstitialAd* ad = new KorvoInterstitialAd(controller, false);
    const int made = ADInterstitialAd::CreatedCount();
    testing::internal::CaptureStdout();
    ad->interstitial()->DeliverFailure("timeout");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADInterstitialAd error: timeout\n");
    EXPECT_EQ(ADInterstitialAd::CreatedCount(), made + 1);
    EXPECT_TRUE(Frame().empty());
    const int live = ADInterstitialAd::LiveCount();
    KorvoAD_DestroyInterstitial(ad);
    EXPECT_EQ(ADInterstitialAd::LiveCount(), live - 1);
}

TEST_F(Ads, InterstitialReleasedWhileItsReloadIsQueued)
{
    auto controller = std::make_shared<KorvoViewControllerBase>();
    KorvoInterstitialAd* ad = new KorvoInterstitialAd(controller, true);
    ad->interstitial()->DeliverLoad();
    ad->show();
    ad->interstitial()->Dismiss();
    KorvoAD_DestroyInterstitial(ad); // the queued reload still holds it
    RunMainQueue();
    EXPECT_EQ(KorvoIsPaused(), 0);
}
