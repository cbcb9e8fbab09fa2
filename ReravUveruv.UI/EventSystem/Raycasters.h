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

class RaycasterManager
{
public:
    static void AddRaycaster(const Ref<BaseRaycaster>& baseRaycaster);
    static void RemoveRaycasters(const Ref<BaseRaycaster>& baseRaycaster);
    static const std::vector<Ref<BaseRaycaster>>& GetRaycasters();
};
} // namespace ReravUveruv::EventSystems
