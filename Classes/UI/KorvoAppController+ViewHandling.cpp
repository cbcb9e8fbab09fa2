// The view handling of the application controller: the window's content at launch, the game's
// view once the engine is ready, the choice of root view controller and the orientation changes.

#include "Classes/KorvoAppController.h"
#include "Classes/Korvo/DisplayManager.h"
#include "Classes/KorvoTrampoline.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"

#include <cstdlib>

std::shared_ptr<KorvoView> KorvoAppController::createKorvoView() { return KorvoView::initFromMainScreen(); }

std::shared_ptr<UIViewController> KorvoAppController::createAutorotatingKorvoViewController()
{
    return std::make_shared<KorvoDefaultViewController>();
}

std::shared_ptr<UIViewController> KorvoAppController::createKorvoViewControllerForOrientation(int orientation)
{
    switch (orientation)
    {
    case 1: return std::make_shared<KorvoPortraitOnlyViewController>();
    case 2: return std::make_shared<KorvoPortraitUpsideDownOnlyViewController>();
    case 3: return std::make_shared<KorvoLandscapeRightOnlyViewController>();
    case 4: return std::make_shared<KorvoLandscapeLeftOnlyViewController>();
    }
    PlatformAssertionFailure("bad UIInterfaceOrientation provided");
}

std::shared_ptr<UIViewController> KorvoAppController::createRootViewControllerForOrientation(int orientation)
{
    PlatformAssert(orientation >= 1 && orientation <= 4, "Bad UIInterfaceOrientation provided");
    if (!_viewControllerForOrientation[orientation])
        _viewControllerForOrientation[orientation] = createKorvoViewControllerForOrientation(orientation);
    return _viewControllerForOrientation[orientation];
}

std::shared_ptr<UIViewController> KorvoAppController::createRootViewController()
{
    std::shared_ptr<UIViewController> controller;
    if (KorvoShouldAutorotate())
    {
        if (!_viewControllerForOrientation[0])
            _viewControllerForOrientation[0] = createAutorotatingKorvoViewController();
        controller = _viewControllerForOrientation[0];
    }
    else
        controller = createRootViewControllerForOrientation(ConvertToIosScreenOrientation(KorvoRequestedScreenOrientation()));
    if (_curOrientation == 0)
        updateAppOrientation(ConvertToIosScreenOrientation(UIViewControllerOrientation(controller.get())));
    return controller;
}

UIViewController* KorvoAppController::topMostController()
{
    UIViewController* top = _window ? _window->rootViewController() : nullptr;
    while (top && top->presentedViewController)
        top = top->presentedViewController;
    return top;
}

void KorvoAppController::willStartWithViewController(const std::shared_ptr<UIViewController>& controller)
{
    _korvoView->setContentScaleFactor(KorvoScreenScaleFactor(UIScreen::mainScreen()));
    _korvoView->autoresizingMask = UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight;
    _rootView = _korvoView;
    controller->setView(_rootView);
    controller->wantsFullScreenLayout = true;
}

void KorvoAppController::willTransitionToViewController(const std::shared_ptr<UIViewController>& to,
                                                        UIViewController* from)
{
    if (from)
        from->setView(nullptr);
    to->setView(_rootView);
}

void KorvoAppController::transitionToViewController(const std::shared_ptr<UIViewController>& controller)
{
    willTransitionToViewController(controller, _rootController.get());
    _rootController = controller;
    if (_window)
        _window->setRootViewController(controller);
    if (_rootView)
        _rootView->layoutSubviews();
}

void KorvoAppController::updateAppOrientation(int orientation)
{
    _curOrientation = orientation;
    if (_korvoView)
    {
        _korvoView->willRotateToOrientation(orientation, 0);
        _korvoView->didRotate();
    }
}

void KorvoAppController::interfaceWillChangeOrientationTo(int orientation)
{
    const int previous = _curOrientation;
    _curOrientation = orientation;
    if (_korvoView)
        _korvoView->willRotateToOrientation(orientation, previous);
}

void KorvoAppController::interfaceDidChangeOrientationFrom(int)
{
    if (_korvoView)
        _korvoView->didRotate();
}

std::shared_ptr<UIView> KorvoAppController::createSnapshotView()
{
    if (!_ios80orNewer || !_rootView)
        return nullptr;
    return _rootView->snapshotViewAfterScreenUpdates(true);
}

void KorvoAppController::createUI()
{
    PlatformAssert(_korvoView != nullptr, "_korvoView should be inited at this point");
    PlatformAssert(_window != nullptr, "_window should be inited at this point");
    _rootController = createRootViewController();
    willStartWithViewController(_rootController);
    PlatformAssert(_rootView != nullptr, "_rootView  should be inited at this point");
    PlatformAssert(_rootController != nullptr, "_rootController should be inited at this point");
    _window->makeKeyAndVisible();
    UIViewSetAnimationsEnabled(false);

    ShowSplashScreen(*_window);
    const int style = NSBundleMain::hasInfo("Korvo_LoadingActivityIndicatorStyle")
                          ? atoi(NSBundleMain::infoString("Korvo_LoadingActivityIndicatorStyle").c_str())
                          : -1;
    ShowActivityIndicator(SplashScreen::Instance(), style);
}

void KorvoAppController::showGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    if (_korvoView)
        _korvoView->recreateGLESSurface();
    if (_window && _rootView)
    {
        _window->addSubview(_rootView);
        _window->setRootViewController(_rootController);
        _window->bringSubviewToFront(_rootView.get());
    }
    _korvoAppReady = true;
    _skipPresent = true;
    if (!KorvoIsPaused())
        KorvoRepaint();
    _skipPresent = false;
    if (PlatformExitRequested())
        return;
    repaint();
    UIViewSetAnimationsEnabled(true);
}

void KorvoAppController::checkOrientationRequest()
{
    if (!KorvoShouldAutorotate())
        orientKorvo(ConvertToIosScreenOrientation(KorvoRequestedScreenOrientation()));
    else if (!_viewControllerForOrientation[0] || _rootController != _viewControllerForOrientation[0])
    {
        transitionToViewController(createRootViewController());
        UIViewController::attemptRotationToDeviceOrientation();
    }
}

void KorvoAppController::recreateMainSurfaceIfNeeded()
{
    if (_korvoView)
        _korvoView->recreateGLESSurfaceIfNeeded();
}

void KorvoAppController::orientInterface(int orientation)
{
    const bool autorotating = _viewControllerForOrientation[0] && _rootController == _viewControllerForOrientation[0];
    if (orientation == _curOrientation && !autorotating)
        return;
    if (_korvoAppReady)
        KorvoFinishRendering();
    KeyboardStartReorientation();
    CATransactionBegin();
    const int old = _curOrientation;
    interfaceWillChangeOrientationTo(orientation);
    transitionToViewController(createRootViewControllerForOrientation(orientation));
    interfaceDidChangeOrientationFrom(old);
    UIApplicationSetStatusBarOrientation(orientation);
    UIViewController::SetInterfaceOrientation(orientation);
    CATransactionCommit();
    KeyboardFinishReorientation();
}
