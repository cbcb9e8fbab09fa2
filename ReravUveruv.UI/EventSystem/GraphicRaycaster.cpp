#include "ReravUveruv.UI/EventSystem/GraphicRaycaster.h"

#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cfloat>

namespace ReravUveruv::UI
{
namespace
{
using EventSystems::IsNullObject;
using EventSystems::PointerEventData;
using EventSystems::RaycastResult;

// Shared by every raycaster: the graphics of one call between the test and the append.
std::vector<Graphic*>& SortBuffer()
{
    static std::vector<Graphic*> s_SortBuffer;
    return s_SortBuffer;
}
} // namespace

Ref<Canvas> GraphicRaycaster::get_canvas()
{
    if (IsNullObject(m_CachedCanvas.Get()))
        m_CachedCanvas = GetComponent<Canvas>();
    return m_CachedCanvas;
}

Ref<Camera> GraphicRaycaster::get_eventCamera()
{
    Ref<Canvas> canvas = get_canvas();
    if (IsNullObject(canvas.Get()))
        return nullptr;
    const RenderMode mode = canvas->get_renderMode();
    Ref<Camera> world = canvas->get_worldCamera();
    if (mode == RenderMode::ScreenSpaceOverlay || (mode == RenderMode::ScreenSpaceCamera && IsNullObject(world.Get())))
        return nullptr;
    return !IsNullObject(world.Get()) ? world : Camera::get_main();
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    Ref<Canvas> canvas = get_canvas();
    if (!IsNullObject(canvas.Get()) && canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return canvas->get_sortingOrder();
    return BaseRaycaster::get_sortOrderPriority();
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    Ref<Canvas> canvas = get_canvas();
    if (!IsNullObject(canvas.Get()) && canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return canvas->get_renderOrder();
    return BaseRaycaster::get_renderOrderPriority();
}

void GraphicRaycaster::Raycast(PointerEventData* eventData, std::vector<RaycastResult>& resultAppendList)
{
    Ref<Canvas> canvas = get_canvas();
    if (IsNullObject(canvas.Get()) || eventData == nullptr)
        return;
    Ref<Camera> camera = get_eventCamera();
    const bool hasCamera = !IsNullObject(camera.Get());
    const Vector2 position = eventData->position;

    Vector2 viewport;
    if (!hasCamera)
        viewport = Vector2(position.x / float(Screen::get_width()), position.y / float(Screen::get_height()));
    else
    {
        const Vector3 v = camera->ScreenToViewportPoint(Vector3(position.x, position.y, 0));
        viewport = Vector2(v.x, v.y);
    }
    // The edges count as inside; NaN (a zero screen) is outside.
    if (!(viewport.x >= 0 && viewport.x <= 1 && viewport.y >= 0 && viewport.y <= 1))
        return;

    float hitDistance = FLT_MAX;
    const Ray ray = hasCamera ? camera->ScreenPointToRay(Vector3(position.x, position.y, 0)) : Ray();
    const RenderMode mode = canvas->get_renderMode();
    if (mode != RenderMode::ScreenSpaceOverlay && m_BlockingObjects != BlockingObjects::None)
    {
        const float distance = hasCamera ? camera->get_farClipPlane() - camera->get_nearClipPlane() : 100.0f;
        if (m_BlockingObjects == BlockingObjects::ThreeD || m_BlockingObjects == BlockingObjects::All)
        {
            RaycastHit hit;
            if (Physics::Raycast(ray, hit, distance, m_BlockingMask))
                hitDistance = hit.get_distance();
        }
        if (m_BlockingObjects == BlockingObjects::TwoD || m_BlockingObjects == BlockingObjects::All)
        {
            const RaycastHit2D hit = Physics2D::Raycast(Vector2(ray.m_Origin.x, ray.m_Origin.y),
                                                        Vector2(ray.m_Direction.x, ray.m_Direction.y), distance, m_BlockingMask);
            if (hit.collider.Get() != nullptr)
                hitDistance = hit.fraction * distance;
        }
    }

    m_HitGraphics.clear();
    Raycast(canvas, camera, position, m_HitGraphics);

    const Vector3 reference = hasCamera ? camera->get_transform()->get_rotation() * Vector3(0, 0, 1) : Vector3(0, 0, 1);
    for (Graphic* graphic : m_HitGraphics)
    {
        Ref<GameObject> go = graphic->get_gameObject();
        Ref<Transform> transform = go->get_transform();
        const Vector3 forward = transform->get_rotation() * Vector3(0, 0, 1);
        if (m_IgnoreReversedGraphics && Vector3::Dot(reference, forward) <= 0)
            continue;
        float distance = 0;
        if (hasCamera && mode != RenderMode::ScreenSpaceOverlay)
        {
            distance = Vector3::Dot(forward, transform->get_position() - ray.m_Origin) / Vector3::Dot(forward, ray.m_Direction);
            // Behind the camera, or (NaN) a plane along the ray: no hit, and no NaN in the sort.
            if (!(distance >= 0))
                continue;
        }
        if (distance >= hitDistance)
            continue;
        RaycastResult result;
        result.m_GameObject = go;
        result.module = Ref<BaseRaycaster>(this);
        result.distance = distance;
        result.screenPosition = position;
        result.index = float(resultAppendList.size());
        result.depth = graphic->get_depth();
        result.sortingLayer = canvas->get_sortingLayerID();
        result.sortingOrder = canvas->get_sortingOrder();
        resultAppendList.push_back(result);
    }
    m_HitGraphics.clear();
}

void GraphicRaycaster::Raycast(const Ref<Canvas>& canvas, const Ref<Camera>& eventCamera, Vector2 pointerPosition,
                               std::vector<Graphic*>& results)
{
    // The registry keeps a canvas's set once made, so the reference stays valid.
    const GraphicRegistry::GraphicSet& graphics = GraphicRegistry::GetGraphicsForCanvas(canvas);
    std::vector<Graphic*>& sortBuffer = SortBuffer();
    sortBuffer.clear();
    for (int32_t i = 0; i < graphics.Count(); ++i)
    {
        Graphic* graphic = graphics[i].Get();
        if (IsNullObject(graphic) || graphic->get_depth() == -1 || !graphic->get_raycastTarget())
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(), pointerPosition, eventCamera))
            continue;
        if (graphic->Raycast(pointerPosition, eventCamera))
            sortBuffer.push_back(graphic);
    }
    std::stable_sort(sortBuffer.begin(), sortBuffer.end(), [](Graphic* a, Graphic* b) { return a->get_depth() > b->get_depth(); });
    results.insert(results.end(), sortBuffer.begin(), sortBuffer.end());
    sortBuffer.clear();
}
} // namespace ReravUveruv::UI
