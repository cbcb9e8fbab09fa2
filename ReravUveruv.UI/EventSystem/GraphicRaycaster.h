#pragma once
// The raycaster of a canvas: hits the canvas's UI graphics whose rectangles contain the pointer,
// frontmost first, optionally blocked by 2D or 3D physics objects in front of the canvas.
//
// It reads a graphic through IRaycastGraphic and a canvas's graphics through the source that the
// graphic registry installs (SetGraphicsForCanvas); without a source a canvas has no graphics.

#include "ReravUveruv.UI/EventSystem/Raycasters.h"
#include "ReravUveruv.UI/InterfaceRef.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Transform.h"

#include <functional>
#include <vector>

namespace ReravUveruv::UI
{
// What the raycaster asks of a graphic (a component).
class IRaycastGraphic
{
public:
    virtual ~IRaycastGraphic() = default;
    // -1 while its canvas has not drawn it.
    virtual int32_t get_depth() = 0;
    virtual bool get_raycastTarget() = 0;
    virtual Ref<RectTransform> get_rectTransform() = 0;
    // Refines the rectangle test (alpha, masks).
    virtual bool Raycast(Vector2 sp, Ref<Camera> eventCamera) = 0;
};

using RaycastGraphicRef = InterfaceRef<IRaycastGraphic>;
using RaycastGraphicList = std::vector<RaycastGraphicRef>;

class GraphicRaycaster : public EventSystems::BaseRaycaster
{
    KORVO_SCRIPT_CLASS(GraphicRaycaster, EventSystems::BaseRaycaster)
public:
    enum class BlockingObjects : int32_t
    {
        None = 0,
        TwoD = 1,
        ThreeD = 2,
        All = 3,
    };
    // The graphics registered for a canvas, in registration order.
    using GraphicsForCanvas = std::function<const RaycastGraphicList&(const Ref<Canvas>&)>;
    static void SetGraphicsForCanvas(GraphicsForCanvas source);

    Ref<Canvas> get_canvas();
    bool get_ignoreReversedGraphics() const { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjects get_blockingObjects() const { return m_BlockingObjects; }
    void set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }

    Ref<Camera> get_eventCamera() override;
    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;
    void Raycast(EventSystems::PointerEventData* eventData, std::vector<EventSystems::RaycastResult>& resultAppendList) override;

    bool m_IgnoreReversedGraphics = true;
    BlockingObjects m_BlockingObjects = BlockingObjects::None;
    int32_t m_BlockingMask = -1;

private:
    // Appends the graphics of the canvas under the point, greatest depth first.
    static void Raycast(const Ref<Canvas>& canvas, const Ref<Camera>& eventCamera, Vector2 pointerPosition,
                        RaycastGraphicList& results);

    Ref<Canvas> m_CachedCanvas;
    RaycastGraphicList m_HitGraphics;
};
} // namespace ReravUveruv::UI
