#include "Platform/UIKit/UIView.h"

#include <algorithm>
#include <cmath>

const CGAffineTransform CGAffineTransformIdentity = CGAffineTransform();

CGAffineTransform CGAffineTransformMakeRotation(float angle)
{
    CGAffineTransform t;
    t.a = std::cos(angle);
    t.b = std::sin(angle);
    t.c = -t.b;
    t.d = t.a;
    return t;
}

CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1, const CGAffineTransform& t2)
{
    CGAffineTransform r;
    r.a = t1.a * t2.a + t1.b * t2.c;
    r.b = t1.a * t2.b + t1.b * t2.d;
    r.c = t1.c * t2.a + t1.d * t2.c;
    r.d = t1.c * t2.b + t1.d * t2.d;
    r.tx = t1.tx * t2.a + t1.ty * t2.c + t2.tx;
    r.ty = t1.tx * t2.b + t1.ty * t2.d + t2.ty;
    return r;
}

CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t)
{
    const float det = t.a * t.d - t.b * t.c;
    if (det == 0.0f)
        return t;
    CGAffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    r.tx = (t.c * t.ty - t.d * t.tx) / det;
    r.ty = (t.b * t.tx - t.a * t.ty) / det;
    return r;
}

// [SECTION] UIView
UIView::UIView(UIRect frame) : m_Origin{frame.x, frame.y}, m_Bounds{0, 0, frame.width, frame.height} {}

UIView::~UIView()
{
    for (auto& subview : m_Subviews)
        subview->m_Superview = nullptr;
}

void UIView::setFrame(UIRect frame)
{
    m_Origin = CGPoint{frame.x, frame.y};
    setBounds(UIRect{m_Bounds.x, m_Bounds.y, frame.width, frame.height});
}

void UIView::setBounds(UIRect bounds)
{
    const float dw = bounds.width - m_Bounds.width, dh = bounds.height - m_Bounds.height;
    m_Bounds = bounds;
    if (dw != 0 || dh != 0)
    {
        m_NeedsLayout = true;
        if (m_Superview)
            m_Superview->m_NeedsLayout = true;
        if (autoresizesSubviews)
            ResizeSubviews(dw, dh);
    }
}

void UIView::ResizeSubviews(float dw, float dh)
{
    for (auto& subview : m_Subviews)
    {
        UIRect frame = subview->frame();
        const bool flexW = subview->autoresizingMask & UIViewAutoresizingFlexibleWidth;
        const bool flexH = subview->autoresizingMask & UIViewAutoresizingFlexibleHeight;
        if (!flexW && !flexH)
            continue;
        if (flexW)
            frame.width = std::max(0.0f, frame.width + dw);
        if (flexH)
            frame.height = std::max(0.0f, frame.height + dh);
        subview->setFrame(frame);
    }
}

void UIView::addSubview(const std::shared_ptr<UIView>& view)
{
    if (!view || view.get() == this)
        return;
    std::shared_ptr<UIView> keep = view;
    keep->removeFromSuperview();
    keep->m_Superview = this;
    m_Subviews.push_back(keep);
    m_NeedsLayout = true;
}

void UIView::removeFromSuperview()
{
    UIView* parent = m_Superview;
    if (!parent)
        return;
    m_Superview = nullptr;
    auto& list = parent->m_Subviews;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == this)
        {
            std::shared_ptr<UIView> keep = *it; // this view may be destroyed when the erase drops it
            list.erase(it);
            return;
        }
}

void UIView::bringSubviewToFront(UIView* view)
{
    auto it = std::find_if(m_Subviews.begin(), m_Subviews.end(), [view](auto& v) { return v.get() == view; });
    if (it == m_Subviews.end())
        return;
    std::shared_ptr<UIView> keep = *it;
    m_Subviews.erase(it);
    m_Subviews.push_back(keep);
}

UIWindow* UIView::window()
{
    UIView* top = this;
    while (top->m_Superview)
        top = top->m_Superview;
    return dynamic_cast<UIWindow*>(top);
}

void UIView::layoutIfNeeded()
{
    if (m_NeedsLayout)
    {
        m_NeedsLayout = false;
        std::shared_ptr<UIView> keep = shared_from_this();
        layoutSubviews();
        if (viewController)
            viewController->viewDidLayoutSubviews();
    }
    // A copy: layout may add or remove subviews.
    std::vector<std::shared_ptr<UIView>> subviews = m_Subviews;
    for (auto& subview : subviews)
        subview->layoutIfNeeded();
}

