#include "Runtime/ScriptApi/Canvas.h"

namespace ReravUveruv
{
Canvas::WillRenderCanvases Canvas::willRenderCanvases;

void Canvas::add_willRenderCanvases(WillRenderCanvases value) { willRenderCanvases += value; }
void Canvas::remove_willRenderCanvases(WillRenderCanvases value) { willRenderCanvases -= value; }

void Canvas::SendWillRenderCanvases()
{
    if (willRenderCanvases)
        willRenderCanvases.Invoke();
}

void RegisterCanvasClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<Canvas>(kEngineNameSpace, "Canvas").Method<&Canvas::SendWillRenderCanvases>("SendWillRenderCanvases");
}
} // namespace ReravUveruv
