#pragma once
// The raycaster of a canvas: hits the canvas's UI graphics whose rectangles contain the pointer,
// frontmost first, optionally blocked by 2D or 3D physics objects in front of the canvas.

#include "ReravUveruv.UI/EventSystem/Raycasters.h"
#include "ReravUveruv.UI/Graphic.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Transform.h"

#include <vector>

namespace ReravUveruv::UI
{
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
                        std::vector<Graphic*>& results);

    Ref<Canvas> m_CachedCanvas;
    std::vector<Graphic*> m_HitGraphics;
};
} // namespace ReravUveruv::UI
