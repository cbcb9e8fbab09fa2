#include "ReravUveruv.UI/EventSystem/Raycasters.h"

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
