#pragma once
// The splash screen: while the engine starts, the window shows the launch picture again (the
// bundle's launch storyboard, or a launch image chosen by device, screen size, scale and
// orientation), with an optional activity indicator on top. Main thread only.

#include "Classes/UI/KorvoViewController.h"

#include <memory>
#include <string>

class SplashScreen : public UIView
{
public:
    explicit SplashScreen(UIRect frame) : UIView(frame) {}
    static SplashScreen* Instance();
    // Shows the launch picture for an engine orientation.
    void updateOrientation(int orientation);
    void layoutSubviews() override;

    // The image view showing the launch image (its file, empty when none was found), or the view
    // of the launch storyboard; at most one is set.
    class ImageView : public UIView
    {
    public:
        using UIView::UIView;
        std::string imagePath;
    };
    std::shared_ptr<ImageView> m_ImageView;
    std::shared_ptr<UIView> m_XibView;
    std::string m_XibPath;
};

class SplashScreenController : public KorvoViewControllerBase
{
public:
    SplashScreenController();
    static SplashScreenController* Instance();
    const char* rotationClassName() const override { return "SplashScreenController"; }
    void create(UIWindow& window);
    bool shouldAutorotate() override { return true; }
    unsigned supportedInterfaceOrientations() override;
    // The splash is not the engine's view: its appearance posts no view-controller notification.
    void viewDidLayoutSubviews() override { UIViewController::viewDidLayoutSubviews(); }
    void viewWillAppear(bool animated) override { UIViewController::viewWillAppear(animated); }
    void viewDidAppear(bool animated) override { UIViewController::viewDidAppear(animated); }
    void viewWillDisappear(bool animated) override { UIViewController::viewWillDisappear(animated); }
    void viewDidDisappear(bool animated) override { UIViewController::viewDidDisappear(animated); }
};

void ShowSplashScreen(UIWindow& window);
void HideSplashScreen();

class ActivityIndicator : public UIView
{
public:
    explicit ActivityIndicator(int style) : UIView(UIRect{0, 0, 20, 20}), style(style) {}
    void show(UIView* parent);
    void layoutSubviews() override;
    const int style;
    bool animating = false;
    UIView* _parent = nullptr;
};
// Does nothing with a negative style or while an indicator is shown.
void ShowActivityIndicator(UIView* parent, int style);
void HideActivityIndicator();
ActivityIndicator* CurrentActivityIndicator();

// [SECTION] Launch picture names
struct LaunchImageQuery
{
    bool iPad = false;
    float screenWidth = 0, screenHeight = 0, scale = 1;
    bool ios7 = true;              // iOS 7 or later
    const char* orientationSuffix; // "", "-Portrait" or "-Landscape"
};
// The bundle file name (type "png") of the launch image.
std::string LaunchImageFileName(const LaunchImageQuery& query);
// The asset catalog's launch image name.
std::string LaunchImageCatalogName(bool iPad, float screenWidth, float screenHeight);
// True when the bundle's launch storyboard counts: on iOS 8 or later, and named
// "LaunchScreen-iPad" on an iPad or "LaunchScreen-iPhone" on a phone.
bool UsesLaunchScreen(const char* storyboardName, bool iPad, bool ios8);

void ResetSplashScreenStateForTests();
