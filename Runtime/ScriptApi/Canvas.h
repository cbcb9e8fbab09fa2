#pragma once
// The script front of the canvas: the before-render event the engine raises once per frame, before
// the canvases rebuild their batches.

#include "Runtime/ScriptApi/GameObject.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

namespace ReravUveruv
{
class Canvas : public Behaviour
{
    KORVO_SCRIPT_CLASS(Canvas, Behaviour)
public:
    using WillRenderCanvases = ScriptRuntime::Delegate<void()>;
    // Null until a listener is added.
    static WillRenderCanvases willRenderCanvases;
    static void add_willRenderCanvases(WillRenderCanvases value);
    static void remove_willRenderCanvases(WillRenderCanvases value);
    // Called by the engine: invokes the listeners when there are any.
    static void SendWillRenderCanvases();
};

void RegisterCanvasClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv
