#include "Classes/KorvoADBanner.h"

#include "Platform/UIKit/UIRunLoop.h"
#include "Platform/UIKit/UIScreen.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"

#include <cstdio>

namespace
{
enum
{
    kFlexibleWidthAndHeight = 18,
    kTouchesInEngineCoordinates = 1,
};

void WriteError(const char* format, const NSError& error)
{
    printf(format, error.localizedDescription.c_str());
    fflush(stdout);
}
}

// [SECTION] Banner
KorvoADBanner::KorvoADBanner(UIView* parent, int layout, ADAdType type) { initImpl(parent, layout, type); }

void KorvoADBanner::initImpl(UIView* parent, int layout, ADAdType type)
{
    const std::weak_ptr<int> alive = _alive;
    _listener.interfaceWillChangeOrientation = [this, alive](const NSNotification&) {
        if (!alive.expired() && _view)
            _view->hidden = true;
    };
    _listener.interfaceDidChangeOrientation = [this, alive](const NSNotification&) {
        if (alive.expired())
            return;
        if (_view && _showingBanner)
            _view->hidden = false;
        layoutBannerImpl();
    };
    KorvoRegisterViewControllerListener(&_listener);

    _view = std::make_shared<ADBannerView>(type);
    if (UIScreen* screen = UIScreen::mainScreen())
        _view->setContentScaleFactor(screen->scale);
    _view->setBounds(parent ? parent->bounds() : UIRect{0, 0, 0, 0});
    _view->autoresizingMask = kFlexibleWidthAndHeight;
    _view->delegate = this;
    _bannerLayout = layout;
    _showingBanner = false;
    if (parent)
        parent->addSubview(_view);
    layoutBannerImpl();
    KorvoSetViewTouchProcessing(_view, kTouchesInEngineCoordinates);
}

KorvoADBanner::~KorvoADBanner()
{
    KorvoUnregisterViewControllerListener(&_listener);
    KorvoDropViewTouchProcessing(_view.get());
    _view->delegate = nullptr;
    std::shared_ptr<ADBannerView> view = _view;
    UIRunLoop::Main().DispatchAsync([view] { view->removeFromSuperview(); });
    _view.reset();
}

void KorvoADBanner::layoutBanner(int layout)
{
    _bannerLayout = layout;
    layoutBannerImpl();
}

void KorvoADBanner::positionForUserLayout(CGPoint center)
{
    _userLayoutCenter = center;
    layoutBannerImpl();
}

void KorvoADBanner::showBanner(bool show)
{
    _view->hidden = false;
    _showingBanner = show;
    layoutBannerImpl();
}

float KorvoADBanner::layoutXImpl(UIView* parent) const
{
    const float W = parent ? parent->bounds().width : 0.0f;
    const float w = _view ? _view->bounds().width : 0.0f;
    const bool rectangle = _view && _view->adType() == ADAdTypeMediumRectangle;
    if (!rectangle)
        return W / 2;
    if (_bannerLayout == kADBannerLayoutManual)
        return _userLayoutCenter.x;
    switch ((_bannerLayout >> 2) & 3)
    {
    case 0: return w / 2;
    case 1: return W - w / 2;
    case 2: return W / 2;
    default: return _userLayoutCenter.x;
    }
}

float KorvoADBanner::layoutYImpl(UIView* parent) const
{
    const float H = parent ? parent->bounds().height : 0.0f;
    const float h = _view ? _view->bounds().height : 0.0f;
    if (!_showingBanner)
        return H + h;
    if (_bannerLayout == kADBannerLayoutManual)
        return _userLayoutCenter.y;
    const bool rectangle = _view && _view->adType() == ADAdTypeMediumRectangle;
    switch (_bannerLayout & (rectangle ? 3 : 1))
    {
    case 0: return h / 2;
    case 1: return H - h / 2;
    case 2: return H / 2;
    default: return _userLayoutCenter.y;
    }
}

