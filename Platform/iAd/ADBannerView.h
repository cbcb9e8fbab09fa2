#pragma once
// The ad views of the headless platform: a banner view whose size query answers per ad type and
// whose delegate hears of loads, failures and ad actions, and a full-screen interstitial ad that
// loads, fails, unloads and is presented from a view controller. No network: the tests and the
// run drive every callback through the methods under "device side". Main thread only.

#include "Platform/UIKit/UIView.h"

#include <memory>
#include <string>

enum ADAdType
{
    ADAdTypeBanner = 0,
    ADAdTypeMediumRectangle = 1,
};

// Also declared by the other kits' layers: one definition whichever comes first.
#ifndef KORVO_NSERROR_DEFINED
#define KORVO_NSERROR_DEFINED
struct NSError
{
    std::string localizedDescription;
};
#endif

class ADBannerView;

class ADBannerViewDelegate
{
public:
    virtual ~ADBannerViewDelegate() = default;
    virtual void bannerViewDidLoadAd(ADBannerView&) {}
    virtual void bannerViewDidFailToReceiveAdWithError(ADBannerView&, const NSError&) {}
    virtual bool bannerViewActionShouldBegin(ADBannerView&, bool /*willLeaveApplication*/) { return true; }
    virtual void bannerViewActionDidFinish(ADBannerView&) {}
};

class ADBannerView : public UIView
{
public:
    explicit ADBannerView(ADAdType type = ADAdTypeBanner);
    ADAdType adType() const { return m_Type; }

    // A banner spans the width, 50 points high (32 when wider than high); a medium rectangle is
    // 300 x 250.
    CGSize sizeThatFits(CGSize size) const;
    CGPoint center() const;
    void setCenter(CGPoint center);

    ADBannerViewDelegate* delegate = nullptr; // not owned
    bool bannerLoaded() const { return m_Loaded; }
    bool actionInProgress() const { return m_Action; }

    // [SECTION] Device side: each reaches the delegate, when there is one.
    void DeliverLoad();
    void DeliverFailure(const std::string& description);
    // False when the delegate declined the action.
    bool BeginAction(bool willLeaveApplication);
    void FinishAction();

private:
    ADAdType m_Type;
    bool m_Loaded = false, m_Action = false;
};

class ADInterstitialAd;

class ADInterstitialAdDelegate
{
public:
    virtual ~ADInterstitialAdDelegate() = default;
    virtual void interstitialAdDidLoad(ADInterstitialAd&) {}
    virtual void interstitialAdDidUnload(ADInterstitialAd&) {}
    virtual void interstitialAdDidFailWithError(ADInterstitialAd&, const NSError&) {}
    virtual bool interstitialAdActionShouldBegin(ADInterstitialAd&, bool /*willLeaveApplication*/) { return true; }
    virtual void interstitialAdActionDidFinish(ADInterstitialAd&) {}
};

// Made with make_shared: a callback that releases its owner leaves the ad alive until it returns.
class ADInterstitialAd : public std::enable_shared_from_this<ADInterstitialAd>
{
public:
    ADInterstitialAd();
    ~ADInterstitialAd();
    ADInterstitialAd(const ADInterstitialAd&) = delete;
    ADInterstitialAd& operator=(const ADInterstitialAd&) = delete;

    ADInterstitialAdDelegate* delegate = nullptr; // not owned
    bool loaded() const { return m_Loaded; }
    // The controller it is shown from while presented, else null.
    UIViewController* presentingController() const { return m_Presenter; }

    // Covers the controller's view: its view disappears (will, then did). False when no ad is
    // loaded or one is already shown.
    bool presentFromViewController(UIViewController& controller);

    // [SECTION] Device side
    void DeliverLoad();
    void DeliverFailure(const std::string& description);
    void DeliverUnload();
    bool BeginAction(bool willLeaveApplication);
    // The viewer closes: the controller's view appears again (will, then did), then the delegate
    // hears the action finished. Nothing when not presented.
    void Dismiss();

    // Ads made so far (tests tell a replaced ad from a kept one).
    static int CreatedCount();
    static int LiveCount();

private:
    bool m_Loaded = false;
    UIViewController* m_Presenter = nullptr;
};