CGPoint UIView::convertFromWindow(CGPoint point) const
{
    for (const UIView* v = this; v && v->m_Superview; v = v->m_Superview)
    {
        point.x -= v->m_Origin.x - v->m_Bounds.x;
        point.y -= v->m_Origin.y - v->m_Bounds.y;
    }
    return point;
}

UIView* UIView::hitTest(CGPoint point)
{
    if (hidden || !userInteractionEnabled)
        return nullptr;
    if (point.x < m_Bounds.x || point.y < m_Bounds.y || point.x >= m_Bounds.x + m_Bounds.width ||
        point.y >= m_Bounds.y + m_Bounds.height)
        return nullptr;
    for (auto it = m_Subviews.rbegin(); it != m_Subviews.rend(); ++it)
    {
        UIView& sub = **it;
        CGPoint local{point.x - sub.m_Origin.x + sub.m_Bounds.x, point.y - sub.m_Origin.y + sub.m_Bounds.y};
        if (UIView* hit = sub.hitTest(local))
            return hit;
    }
    return this;
}

std::shared_ptr<UIView> UIView::snapshotViewAfterScreenUpdates(bool)
{
    return std::make_shared<UIView>(frame());
}

// [SECTION] UIWindow
UIWindow* UIWindow::s_KeyWindow = nullptr;

UIWindow::~UIWindow()
{
    if (s_KeyWindow == this)
        s_KeyWindow = nullptr;
}

void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& controller)
{
    if (m_RootViewController == controller)
        return;
    std::shared_ptr<UIViewController> old = m_RootViewController;
    if (old)
        old->viewWillDisappear(false);
    if (old && old->viewIfLoaded() && old->viewIfLoaded()->superview() == this &&
        (!controller || controller->viewIfLoaded() != old->viewIfLoaded()))
        old->viewIfLoaded()->removeFromSuperview();
    m_RootViewController = controller;
    if (controller)
    {
        // A root controller that does not support the interface's orientation turns the interface
        // to the first one it supports (the window's bounds follow a quarter turn).
        const unsigned mask = controller->supportedInterfaceOrientations();
        const int current = controller->interfaceOrientation();
        if (mask && !(mask & (1u << current)))
            for (int o = 1; o <= 4; ++o)
                if (mask & (1u << o))
                {
                    if ((current <= 2) != (o <= 2))
                        setBounds(UIRect{0, 0, bounds().height, bounds().width});
                    UIViewController::SetInterfaceOrientation(o);
                    UIApplicationSetStatusBarOrientation(o);
                    break;
                }
        controller->CallViewWillAppear(false);
        std::shared_ptr<UIView> view = controller->view();
        if (view->superview() != this)
            addSubview(view);
        view->setFrame(UIRect{0, 0, bounds().width, bounds().height});
        controller->viewDidAppear(false);
    }
    if (old)
        old->viewDidDisappear(false);
}

void UIWindow::makeKeyAndVisible()
{
    s_KeyWindow = this;
    hidden = false;
}

// [SECTION] UIViewController
int UIViewController::s_InterfaceOrientation = UIInterfaceOrientationPortrait;

namespace
{
int s_RotationAttempts = 0;
bool s_AnimationsEnabled = true;
int s_TransactionDepth = 0;
int s_StatusBarOrientation = UIInterfaceOrientationPortrait;
int s_Idiom = UIUserInterfaceIdiomPhone;
bool s_GeneratingOrientation = false;
}

namespace
{
struct AppearanceHook
{
    std::string name;
    std::function<void(UIViewController&, bool)> hook;
};
std::vector<AppearanceHook>& AppearanceHooks()
{
    static std::vector<AppearanceHook> s_Hooks;
    return s_Hooks;
}
}

void UIViewController::AddAppearanceHook(const char* name, std::function<void(UIViewController&, bool)> hook)
{
    const std::string key = name ? name : "";
    for (const AppearanceHook& each : AppearanceHooks())
        if (each.name == key)
            return;
    AppearanceHooks().push_back(AppearanceHook{key, std::move(hook)});
}

void UIViewController::RemoveAppearanceHooksForTests() { AppearanceHooks().clear(); }

