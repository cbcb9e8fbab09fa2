#pragma once
// Fans every render-plugin and life-cycle call out to a list of delegates, in list order, to each
// one that implements it.

#include "Classes/PluginBase/LifeCycleListener.h"

#include <memory>
#include <vector>

class RenderPluginArrayDelegate : public RenderPluginDelegate
{
public:
    // Keeps the surface and registers this delegate for life-cycle events, then forwards.
    void mainDisplayInited(KorvoDisplaySurfaceBase* surface) override;
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onFrameResolved() override;
    void didBecomeActive(const NSNotification& notification) override;
    void willResignActive(const NSNotification& notification) override;
    void didEnterBackground(const NSNotification& notification) override;
    void willEnterForeground(const NSNotification& notification) override;
    void willTerminate(const NSNotification& notification) override;
    uint32_t respondedSelectors() const override;

    std::vector<std::shared_ptr<RenderPluginDelegate>> delegateArray;
};
