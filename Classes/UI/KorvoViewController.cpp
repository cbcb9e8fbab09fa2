#include "Classes/UI/KorvoViewController.h"

#include "Classes/KorvoAppController.h"
#include "Classes/KorvoTrampoline.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/UIKit/NSBundle.h"
#include "Platform/UIKit/SystemLog.h"
#include "PlatformDependent/iPhonePlayer/KorvoEntryPoints.h"

#include <map>
#include <string>

const char* const kKorvoViewDidLayoutSubviews = "kKorvoViewDidLayoutSubviews";
const char* const kKorvoViewDidDisappear = "kKorvoViewDidDisappear";
const char* const kKorvoViewWillDisappear = "kKorvoViewWillDisappear";
const char* const kKorvoViewDidAppear = "kKorvoViewDidAppear";
const char* const kKorvoViewWillAppear = "kKorvoViewWillAppear";
const char* const kKorvoInterfaceWillChangeOrientation = "kKorvoInterfaceWillChangeOrientation";
const char* const kKorvoInterfaceDidChangeOrientation = "kKorvoInterfaceDidChangeOrientation";

namespace
{
std::map<std::string, ViewControllerRotationHandling>& Installed()
{
    static std::map<std::string, ViewControllerRotationHandling> s_Installed;
    return s_Installed;
}
int s_StatusBarHidden = -1, s_StatusBarStyle = -1;
void (*s_KeyboardStart)() = nullptr;
void (*s_KeyboardFinish)() = nullptr;

KorvoAppController* App() { return KorvoAppController::Get(); }

// The three default implementations of this controller family.
void DefaultWillRotate(UIViewController&, int toOrientation, double)
{
    UIViewSetAnimationsEnabled(KorvoUseAnimatedAutorotation());
    if (KorvoAppController* app = App())
        app->interfaceWillChangeOrientationTo(toOrientation);
    KeyboardStartReorientation();
    AppController_SendKorvoViewControllerNotification(kKorvoInterfaceWillChangeOrientation);
}

void DefaultDidRotate(UIViewController& controller, int fromOrientation)
{
    if (UIView* view = controller.viewIfLoaded())
        view->layoutSubviews();
    if (KorvoAppController* app = App())
        app->interfaceDidChangeOrientationFrom(fromOrientation);
    KeyboardFinishReorientation();
    UIViewSetAnimationsEnabled(true);
    AppController_SendKorvoViewControllerNotification(kKorvoInterfaceDidChangeOrientation);
}

void DefaultViewWillTransition(UIViewController& controller, CGSize size, UIViewControllerTransitionCoordinator* coordinator)
{
    const int current = UIViewControllerOrientation(&controller);
    const int next = OrientationAfterTransform(current, coordinator ? coordinator->targetTransform()
                                                                    : CGAffineTransform{0, 0, 0, 0, 0, 0});
    if (!(controller.supportedInterfaceOrientations() & (1u << next)))
        return; // not ours to turn to: the platform's own handler is not called either
    UIViewSetAnimationsEnabled(KorvoUseAnimatedAutorotation());
    KeyboardStartReorientation();
    if (KorvoAppController* app = App())
        app->interfaceWillChangeOrientationTo(next);
    UIViewController* target = &controller;
    auto completion = [target, current] {
        if (UIView* view = target->viewIfLoaded())
            view->layoutSubviews();
        if (KorvoAppController* app = App())
            app->interfaceDidChangeOrientationFrom(current);
        KeyboardFinishReorientation();
        UIViewSetAnimationsEnabled(true);
    };
    if (coordinator)
        coordinator->animateAlongsideTransition(nullptr, completion);
    else
        completion(); // nothing will finish the turn: finish it now, so animations come back on
    controller.UIViewController::viewWillTransitionToSize(size, coordinator);
}
}

void AddViewControllerRotationHandling(const char* className, const ViewControllerRotationHandling& handling)
{
    ViewControllerRotationHandling& slot = Installed()[className ? className : ""];
    if (_ios80orNewer && handling.viewWillTransition)
        slot.viewWillTransition = handling.viewWillTransition;
    else
    {
        slot.willRotate = handling.willRotate;
        slot.didRotate = handling.didRotate;
    }
}

ViewControllerRotationHandling InstalledRotationHandling(const char* className)
{
    auto it = Installed().find(className ? className : "");
    return it == Installed().end() ? ViewControllerRotationHandling() : it->second;
}

// [SECTION] KorvoViewControllerBase
KorvoViewControllerBase::KorvoViewControllerBase()
{
    AddViewControllerRotationHandling("KorvoViewControllerBase",
                                      ViewControllerRotationHandling{DefaultWillRotate, DefaultDidRotate,
                                                                     DefaultViewWillTransition});
}

bool KorvoViewControllerBase::prefersStatusBarHidden()
{
    if (s_StatusBarHidden < 0)
        s_StatusBarHidden = NSBundleMain::infoBool("UIStatusBarHidden", true) ? 1 : 0;
    return s_StatusBarHidden == 1;
}

int KorvoViewControllerBase::preferredStatusBarStyle()
{
    if (s_StatusBarStyle < 0)
    {
        const std::string style = NSBundleMain::infoString("UIStatusBarStyle");
        s_StatusBarStyle = style == "UIStatusBarStyleBlackOpaque" || style == "UIStatusBarStyleBlackTranslucent" ? 1 : 0;
    }
    return s_StatusBarStyle;
}

