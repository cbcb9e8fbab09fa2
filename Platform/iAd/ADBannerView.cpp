#include "Platform/iAd/ADBannerView.h"

namespace
{
int s_InterstitialsCreated = 0, s_InterstitialsLive = 0;
}

ADBannerView::ADBannerView(ADAdType type) : m_Type(type) {}

CGSize ADBannerView::sizeThatFits(CGSize size) const
{
    if (m_Type == ADAdTypeMediumRectangle)
        return CGSize{300, 250};
    return CGSize{size.width, size.width > size.height ? 32.0f : 50.0f};
}

CGPoint ADBannerView::center() const
{
    const UIRect f = frame();
    return CGPoint{f.x + f.width / 2, f.y + f.height / 2};
}

void ADBannerView::setCenter(CGPoint c)
{
    const UIRect b = bounds();
    setFrame(UIRect{c.x - b.width / 2, c.y - b.height / 2, b.width, b.height});
}

void ADBannerView::DeliverLoad()
{
    m_Loaded = true;
    if (delegate)
        delegate->bannerViewDidLoadAd(*this);
}

void ADBannerView::DeliverFailure(const std::string& description)
{
    m_Loaded = false;
    if (delegate)
        delegate->bannerViewDidFailToReceiveAdWithError(*this, NSError{description});
}

bool ADBannerView::BeginAction(bool willLeaveApplication)
{
    m_Action = !delegate || delegate->bannerViewActionShouldBegin(*this, willLeaveApplication);
    return m_Action;
}

void ADBannerView::FinishAction()
{
    if (!m_Action)
        return;
    m_Action = false;
    if (delegate)
        delegate->bannerViewActionDidFinish(*this);
}

ADInterstitialAd::ADInterstitialAd()
{
    ++s_InterstitialsCreated;
    ++s_InterstitialsLive;
}
ADInterstitialAd::~ADInterstitialAd() { --s_InterstitialsLive; }

int ADInterstitialAd::CreatedCount() { return s_InterstitialsCreated; }
int ADInterstitialAd::LiveCount() { return s_InterstitialsLive; }

bool ADInterstitialAd::presentFromViewController(UIViewController& controller)
{
    if (!m_Loaded || m_Presenter)
        return false;
    m_Presenter = &controller;
    controller.presentedViewController = &controller;
    controller.viewWillDisappear(true);
    controller.viewDidDisappear(true);
    return true;
}

void ADInterstitialAd::DeliverLoad()
{
    const std::shared_ptr<ADInterstitialAd> self = weak_from_this().lock(); // the delegate may drop it
    m_Loaded = true;
    if (delegate)
        delegate->interstitialAdDidLoad(*this);
}

void ADInterstitialAd::DeliverFailure(const std::string& description)
{
    const std::shared_ptr<ADInterstitialAd> self = weak_from_this().lock(); // the delegate may drop it
    m_Loaded = false;
    if (delegate)
        delegate->interstitialAdDidFailWithError(*this, NSError{description});
}

void ADInterstitialAd::DeliverUnload()
{
    const std::shared_ptr<ADInterstitialAd> self = weak_from_this().lock(); // the delegate may drop it
    m_Loaded = false;
    if (delegate)
        delegate->interstitialAdDidUnload(*this);
}

bool ADInterstitialAd::BeginAction(bool willLeaveApplication)
{
    const std::shared_ptr<ADInterstitialAd> self = weak_from_this().lock(); // the delegate may drop it
    return !delegate || delegate->interstitialAdActionShouldBegin(*this, willLeaveApplication);
}

void ADInterstitialAd::Dismiss()
{
    UIViewController* controller = m_Presenter;
    if (!controller)
        return;
    const std::shared_ptr<ADInterstitialAd> self = weak_from_this().lock();
    m_Presenter = nullptr;
    m_Loaded = false; // an ad is used up once shown
    controller->presentedViewController = nullptr;
    controller->viewWillAppear(true);
    controller->viewDidAppear(true);
    if (delegate)
        delegate->interstitialAdActionDidFinish(*this);
}