void KorvoADBanner::layoutBannerImpl()
{
    if (!_view)
        return;
    UIView* parent = _view->superview();
    const float x = layoutXImpl(parent), y = layoutYImpl(parent);
    const UIRect parentBounds = parent ? parent->bounds() : UIRect{0, 0, 0, 0};
    const CGSize size = _view->sizeThatFits(CGSize{parentBounds.width, parentBounds.height});
    _view->setCenter(CGPoint{x, y});
    const UIRect old = _view->bounds();
    _view->setBounds(UIRect{old.x, old.y, size.width, size.height});
    _view->setCenter(CGPoint{x, y}); // the platform keeps the centre when the bounds change
    if (parent)
        parent->setNeedsLayout(), parent->layoutIfNeeded();
}

bool KorvoADBanner::bannerViewActionShouldBegin(ADBannerView&, bool willLeaveApplication)
{
    if (!willLeaveApplication)
        KorvoPause(1);
    return true;
}

void KorvoADBanner::bannerViewActionDidFinish(ADBannerView&)
{
    KorvoPause(0); // may release this controller: nothing of it is used after
    KorvoADBannerViewWasClicked();
}

void KorvoADBanner::bannerViewDidLoadAd(ADBannerView&) { KorvoADBannerViewWasLoaded(); }

void KorvoADBanner::bannerViewDidFailToReceiveAdWithError(ADBannerView&, const NSError& error)
{
    WriteError("ADBannerView error: %s\n", error);
    _showingBanner = false;
    KorvoADBannerViewFailedToLoad();
    layoutBannerImpl();
}

// [SECTION] Interstitial
KorvoInterstitialAd::KorvoInterstitialAd(std::shared_ptr<UIViewController> controller, bool autoReload)
    : _presentController(std::move(controller)), _autoReload(autoReload)
{
    const std::weak_ptr<int> alive = _alive;
    _listener.viewDidDisappear = [alive](const NSNotification&) {
        if (!alive.expired())
            KorvoPause(1);
    };
    _listener.viewWillAppear = [this, alive](const NSNotification&) {
        if (alive.expired())
            return;
        KorvoUnregisterViewControllerListener(&_listener);
        _listening = false;
        KorvoPause(0); // may release this controller: nothing of it is used after
    };
    _loadAD();
}

KorvoInterstitialAd::~KorvoInterstitialAd()
{
    KorvoUnregisterViewControllerListener(&_listener);
    _unloadAD();
}

void KorvoInterstitialAd::_loadAD()
{
    _unloadAD();
    _interstitial = std::make_shared<ADInterstitialAd>();
    _interstitial->delegate = this;
}

void KorvoInterstitialAd::_unloadAD()
{
    if (_interstitial)
        _interstitial->delegate = nullptr;
    _interstitial.reset();
}

void KorvoInterstitialAd::_handleReloadAD()
{
    _unloadAD();
    if (_autoReload)
        _loadAD();
}

void KorvoInterstitialAd::reloadAD()
{
    _unloadAD();
    _loadAD();
}

bool KorvoInterstitialAd::show()
{
    if (!_listening)
        KorvoRegisterViewControllerListener(&_listener);
    _listening = true;
    _didShowAd = true;
    return _interstitial && _presentController && _interstitial->presentFromViewController(*_presentController);
}

bool KorvoInterstitialAd::interstitialAdActionShouldBegin(ADInterstitialAd&, bool)
{
    KorvoADInterstitialADWasViewed();
    return true;
}

void KorvoInterstitialAd::interstitialAdDidFailWithError(ADInterstitialAd&, const NSError& error)
{
    WriteError("ADInterstitialAd error: %s\n", error);
    reloadAD();
}

void KorvoInterstitialAd::interstitialAdDidLoad(ADInterstitialAd&) { KorvoADInterstitialADWasLoaded(); }

void KorvoInterstitialAd::interstitialAdDidUnload(ADInterstitialAd&) { _handleReloadAD(); }

void KorvoInterstitialAd::interstitialAdActionDidFinish(ADInterstitialAd&)
{
    if (!_didShowAd)
        return;
    _didShowAd = false;
    Retain(); // the queued reload keeps the controller until it ran
    UIRunLoop::Main().DispatchAsync([this] {
        _handleReloadAD();
        Release();
    });
}

void KorvoAD_DestroyBanner(void* handle)
{
    if (handle)
        static_cast<KorvoADBanner*>(handle)->Release();
}

void KorvoAD_DestroyInterstitial(void* handle)
{
    if (handle)
        static_cast<KorvoInterstitialAd*>(handle)->Release();
}
