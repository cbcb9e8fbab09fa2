#pragma once
// The banner and interstitial ads the engine shows over its view. Each controller owns its
// platform ad, is its delegate, pauses and resumes the engine around ad interaction and raises
// the platform events that reach game code in the next frame (PlatformEvents.h). Both are
// reference counted: the script side holds one reference as its native handle and gives it back
// through KorvoAD_DestroyBanner / KorvoAD_DestroyInterstitial. Main thread only.

#include "Classes/UI/KorvoViewController.h"
#include "Platform/Foundation/RefCounted.h"
#include "Platform/iAd/ADBannerView.h"

#include <memory>

// Layout codes: -1 manual (centred on the user point); otherwise bits 0-1 the vertical place
// (0 top, 1 bottom, 2 centre, 3 the user point's y) and bits 2-3 the horizontal one (0 left,
// 1 right, 2 centre, 3 the user point's x). A banner-type ad honours only bit 0 and is always
// centred horizontally.
enum
{
    kADBannerLayoutManual = -1,
};

class KorvoADBanner : public RefCounted, ADBannerViewDelegate
{
public:
    KorvoADBanner(UIView* parent, int layout, ADAdType type = ADAdTypeBanner);

    ADBannerView* view() const { return _view.get(); }
    bool adVisible() const { return _showingBanner; }

    void layoutBanner(int layout);
    void positionForUserLayout(CGPoint center);
    void showBanner(bool show);

    // Placement, in the parent's points.
    void layoutBannerImpl();
    float layoutXImpl(UIView* parent) const;
    float layoutYImpl(UIView* parent) const;

private:
    ~KorvoADBanner() override;
    void initImpl(UIView* parent, int layout, ADAdType type);

    void bannerViewDidLoadAd(ADBannerView&) override;
    void bannerViewDidFailToReceiveAdWithError(ADBannerView&, const NSError& error) override;
    bool bannerViewActionShouldBegin(ADBannerView&, bool willLeaveApplication) override;
    void bannerViewActionDidFinish(ADBannerView&) override;

    std::shared_ptr<ADBannerView> _view;
    CGPoint _userLayoutCenter;
    int _bannerLayout = 0;
    bool _showingBanner = false;
    KorvoViewControllerListener _listener;
    std::shared_ptr<int> _alive = std::make_shared<int>(); // the listener's handlers outlive no release
};

class KorvoInterstitialAd : public RefCounted, ADInterstitialAdDelegate
{
public:
    KorvoInterstitialAd(std::shared_ptr<UIViewController> controller, bool autoReload);

    ADInterstitialAd* interstitial() const { return _interstitial.get(); }
    void reloadAD();
    // Presents the loaded ad over the engine's view; false when it could not be shown.
    bool show();

private:
    ~KorvoInterstitialAd() override;
    void _loadAD();
    void _unloadAD();
    void _handleReloadAD();

    void interstitialAdDidLoad(ADInterstitialAd&) override;
    void interstitialAdDidUnload(ADInterstitialAd&) override;
    void interstitialAdDidFailWithError(ADInterstitialAd&, const NSError& error) override;
    bool interstitialAdActionShouldBegin(ADInterstitialAd&, bool willLeaveApplication) override;
    void interstitialAdActionDidFinish(ADInterstitialAd&) override;

    std::shared_ptr<ADInterstitialAd> _interstitial;
    std::shared_ptr<UIViewController> _presentController;
    bool _autoReload = false;
    bool _didShowAd = false;
    bool _listening = false;
    KorvoViewControllerListener _listener;
    std::shared_ptr<int> _alive = std::make_shared<int>();
};

// Give back the script side's reference; nothing for null.
void KorvoAD_DestroyBanner(void* handle);
void KorvoAD_DestroyInterstitial(void* handle);