void KorvoViewControllerBase::viewDidLayoutSubviews()
{
    UIViewController::viewDidLayoutSubviews();
    AppController_SendKorvoViewControllerNotification(kKorvoViewDidLayoutSubviews);
}
void KorvoViewControllerBase::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    AppController_SendKorvoViewControllerNotification(kKorvoViewWillAppear);
}
void KorvoViewControllerBase::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    AppController_SendKorvoViewControllerNotification(kKorvoViewDidAppear);
}
void KorvoViewControllerBase::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    AppController_SendKorvoViewControllerNotification(kKorvoViewWillDisappear);
}
void KorvoViewControllerBase::viewDidDisappear(bool animated)
{
    UIViewController::viewDidDisappear(animated);
    AppController_SendKorvoViewControllerNotification(kKorvoViewDidDisappear);
}

void KorvoViewControllerBase::willRotateToInterfaceOrientation(int toOrientation, double duration)
{
    const ViewControllerRotationHandling h = InstalledRotationHandling(rotationClassName());
    if (h.willRotate)
        h.willRotate(*this, toOrientation, duration);
    UIViewController::willRotateToInterfaceOrientation(toOrientation, duration);
}

void KorvoViewControllerBase::didRotateFromInterfaceOrientation(int fromOrientation)
{
    const ViewControllerRotationHandling h = InstalledRotationHandling(rotationClassName());
    if (h.didRotate)
        h.didRotate(*this, fromOrientation);
    UIViewController::didRotateFromInterfaceOrientation(fromOrientation);
}

void KorvoViewControllerBase::viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator* coordinator)
{
    const ViewControllerRotationHandling h = InstalledRotationHandling(rotationClassName());
    if (h.viewWillTransition)
        h.viewWillTransition(*this, size, coordinator); // it calls the platform's own handler when it should
    else
        UIViewController::viewWillTransitionToSize(size, coordinator);
}

// [SECTION] Controllers
unsigned KorvoDefaultViewController::supportedInterfaceOrientations()
{
    PlatformAssert(KorvoShouldAutorotate(), "KorvoDefaultViewController should be used only if korvo is set to autorotate");
    unsigned mask = 0;
    for (int o = 1; o <= 4; ++o)
        if (KorvoIsOrientationEnabled(o))
            mask |= 1u << o;
    return mask;
}

template <int Orientation>
void KorvoFixedOrientationViewController<Orientation>::viewWillAppear(bool animated)
{
    if (KorvoAppController* app = App())
        app->updateAppOrientation(Orientation);
    KorvoViewControllerBase::viewWillAppear(animated);
}
template class KorvoFixedOrientationViewController<1>;
template class KorvoFixedOrientationViewController<2>;
template class KorvoFixedOrientationViewController<3>;
template class KorvoFixedOrientationViewController<4>;

// [SECTION] Listeners
namespace
{
struct ListenerSlot
{
    const char* name;
    NSNotificationCenter::Handler KorvoViewControllerListener::*handler;
};
const ListenerSlot kListenerSlots[] = {
    {kKorvoViewDidLayoutSubviews, &KorvoViewControllerListener::viewDidLayoutSubviews},
    {kKorvoViewDidDisappear, &KorvoViewControllerListener::viewDidDisappear},
    {kKorvoViewWillDisappear, &KorvoViewControllerListener::viewWillDisappear},
    {kKorvoViewDidAppear, &KorvoViewControllerListener::viewDidAppear},
    {kKorvoViewWillAppear, &KorvoViewControllerListener::viewWillAppear},
    {kKorvoInterfaceWillChangeOrientation, &KorvoViewControllerListener::interfaceWillChangeOrientation},
    {kKorvoInterfaceDidChangeOrientation, &KorvoViewControllerListener::interfaceDidChangeOrientation},
};
}

void KorvoRegisterViewControllerListener(const KorvoViewControllerListener* listener)
{
    if (!listener)
        return;
    for (const ListenerSlot& slot : kListenerSlots)
        if (listener->*slot.handler)
            NSNotificationCenter::defaultCenter().addObserver(listener, listener->*slot.handler, slot.name);
}

void KorvoUnregisterViewControllerListener(const KorvoViewControllerListener* listener)
{
    // A listener registers for these notifications only: it leaves all of them at once.
    NSNotificationCenter::defaultCenter().removeObserver(listener);
}

void KeyboardStartReorientation()
{
    if (s_KeyboardStart)
        s_KeyboardStart();
}
void KeyboardFinishReorientation()
{
    if (s_KeyboardFinish)
        s_KeyboardFinish();
}
void SetKeyboardReorientationHooks(void (*start)(), void (*finish)())
{
    s_KeyboardStart = start;
    s_KeyboardFinish = finish;
}

void KorvoNotifyAutoOrientationChange() { UIViewController::attemptRotationToDeviceOrientation(); }

void ResetViewControllerStateForTests()
{
    Installed().clear();
    s_KeyboardStart = s_KeyboardFinish = nullptr;
    s_StatusBarHidden = s_StatusBarStyle = -1;
}
