#pragma once
// Views, windows and view controllers of the headless platform: bounds and frames in points, a
// content scale, a view hierarchy with layout and autoresizing, affine transforms, and the touch
// callbacks of a multi-touch view. Main thread only.
//
// Layout: changing a view's bounds resizes its autoresizing subviews at once and marks the view
// for layout; layoutIfNeeded (the application runs it on the key window after every event it
// delivers and every run-loop pass) calls layoutSubviews top-down on every marked view.

#include "Platform/UIKit/UIScreen.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct CGPoint
{
    float x = 0, y = 0;
};
struct CGSize
{
    float width = 0, height = 0;
};

// | a  b  0 |
// | c  d  0 |   a point (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty)
// | tx ty 1 |
struct CGAffineTransform
{
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};
extern const CGAffineTransform CGAffineTransformIdentity;
CGAffineTransform CGAffineTransformMakeRotation(float angle);
// t1 applied first, then t2.
CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2);
// A singular transform comes back unchanged.
CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t);

enum
{
    UIViewAutoresizingNone = 0,
    UIViewAutoresizingFlexibleWidth = 1 << 1,
    UIViewAutoresizingFlexibleHeight = 1 << 4,
};
enum : unsigned long long
{
    UIAccessibilityTraitAllowsDirectInteraction = 1ull << 17,
};

class UITouch;
class UIEvent;
class UIViewController;
typedef std::vector<std::shared_ptr<UITouch>> UITouchSet;

class UIView : public std::enable_shared_from_this<UIView>
{
public:
    explicit UIView(UIRect frame = UIRect{0, 0, 0, 0});
    virtual ~UIView();
    UIView(const UIView&) = delete;
    UIView& operator=(const UIView&) = delete;

    // Frame: origin in the superview, size = the bounds' size. Bounds origin is the view's own.
    UIRect frame() const { return UIRect{m_Origin.x, m_Origin.y, m_Bounds.width, m_Bounds.height}; }
    void setFrame(UIRect frame);
    UIRect bounds() const { return m_Bounds; }
    void setBounds(UIRect bounds);
    CGAffineTransform transform() const { return m_Transform; }
    void setTransform(const CGAffineTransform& transform) { m_Transform = transform; }
    virtual float contentScaleFactor() const { return m_Scale; }
    virtual void setContentScaleFactor(float scale) { m_Scale = scale; }

    // [SECTION] Hierarchy: a superview holds its subviews; a subview's superview link is weak.
    UIView* superview() const { return m_Superview; }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return m_Subviews; }
    // Moves the view here from any other superview; it goes on top.
    void addSubview(const std::shared_ptr<UIView>& view);
    void removeFromSuperview();
    void bringSubviewToFront(UIView* view);
    // The window of the hierarchy, or null.
    class UIWindow* window();

    // [SECTION] Layout
    virtual void layoutSubviews() {}
    void setNeedsLayout() { m_NeedsLayout = true; }
    bool needsLayout() const { return m_NeedsLayout; }
    void layoutIfNeeded();

    unsigned autoresizingMask = UIViewAutoresizingNone;
    bool autoresizesSubviews = true;
    bool hidden = false;
    bool userInteractionEnabled = true;
    bool multipleTouchEnabled = false;
    bool exclusiveTouch = false;
    bool isAccessibilityElement = false;
    unsigned long long accessibilityTraits = 0;
    // The trait collection's force-touch capability: 0 unknown, 1 unavailable, 2 available.
    int forceTouchCapability = 1;

    // [SECTION] Touches: the touches of one phase, and the event with every live touch.
    virtual void touchesBegan(const UITouchSet&, const UIEvent&) {}
    virtual void touchesMoved(const UITouchSet&, const UIEvent&) {}
    virtual void touchesEnded(const UITouchSet&, const UIEvent&) {}
    virtual void touchesCancelled(const UITouchSet&, const UIEvent&) {}

    // A point in window coordinates in this view's (transforms other than the window's ignored).
    CGPoint convertFromWindow(CGPoint point) const;
    // The deepest visible, interactive view at a point given in this view's coordinates, or null.
    UIView* hitTest(CGPoint point);

    // An image of the view's current content (a plain view of the same frame).
    std::shared_ptr<UIView> snapshotViewAfterScreenUpdates(bool afterUpdates);

    // The controller whose view this is (weak), set by UIViewController::setView.
    UIViewController* viewController = nullptr;

private:
    void ResizeSubviews(float dw, float dh);
    CGPoint m_Origin;
    UIRect m_Bounds;
    CGAffineTransform m_Transform;
    float m_Scale = 1.0f;
    UIView* m_Superview = nullptr;
    std::vector<std::shared_ptr<UIView>> m_Subviews;
    bool m_NeedsLayout = true;
};

class UIWindow : public UIView
{
public:
    explicit UIWindow(UIRect frame) : UIView(frame) {}
    ~UIWindow() override;