void UIViewController::CallViewWillAppear(bool animated)
{
    viewWillAppear(animated);
    const std::vector<AppearanceHook> hooks = AppearanceHooks(); // a hook may add one
    for (const AppearanceHook& each : hooks)
        if (each.hook)
            each.hook(*this, animated);
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                                             std::function<void()> completion)
{
    if (!controller || m_Presented || controller.get() == this || controller->presentingViewController)
        return;
    m_Presented = controller;
    presentedViewController = controller.get();
    controller->presentingViewController = this;
    viewWillDisappear(animated);
    controller->CallViewWillAppear(animated);
    controller->viewDidAppear(animated);
    viewDidDisappear(animated);
    if (completion)
        completion();
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    if (!m_Presented)
    {
        if (presentingViewController)
            presentingViewController->dismissViewControllerAnimated(animated, std::move(completion));
        return;
    }
    const std::shared_ptr<UIViewController> presented = m_Presented; // alive through its callbacks
    if (presented->m_Presented)
        presented->dismissViewControllerAnimated(animated);
    presented->viewWillDisappear(animated);
    CallViewWillAppear(animated);
    m_Presented.reset();
    presentedViewController = nullptr;
    presented->presentingViewController = nullptr;
    presented->viewDidDisappear(animated);
    viewDidAppear(animated);
    if (completion)
        completion();
}

void UIAlertController::Tap(size_t index)
{
    if (index >= m_Actions.size())
        return;
    const std::function<void()> handler = m_Actions[index].handler;
    const std::shared_ptr<UIViewController> self = shared_from_this();
    dismissViewControllerAnimated(false);
    if (handler)
        handler();
}

UIViewController::~UIViewController()
{
    if (m_Presented)
        m_Presented->presentingViewController = nullptr;
    if (m_View && m_View->viewController == this)
        m_View->viewController = nullptr;
}

std::shared_ptr<UIView> UIViewController::view()
{
    if (!m_View)
    {
        const UIScreen* screen = UIScreen::mainScreen();
        setView(std::make_shared<UIView>(screen ? screen->bounds : UIRect{0, 0, 0, 0}));
    }
    return m_View;
}

void UIViewController::setView(const std::shared_ptr<UIView>& view)
{
    if (m_View && m_View->viewController == this)
        m_View->viewController = nullptr;
    m_View = view;
    if (m_View)
        m_View->viewController = this;
}

void UIViewController::attemptRotationToDeviceOrientation() { ++s_RotationAttempts; }
int UIViewController::RotationAttemptsForTests() { return s_RotationAttempts; }

void UIViewControllerTransitionCoordinator::animateAlongsideTransition(std::function<void()> alongside,
                                                                       std::function<void()> completion)
{
    if (alongside)
        m_Alongside.push_back(std::move(alongside));
    if (completion)
        m_Completion.push_back(std::move(completion));
}

void UIViewControllerTransitionCoordinator::Finish()
{
    for (auto& block : m_Alongside)
        block();
    for (auto& block : m_Completion)
        block();
    m_Alongside.clear();
    m_Completion.clear();
}

// [SECTION] Animations, transactions and the status bar
void UIViewSetAnimationsEnabled(bool enabled) { s_AnimationsEnabled = enabled; }
bool UIViewAreAnimationsEnabled() { return s_AnimationsEnabled; }
void CATransactionBegin() { ++s_TransactionDepth; }
void CATransactionCommit()
{
    if (s_TransactionDepth > 0)
        --s_TransactionDepth;
}
int CATransactionDepth() { return s_TransactionDepth; }
void UIApplicationSetStatusBarOrientation(int orientation) { s_StatusBarOrientation = orientation; }
int UIApplicationStatusBarOrientation() { return s_StatusBarOrientation; }
int UIDeviceUserInterfaceIdiom() { return s_Idiom; }
void SetUIDeviceUserInterfaceIdiom(int idiom) { s_Idiom = idiom; }
bool UIDeviceIsGeneratingOrientationNotifications() { return s_GeneratingOrientation; }
void UIDeviceBeginGeneratingOrientationNotifications() { s_GeneratingOrientation = true; }
void UIDeviceEndGeneratingOrientationNotifications() { s_GeneratingOrientation = false; }

void ResetUIViewStateForTests()
{
    UIViewController::SetInterfaceOrientation(UIInterfaceOrientationPortrait);
    s_RotationAttempts = 0;
    s_AnimationsEnabled = true;
    s_TransactionDepth = 0;
    s_StatusBarOrientation = UIInterfaceOrientationPortrait;
    s_Idiom = UIUserInterfaceIdiomPhone;
    s_GeneratingOrientation = false;
}
