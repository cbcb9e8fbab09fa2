#include "ReravUveruv.UI/EventSystem/Raycasters.h"

#include "Runtime/ScriptApi/Physics.h"
#include "Runtime/ScriptApi/Sprite.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <sstream>

namespace ReravUveruv::EventSystems
{
namespace
{
std::vector<Ref<BaseRaycaster>>& Raycasters()
{
    static std::vector<Ref<BaseRaycaster>>* s_Raycasters = [] {
        auto* list = new std::vector<Ref<BaseRaycaster>>();
        ScriptRuntime::RegisterResetHook("ReravUveruv.EventSystems.RaycasterManager", [] { Raycasters().clear(); });
        return list;
    }();
    return *s_Raycasters;
}
} // namespace

// [SECTION] BaseRaycaster

void BaseRaycaster::OnEnable()
{
    UIBehaviour::OnEnable();
    RaycasterManager::AddRaycaster(Ref<BaseRaycaster>(this));
}

void BaseRaycaster::OnDisable()
{
    RaycasterManager::RemoveRaycasters(Ref<BaseRaycaster>(this));
    UIBehaviour::OnDisable();
}

std::string BaseRaycaster::ToString()
{
    Ref<Camera> camera = get_eventCamera();
    std::ostringstream text;
    text << "Name: " << get_gameObject()->ToString().ToUTF8() << "\n";
    text << "eventCamera: " << (IsNullObject(camera.Get()) ? std::string("null") : camera->ToString().ToUTF8()) << "\n";
    text << "sortOrderPriority: " << get_sortOrderPriority() << "\n";
    text << "renderOrderPriority: " << get_renderOrderPriority();
    return text.str();
}

// [SECTION] PhysicsRaycaster

Ref<Camera> PhysicsRaycaster::get_eventCamera()
{
    if (IsNullObject(m_CachedCamera.Get()))
        m_CachedCamera = GetComponent<Camera>();
    if (!IsNullObject(m_CachedCamera.Get()))
        return m_CachedCamera;
    return Camera::get_main();
}

int32_t PhysicsRaycaster::get_depth()
{
    Ref<Camera> camera = get_eventCamera();
    return IsNullObject(camera.Get()) ? 0xFFFFFF : int32_t(camera->get_depth());
}

int32_t PhysicsRaycaster::get_finalEventMask()
{
    Ref<Camera> camera = get_eventCamera();
    return IsNullObject(camera.Get()) ? -1 : (camera->get_cullingMask() & m_EventMask);
}

void PhysicsRaycaster::Raycast(PointerEventData* eventData, std::vector<RaycastResult>& resultAppendList)
{
    Ref<Camera> camera = get_eventCamera();
    if (IsNullObject(camera.Get()) || eventData == nullptr)
        return;
    const Ray ray = camera->ScreenPointToRay(Vector3(eventData->position.x, eventData->position.y, 0));
    const float distance = camera->get_farClipPlane() - camera->get_nearClipPlane();
    Ref<ScriptRuntime::Array<RaycastHit>> hits = Physics::RaycastAll(ray, distance, get_finalEventMask());
    if (hits->GetLength() > 1)
        std::sort(hits->begin(), hits->end(),
                  [](const RaycastHit& a, const RaycastHit& b) { return a.get_distance() < b.get_distance(); });
    for (const RaycastHit& hit : *hits)
    {
        if (IsNullObject(hit.get_collider().Get()))
            continue;
        RaycastResult result;
        result.m_GameObject = hit.get_collider()->get_gameObject();
        result.module = Ref<BaseRaycaster>(this);
        result.distance = hit.get_distance();
        result.worldPosition = hit.get_point();
        result.worldNormal = hit.get_normal();
        result.screenPosition = eventData->position;
        result.index = float(resultAppendList.size());
        resultAppendList.push_back(result);
    }
}

// [SECTION] Physics2DRaycaster

void Physics2DRaycaster::Raycast(PointerEventData* eventData, std::vector<RaycastResult>& resultAppendList)
{
    Ref<Camera> camera = get_eventCamera();
    if (IsNullObject(camera.Get()) || eventData == nullptr)
        return;
    const Ray ray = camera->ScreenPointToRay(Vector3(eventData->position.x, eventData->position.y, 0));
    const float distance = camera->get_farClipPlane() - camera->get_nearClipPlane();
    const std::vector<RaycastHit2D> hits = Physics2D::GetRayIntersectionAll(ray, distance, get_finalEventMask());
    const Vector3 cameraPosition = camera->get_transform()->get_position();
    for (const RaycastHit2D& hit : hits)
    {
        if (IsNullObject(hit.collider.Get()))
            continue;
        Ref<GameObject> hitObject = hit.collider->get_gameObject();
        Ref<SpriteRenderer> sprite = hitObject->GetComponent<SpriteRenderer>();
        Ref<Transform> hitTransform = IsNullObject(hit.transform.Get()) ? hit.collider->get_transform() : hit.transform;
        RaycastResult result;
        result.m_GameObject = hitObject;
        result.module = Ref<BaseRaycaster>(this);
        result.distance = Vector3::Distance(cameraPosition, hitTransform->get_position());
        result.worldPosition = Vector3(hit.point.x, hit.point.y, 0);
        result.worldNormal = Vector3(hit.normal.x, hit.normal.y, 0);
        result.screenPosition = eventData->position;
        result.index = float(resultAppendList.size());
        result.sortingLayer = IsNullObject(sprite.Get()) ? 0 : sprite->get_sortingLayerID();
        result.sortingOrder = IsNullObject(sprite.Get()) ? 0 : sprite->get_sortingOrder();
        resultAppendList.push_back(result);
    }
}

// [SECTION] RaycasterManager

void RaycasterManager::AddRaycaster(const Ref<BaseRaycaster>& baseRaycaster)
{
    auto& list = Raycasters();
    if (std::find(list.begin(), list.end(), baseRaycaster) == list.end())
        list.push_back(baseRaycaster);
}

void RaycasterManager::RemoveRaycasters(const Ref<BaseRaycaster>& baseRaycaster)
{
    auto& list = Raycasters();
    auto found = std::find(list.begin(), list.end(), baseRaycaster);
    if (found != list.end())
        list.erase(found);
}

const std::vector<Ref<BaseRaycaster>>& RaycasterManager::GetRaycasters() { return Raycasters(); }
} // namespace ReravUveruv::EventSystems
