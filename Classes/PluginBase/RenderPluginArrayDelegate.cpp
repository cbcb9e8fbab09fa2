#include "Classes/PluginBase/RenderPluginArrayDelegate.h"

namespace
{
template <class Call>
void ForEachResponding(const std::vector<std::shared_ptr<RenderPluginDelegate>>& delegates, ListenerSelector selector,
                       Call call)
{
    // A delegate may change the list while it is called: walk a copy.
    const std::vector<std::shared_ptr<RenderPluginDelegate>> snapshot = delegates;
    for (const std::shared_ptr<RenderPluginDelegate>& d : snapshot)
        if (d != nullptr && d->respondsToSelector(selector))
            call(*d);
}
}

uint32_t RenderPluginArrayDelegate::respondedSelectors() const
{
    return SelectorBit(kSelMainDisplayInited) | SelectorBit(kSelOnBeforeMainDisplaySurfaceRecreate) |
           SelectorBit(kSelOnAfterMainDisplaySurfaceRecreate) | SelectorBit(kSelOnFrameResolved) |
           SelectorBit(kSelDidBecomeActive) | SelectorBit(kSelWillResignActive) | SelectorBit(kSelDidEnterBackground) |
           SelectorBit(kSelWillEnterForeground) | SelectorBit(kSelWillTerminate);
}

void RenderPluginArrayDelegate::mainDisplayInited(KorvoDisplaySurfaceBase* surface)
{
    RenderPluginDelegate::mainDisplayInited(surface);
    ForEachResponding(delegateArray, kSelMainDisplayInited, [&](RenderPluginDelegate& d) { d.mainDisplayInited(surface); });
}

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    ForEachResponding(delegateArray, kSelOnBeforeMainDisplaySurfaceRecreate,
                      [&](RenderPluginDelegate& d) { d.onBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    ForEachResponding(delegateArray, kSelOnAfterMainDisplaySurfaceRecreate,
                      [](RenderPluginDelegate& d) { d.onAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::onFrameResolved()
{
    ForEachResponding(delegateArray, kSelOnFrameResolved, [](RenderPluginDelegate& d) { d.onFrameResolved(); });
}

void RenderPluginArrayDelegate::didBecomeActive(const NSNotification& n)
{
    ForEachResponding(delegateArray, kSelDidBecomeActive, [&](RenderPluginDelegate& d) { d.didBecomeActive(n); });
}

void RenderPluginArrayDelegate::willResignActive(const NSNotification& n)
{
    ForEachResponding(delegateArray, kSelWillResignActive, [&](RenderPluginDelegate& d) { d.willResignActive(n); });
}

void RenderPluginArrayDelegate::didEnterBackground(const NSNotification& n)
{
    ForEachResponding(delegateArray, kSelDidEnterBackground, [&](RenderPluginDelegate& d) { d.didEnterBackground(n); });
}

void RenderPluginArrayDelegate::willEnterForeground(const NSNotification& n)
{
    ForEachResponding(delegateArray, kSelWillEnterForeground, [&](RenderPluginDelegate& d) { d.willEnterForeground(n); });
}

void RenderPluginArrayDelegate::willTerminate(const NSNotification& n)
{
    ForEachResponding(delegateArray, kSelWillTerminate, [&](RenderPluginDelegate& d) { d.willTerminate(n); });
}