    UIViewController* rootViewController() const { return m_RootViewController.get(); }
    // Puts the controller's view into the window, sized to it (a view already in the window keeps
    // its place); the old controller's view leaves. Appearance calls: old will-disappear, new
    // will-appear, new did-appear, old did-disappear.
    void setRootViewController(const std::shared_ptr<UIViewController>& controller);
    void makeKeyAndVisible();
    bool isKeyWindow() const { return s_KeyWindow == this; }
    static UIWindow* keyWindow() { return s_KeyWindow; }

private:
    std::shared_ptr<UIViewController> m_RootViewController;
    static UIWindow* s_KeyWindow;
};

// What a size transition hands the controller: the rotation it makes and the blocks run alongside
// its animation and on its completion (run by UIApplication after viewWillTransitionToSize).
class UIViewControllerTransitionCoordinator
{
public:
    CGAffineTransform targetTransform() const { return m_Target; }
    void animateAlongsideTransition(std::function<void()> alongside, std::function<void()> completion);

    CGAffineTransform m_Target;
    std::vector<std::function<void()>> m_Alongside, m_Completion;
    void Finish();
};

enum
{
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeRight = 3,
    UIInterfaceOrientationLandscapeLeft = 4,
};

class UIViewController : public std::enable_shared_from_this<UIViewController>
{
public:
    UIViewController() {}
    virtual ~UIViewController();
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    // The view, a plain one made of the main screen's bounds on first use.
    std::shared_ptr<UIView> view();
    UIView* viewIfLoaded() const { return m_View.get(); }
    void setView(const std::shared_ptr<UIView>& view);

    // The interface orientation the controller is shown in (the application's, 1 until it turns).
    int interfaceOrientation() const { return s_InterfaceOrientation; }
    static void SetInterfaceOrientation(int orientation) { s_InterfaceOrientation = orientation; }

    virtual unsigned supportedInterfaceOrientations() { return 30; }
    virtual bool shouldAutorotate() { return true; }
    virtual bool prefersStatusBarHidden() { return false; }
    virtual int preferredStatusBarStyle() { return 0; }

    virtual void viewDidLayoutSubviews() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    virtual void willRotateToInterfaceOrientation(int, double) {}
    virtual void didRotateFromInterfaceOrientation(int) {}
    virtual void viewWillTransitionToSize(CGSize, UIViewControllerTransitionCoordinator*) {}

    UIViewController* presentedViewController = nullptr;
    UIViewController* presentingViewController = nullptr;
    bool wantsFullScreenLayout = false;
    // 0 the platform's choice, 5 full screen (the presentation styles' numbers).
    int modalPresentationStyle = 0;

    // Presents the controller over this one (nothing while this one presents another): its
    // appearance, then it is the presented controller until dismissed. The completion runs after.
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    // Dismisses the controller this one presents, or this one when it is presented itself.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);

    // viewWillAppear, then every appearance hook: every appearance goes through it.
    void CallViewWillAppear(bool animated);
    // Hooks run after every controller's viewWillAppear, in the order added; a name added again
    // is ignored (a hook is installed once). They stand in for the runtime's method exchange.
    static void AddAppearanceHook(const char* name, std::function<void(UIViewController&, bool)> hook);
    static void RemoveAppearanceHooksForTests();

    // Asks the platform to turn to the device's orientation when the root controller allows it.
    static void attemptRotationToDeviceOrientation();
    static int RotationAttemptsForTests();

private:
    std::shared_ptr<UIView> m_View;
    std::shared_ptr<UIViewController> m_Presented;
    static int s_InterfaceOrientation;
};

// An alert: a title (none when empty), a message and its buttons, presented modally.
class UIAlertController : public UIViewController
{
public:
    struct Action
    {
        std::string title;
        std::function<void()> handler; // may be empty
    };
    UIAlertController(std::string title, std::string message) : m_Title(std::move(title)), m_Message(std::move(message)) {}
    const std::string& title() const { return m_Title; }
    const std::string& message() const { return m_Message; }
    void addAction(Action action) { m_Actions.push_back(std::move(action)); }
    const std::vector<Action>& actions() const { return m_Actions; }
    // The button is tapped: the alert is dismissed, then its handler runs.
    void Tap(size_t index);

private:
    std::string m_Title, m_Message;
    std::vector<Action> m_Actions;
};

// [SECTION] Animations, transactions and the status bar
void UIViewSetAnimationsEnabled(bool enabled);
bool UIViewAreAnimationsEnabled();
void CATransactionBegin();
void CATransactionCommit();
int CATransactionDepth();
void UIApplicationSetStatusBarOrientation(int orientation);
int UIApplicationStatusBarOrientation();
// The device's idiom: 0 phone, 1 pad.
enum
{
    UIUserInterfaceIdiomPhone = 0,
    UIUserInterfaceIdiomPad = 1,
};
int UIDeviceUserInterfaceIdiom();
void SetUIDeviceUserInterfaceIdiom(int idiom);
// Orientation notifications of the device.
bool UIDeviceIsGeneratingOrientationNotifications();
void UIDeviceBeginGeneratingOrientationNotifications();
void UIDeviceEndGeneratingOrientationNotifications();

// The view-related platform state back to its start (tests; a new run).
void ResetUIViewStateForTests();
