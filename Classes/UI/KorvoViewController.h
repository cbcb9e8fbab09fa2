#pragma once
// The root view controllers of the engine view: one autorotating controller whose supported
// orientations are those the engine enables, and one fixed controller per orientation. The base
// class posts the view-controller notifications; the rotation handling installed on it tells the
// application controller about interface rotations.

#include "Platform/Foundation/NSNotificationCenter.h"
#include "Platform/UIKit/UIView.h"

#include <functional>

// Notification names; each constant's value is its name.
extern const char* const kKorvoViewDidLayoutSubviews;
extern const char* const kKorvoViewDidDisappear;
extern const char* const kKorvoViewWillDisappear;
extern const char* const kKorvoViewDidAppear;
extern const char* const kKorvoViewWillAppear;
extern const char* const kKorvoInterfaceWillChangeOrientation;
extern const char* const kKorvoInterfaceDidChangeOrientation;

// The rotation methods a controller class gets (null: the platform's own behaviour). willRotate and
// didRotate are followed by the platform's own handler; viewWillTransition calls it itself, when
// it should.
struct ViewControllerRotationHandling
{
    std::function<void(UIViewController&, int toOrientation, double duration)> willRotate;
    std::function<void(UIViewController&, int fromOrientation)> didRotate;
    std::function<void(UIViewController&, CGSize, UIViewControllerTransitionCoordinator*)> viewWillTransition;
};
// On iOS 8 and later with a transition handler: installs that one; otherwise the other two.
// Installing again replaces what was installed for the class.
void AddViewControllerRotationHandling(const char* className, const ViewControllerRotationHandling& handling);
// What is installed for the class (nothing: all null).
ViewControllerRotationHandling InstalledRotationHandling(const char* className);

class KorvoViewControllerBase : public UIViewController
{
public:
    KorvoViewControllerBase();
    // Classes that install rotation handling of their own name it here.
    virtual const char* rotationClassName() const { return "KorvoViewControllerBase"; }

    bool shouldAutorotate() override { return true; }
    // "UIStatusBarHidden" of the bundle information, true when absent; read once.
    bool prefersStatusBarHidden() override;
    // Light content (1) for "UIStatusBarStyleBlackOpaque" or "UIStatusBarStyleBlackTranslucent",
    // else 0; read once.
    int preferredStatusBarStyle() override;

    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void willRotateToInterfaceOrientation(int toOrientation, double duration) override;
    void didRotateFromInterfaceOrientation(int fromOrientation) override;
    void viewWillTransitionToSize(CGSize size, UIViewControllerTransitionCoordinator* coordinator) override;
};

// Used only while the engine autorotates; supports the orientations the engine enables.
class KorvoDefaultViewController : public KorvoViewControllerBase
{
public:
    unsigned supportedInterfaceOrientations() override;
};

// Supports exactly one orientation and tells the application controller about it on appearing.
template <int Orientation>
class KorvoFixedOrientationViewController : public KorvoViewControllerBase
{
public:
    unsigned supportedInterfaceOrientations() override { return 1u << Orientation; }
    void viewWillAppear(bool animated) override;
};
typedef KorvoFixedOrientationViewController<1> KorvoPortraitOnlyViewController;
typedef KorvoFixedOrientationViewController<2> KorvoPortraitUpsideDownOnlyViewController;
typedef KorvoFixedOrientationViewController<3> KorvoLandscapeRightOnlyViewController;
typedef KorvoFixedOrientationViewController<4> KorvoLandscapeLeftOnlyViewController;

// A listener answers to the notifications whose handler it sets.
struct KorvoViewControllerListener
{
    NSNotificationCenter::Handler viewDidLayoutSubviews, viewDidDisappear, viewWillDisappear, viewDidAppear,
        viewWillAppear, interfaceWillChangeOrientation, interfaceDidChangeOrientation;
};
void KorvoRegisterViewControllerListener(const KorvoViewControllerListener* listener);
void KorvoUnregisterViewControllerListener(const KorvoViewControllerListener* listener);
// Asks the platform to re-evaluate the interface orientation.
void KorvoNotifyAutoOrientationChange();

// The on-screen keyboard's side of a reorientation (hides its interface before, shows it after);
// nothing happens until the keyboard installs its hooks.
void KeyboardStartReorientation();
void KeyboardFinishReorientation();
void SetKeyboardReorientationHooks(void (*start)(), void (*finish)());

// The rotation handling of this controller family and the cached bundle answers back to the start.
void ResetViewControllerStateForTests();
