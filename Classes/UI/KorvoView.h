#pragma once
// The engine view: the view the main display is drawn into. It hands every touch to the engine,
// keeps the engine told of its size and content orientation, and decides when the main display's
// surface must be re-created (size, multisampling, sRGB or depth settings changed, or a rotation).
// Main thread only.
//
// The display layer view it owns is what the main display renders into; its bounds and scale
// follow this view's at every size report.

#include "Platform/UIKit/UIView.h"

#include <memory>

class DisplayLayerView;

// A view whose layer is that of the chosen rendering API.
class KorvoRenderingView : public UIView
{
public:
    explicit KorvoRenderingView(UIRect frame);
    // Which layer class the views get: the OpenGL ES layer for apiOpenGLES2/3, the Metal layer
    // for apiMetal, none for anything else (the layer-class name, or null).
    static void InitializeForAPI(int api);
    static const char* layerClass();

    DisplayLayerView* layerView() const { return m_LayerView.get(); }
    const std::shared_ptr<DisplayLayerView>& sharedLayerView() const { return m_LayerView; }

protected:
    std::shared_ptr<DisplayLayerView> m_LayerView;
};

class KorvoView : public KorvoRenderingView
{
public:
    KorvoView(UIRect frame, float scaleFactor);
    explicit KorvoView(UIRect frame) : KorvoView(frame, 1.0f) {}
    // The main screen's bounds (zero without a screen) at the screen's scale factor.
    static std::shared_ptr<KorvoView> initFromMainScreen();

    void onUpdateSurfaceSize(CGSize size);
    void layoutSubviews() override;
    void willRotateToOrientation(int toOrientation, int fromOrientation);
    void didRotate();
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();
    int contentOrientation() const { return m_CurOrientation; }
    CGSize surfaceSize() const { return m_SurfaceSize; }
    bool needsRecreate() const { return m_RecreateView; }

    void touchesBegan(const UITouchSet& touches, const UIEvent& event) override;
    void touchesMoved(const UITouchSet& touches, const UIEvent& event) override;
    void touchesEnded(const UITouchSet& touches, const UIEvent& event) override;
    void touchesCancelled(const UITouchSet& touches, const UIEvent& event) override;

private:
    CGSize m_SurfaceSize;
    int m_CurOrientation = 0;
    bool m_RecreateView = false;
};

// A subview that wants to hear of the engine view's layout passes.
class KorvoViewLayoutListener
{
public:
    virtual ~KorvoViewLayoutListener() {}
    virtual void onKorvoUpdateViewLayout() = 0;
};

