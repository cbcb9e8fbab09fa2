#include "Classes/UI/SplashScreen.h"

#include "Classes/Korvo/DisplayManager.h"
#include "Classes/KorvoTrampoline.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/UIKit/NSBundle.h"
#include "PlatformDependent/iPhonePlayer/DeviceSettings.h"

#include <algorithm>
#include <cstdio>

namespace
{
std::shared_ptr<SplashScreen> _splash;
std::shared_ptr<SplashScreenController> _controller;
bool _canRotateToPortrait, _canRotateToPortraitUpsideDown, _canRotateToLandscapeLeft, _canRotateToLandscapeRight;
bool _isOrientable, _usesLaunchscreen, _nonOrientableDefaultOrientation;
std::shared_ptr<ActivityIndicator> _activityIndicator;

bool IsPad() { return UIDeviceUserInterfaceIdiom() == UIUserInterfaceIdiomPad; }

bool Is(float w, float h, float side) { return w == side || h == side; }

int FixedOrientation() { return _nonOrientableDefaultOrientation ? 3 : 1; }

const char* OrientationSuffix(int orientation)
{
    const bool portrait = _canRotateToPortrait || _canRotateToPortraitUpsideDown;
    const bool landscape = _canRotateToLandscapeLeft || _canRotateToLandscapeRight;
    if (!_isOrientable)
        return "";
    if ((orientation == 1 || orientation == 2) && portrait)
        return "-Portrait";
    if ((orientation == 3 || orientation == 4) && landscape)
        return "-Landscape";
    return portrait ? "-Portrait" : "-Landscape";
}

// The splash controller's rotation methods.
void SplashWillRotate(UIViewController&, int toOrientation, double)
{
    if (_isOrientable && _splash)
        _splash->updateOrientation(ConvertToKorvoScreenOrientation(toOrientation));
}
void SplashDidRotate(UIViewController& controller, int)
{
    if (!_isOrientable && _splash)
        OrientView(&controller, _splash.get(), FixedOrientation());
}
void SplashViewWillTransition(UIViewController& controller, CGSize size, UIViewControllerTransitionCoordinator* coordinator)
{
    const CGAffineTransform target = coordinator ? coordinator->targetTransform() : CGAffineTransform{0, 0, 0, 0, 0, 0};
    if (_isOrientable && _splash)
        _splash->updateOrientation(OrientationAfterTransform(UIViewControllerOrientation(&controller), target));
    UIViewController* c = &controller;
    auto alongside = [c] {
        if (!_isOrientable && _splash)
            OrientView(c, _splash.get(), FixedOrientation());
    };
    if (coordinator)
        coordinator->animateAlongsideTransition(alongside, nullptr);
    controller.UIViewController::viewWillTransitionToSize(size, coordinator);
}
}

// [SECTION] Names
std::string LaunchImageCatalogName(bool iPad, float w, float h)
{
    if (iPad)
        return "LaunchImage~iPad";
    if (Is(w, h, 568))
        return "LaunchImage~568h";
    if (Is(w, h, 667))
        return "LaunchImage~667h";
    if (Is(w, h, 736))
        return "LaunchImage~736h";
    return "LaunchImage";
}

std::string LaunchImageFileName(const LaunchImageQuery& q)
{
    char name[128];
    if (q.iPad)
    {
        snprintf(name, sizeof(name), "LaunchImage%s%s%s~ipad", q.ios7 ? "-700" : "", q.orientationSuffix,
                 q.scale > 1.0f ? "@2x" : "");
        return name;
    }
    const float w = q.screenWidth, h = q.screenHeight;
    const bool is667 = Is(w, h, 667), is736 = Is(w, h, 736);
    const char* size = Is(w, h, 568) ? "-568h" : is667 ? "-667h" : is736 ? "-736h" : "";
    const char* v = is667 || is736 ? "-800" : q.ios7 ? "-700" : "";
    const char* scale = q.scale <= 1.0f ? "" : q.scale <= 2.0f || is667 ? "@2x" : "@3x";
    snprintf(name, sizeof(name), "LaunchImage%s%s%s%s", v, q.orientationSuffix, size, scale);
    return name;
}

bool UsesLaunchScreen(const char* storyboardName, bool iPad, bool ios8)
{
    if (!storyboardName || !ios8)
        return false;
    return std::string(storyboardName) == (iPad ? "LaunchScreen-iPad" : "LaunchScreen-iPhone");
}

// [SECTION] SplashScreen
SplashScreen* SplashScreen::Instance() { return _splash.get(); }

void SplashScreen::updateOrientation(int orientation)
{
    const char* suffix = OrientationSuffix(orientation);
    const bool pad = IsPad();
    const std::string storyboard = pad ? "LaunchScreen-iPad" : "LaunchScreen-iPhone";
    const std::string nib = NSBundleMain::pathForResource(storyboard, "nib");
    if (!nib.empty() && _usesLaunchscreen)
    {
        if (!m_XibView)
        {
            // The storyboard's first top-level view.
            m_XibView = std::make_shared<UIView>(UIRect{0, 0, bounds().width, bounds().height});
            m_XibPath = nib;
            addSubview(m_XibView);
        }
        return;
    }
    const UIScreen* screen = UIScreen::mainScreen();
    const float w = screen ? screen->bounds.width : 0, h = screen ? screen->bounds.height : 0;
    const float scale = screen ? screen->scale : 1.0f;
    std::string path;
    if (_ios70orNewer)
        path = NSBundleMain::catalogImagePath(LaunchImageCatalogName(pad, w, h));
    if (path.empty())
    {
        LaunchImageQuery query;
        query.iPad = pad;
        query.screenWidth = w;
        query.screenHeight = h;
        query.scale = scale;
        query.ios7 = _ios70orNewer;
        query.orientationSuffix = suffix;
        path = NSBundleMain::pathForResource(LaunchImageFileName(query), "png");
    }
    if (!m_ImageView)
    {
        m_ImageView = std::make_shared<ImageView>(UIRect{0, 0, bounds().width, bounds().height});
        addSubview(m_ImageView);
    }
    m_ImageView->imagePath = path; // a missing image leaves an empty image view
}

