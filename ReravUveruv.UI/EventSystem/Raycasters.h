#pragma once
// Raycasters find what lies under a pointer. Enabled ones are listed with RaycasterManager, in the
// order they were enabled; EventSystem::RaycastAll asks each in turn and sorts their hits.

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/UIBehaviour.h"

#include <climits>
#include <vector>

namespace ReravUveruv::EventSystems
{
class BaseRaycaster : public UIBehaviour
{
    KORVO_SCRIPT_CLASS(BaseRaycaster, UIBehaviour)
public:
    // Appends its hits to the list.
    virtual void Raycast(PointerEventData* eventData, std::vector<RaycastResult>& resultAppendList) = 0;
    virtual Ref<Camera> get_eventCamera() = 0;
    virtual int32_t get_priority() { return 0; }
    virtual int32_t get_sortOrderPriority() { return INT32_MIN; }
    virtual int32_t get_renderOrderPriority() { return INT32_MIN; }

    void OnEnable() override;
    void OnDisable() override;
    std::string ToString();
};

// Hits 3D colliders seen by the camera of its game object (the main camera when it has none).
class PhysicsRaycaster : public BaseRaycaster
{
    KORVO_SCRIPT_CLASS(PhysicsRaycaster, BaseRaycaster)
public:
    static constexpr int32_t kNoEventMaskSet = -1;

    Ref<Camera> get_eventCamera() override;
    // The camera's depth, or 2^24 - 1 without a camera.
    virtual int32_t get_depth();
    int32_t get_finalEventMask();
    int32_t get_eventMask() const { return m_EventMask; }
    void set_eventMask(int32_t value) { m_EventMask = value; }
    void Raycast(PointerEventData* eventData, std::vector<RaycastResult>& resultAppendList) override;

    Ref<Camera> m_CachedCamera;
    int32_t m_EventMask = kNoEventMaskSet;
};

// Hits 2D colliders; sprites order by their sorting layer and order.
class Physics2DRaycaster : public PhysicsRaycaster
{
    KORVO_SCRIPT_CLASS(Physics2DRaycaster, PhysicsRaycaster)
public:
    void Raycast(PointerEventData* eventData, std::vector<RaycastResult>& resultAppendList) override;
};

class RaycasterManager
{
public:
    static void AddRaycaster(const Ref<BaseRaycaster>& baseRaycaster);
    static void RemoveRaycasters(const Ref<BaseRaycaster>& baseRaycaster);
    static const std::vector<Ref<BaseRaycaster>>& GetRaycasters();
};
} // namespace ReravUveruv::EventSystems