void SplashScreen::layoutSubviews()
{
    const UIRect b{0, 0, bounds().width, bounds().height};
    if (m_XibView)
        m_XibView->setFrame(b);
    else if (m_ImageView)
        m_ImageView->setFrame(b);
}

// [SECTION] SplashScreenController
SplashScreenController::SplashScreenController()
{
    AddViewControllerRotationHandling("SplashScreenController",
                                      ViewControllerRotationHandling{SplashWillRotate, SplashDidRotate,
                                                                     SplashViewWillTransition});
}

SplashScreenController* SplashScreenController::Instance() { return _controller.get(); }

unsigned SplashScreenController::supportedInterfaceOrientations()
{
    unsigned mask = 0;
    if (_canRotateToPortrait)
        mask |= 1u << 1;
    if (_canRotateToPortraitUpsideDown)
        mask |= 1u << 2;
    if (_canRotateToLandscapeLeft)
        mask |= 1u << 3;
    if (_canRotateToLandscapeRight)
        mask |= 1u << 4;
    return mask;
}

void SplashScreenController::create(UIWindow& window)
{
    const std::vector<std::string> supported = NSBundleMain::infoList("UISupportedInterfaceOrientations");
    auto has = [&](const char* key) { return std::find(supported.begin(), supported.end(), key) != supported.end(); };
    _canRotateToPortrait = has("UIInterfaceOrientationPortrait");
    _canRotateToPortraitUpsideDown = has("UIInterfaceOrientationPortraitUpsideDown");
    _canRotateToLandscapeLeft = has("UIInterfaceOrientationLandscapeRight");
    _canRotateToLandscapeRight = has("UIInterfaceOrientationLandscapeLeft");
    const bool pad = IsPad();
    const UIScreen* screen = UIScreen::mainScreen();
    const UIRect bounds = screen ? screen->bounds : UIRect{0, 0, 0, 0};

    _isOrientable = pad || Is(bounds.width, bounds.height, 736);
    _usesLaunchscreen = UsesLaunchScreen(iphone::GetLaunchScreenXib(), pad, _ios80orNewer);
    _nonOrientableDefaultOrientation = _usesLaunchscreen && !_canRotateToPortrait && !_canRotateToPortraitUpsideDown;

    _splash = std::make_shared<SplashScreen>(bounds);
    _splash->setContentScaleFactor(KorvoScreenScaleFactor(screen));
    if (_isOrientable)
    {
        _splash->autoresizingMask = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
        _splash->autoresizesSubviews = true;
    }
    else
    {
        if (_canRotateToPortrait || _canRotateToPortraitUpsideDown)
            _canRotateToLandscapeLeft = _canRotateToLandscapeRight = false;
        if (_canRotateToLandscapeLeft && _usesLaunchscreen)
            _canRotateToLandscapeRight = false;
    }

    setView(_splash);
    wantsFullScreenLayout = true;
    window.addSubview(_splash);
    window.setRootViewController(std::static_pointer_cast<UIViewController>(shared_from_this()));
    window.bringSubviewToFront(_splash.get());

    const int orientation = UIViewControllerOrientation(this);
    _splash->updateOrientation(orientation);
    OrientView(this, _splash.get(), _isOrientable ? orientation : FixedOrientation());
}

void ShowSplashScreen(UIWindow& window)
{
    _controller = std::make_shared<SplashScreenController>();
    _controller->create(window);
}

void HideSplashScreen()
{
    if (_splash)
    {
        _splash->removeFromSuperview();
        // FreeSubviews: the splash lets go of its image or storyboard view.
        _splash->m_ImageView.reset();
        _splash->m_XibView.reset();
        while (!_splash->subviews().empty())
            _splash->subviews().back()->removeFromSuperview();
    }
    _splash.reset();
    _controller.reset();
}

// [SECTION] Activity indicator
void ActivityIndicator::show(UIView* parent)
{
    _parent = parent;
    if (parent)
        parent->addSubview(shared_from_this());
    animating = true;
}

void ActivityIndicator::layoutSubviews()
{
    const float x = _parent ? _parent->bounds().width / 2 : 0, y = _parent ? _parent->bounds().height / 2 : 0;
    const UIRect f = frame();
    setFrame(UIRect{x - f.width / 2, y - f.height / 2, f.width, f.height});
}

void ShowActivityIndicator(UIView* parent, int style)
{
    if (_activityIndicator || style < 0)
        return;
    _activityIndicator = std::make_shared<ActivityIndicator>(style);
    const UIScreen* screen = UIScreen::mainScreen();
    _activityIndicator->setContentScaleFactor(screen ? screen->scale : 1.0f);
    _activityIndicator->show(parent);
}

void HideActivityIndicator()
{
    if (!_activityIndicator)
        return;
    _activityIndicator->animating = false;
    _activityIndicator->removeFromSuperview();
    _activityIndicator.reset();
}

ActivityIndicator* CurrentActivityIndicator() { return _activityIndicator.get(); }

void ResetSplashScreenStateForTests()
{
    HideActivityIndicator();
    HideSplashScreen();
    _canRotateToPortrait = _canRotateToPortraitUpsideDown = _canRotateToLandscapeLeft = _canRotateToLandscapeRight =
        false;
    _isOrientable = _usesLaunchscreen = _nonOrientableDefaultOrientation = false;
}
