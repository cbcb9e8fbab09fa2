#include "ReravUveruv.UI/EventSystem/EventSystem.h"

#include "ReravUveruv.UI/EventSystem/ExecuteEvents.h"
#include "ReravUveruv.UI/EventSystem/Raycasters.h"
#include "ReravUveruv.UI/ObjectPool.h"

#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Sprite.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>

namespace ReravUveruv::EventSystems
{
namespace
{
Ref<EventSystem> s_Current;

bool IsNull(const ReravUveruv::Object* object) { return IsNullObject(object); }

int32_t CompareInts(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
int32_t CompareFloats(float a, float b) { return a < b ? -1 : (a > b ? 1 : 0); }
} // namespace

// [SECTION] BaseInputModule

bool BaseInputModule::IsPointerOverGameObject(int32_t) { return false; }

bool BaseInputModule::ShouldActivateModule() { return get_enabled() && get_gameObject()->get_activeInHierarchy(); }

void BaseInputModule::OnEnable()
{
    UIBehaviour::OnEnable();
    m_EventSystem = get_gameObject()->GetComponent<EventSystem>();
    if (!IsNull(m_EventSystem.Get()))
        m_EventSystem->UpdateModules();
}

void BaseInputModule::OnDisable()
{
    if (!IsNull(m_EventSystem.Get()))
        m_EventSystem->UpdateModules();
    UIBehaviour::OnDisable();
}

Ref<AxisEventData> BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone)
{
    if (m_AxisEventData.Get() == nullptr)
        m_AxisEventData = AxisEventData::Create(m_EventSystem);
    m_AxisEventData->Reset();
    m_AxisEventData->set_moveVector(Vector2(x, y));
    m_AxisEventData->set_moveDir(DetermineMoveDirection(x, y, moveDeadZone));
    return m_AxisEventData;
}

Ref<BaseEventData> BaseInputModule::GetBaseEventData()
{
    if (m_BaseEventData.Get() == nullptr)
        m_BaseEventData = BaseEventData::Create(m_EventSystem);
    m_BaseEventData->Reset();
    return m_BaseEventData;
}

String BaseInputModule::ToString() { return Object::ToString(); }

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates)
{
    for (const RaycastResult& candidate : candidates)
        if (!IsNull(candidate.m_GameObject.Get()))
            return candidate;
    return RaycastResult();
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone)
{
    if (x * x + y * y < deadZone * deadZone)
        return MoveDirection::None;
    if (std::fabs(x) > std::fabs(y))
        return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

Ref<GameObject> BaseInputModule::FindCommonRoot(const Ref<GameObject>& g1, const Ref<GameObject>& g2)
{
    if (IsNull(g1.Get()) || IsNull(g2.Get()))
        return nullptr;
    for (Ref<Transform> t1 = g1->get_transform(); !IsNull(t1.Get()); t1 = t1->get_parent())
        for (Ref<Transform> t2 = g2->get_transform(); !IsNull(t2.Get()); t2 = t2->get_parent())
            if (t1.Get() == t2.Get())
                return t1->get_gameObject();
    return nullptr;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData* currentPointerData, const Ref<GameObject>& newEnterTarget)
{
    const bool noTarget = IsNull(newEnterTarget.Get());
    if (noTarget || IsNull(currentPointerData->pointerEnter.Get()))
    {
        // A handler may change the list; exit a snapshot of it.
        std::vector<Ref<GameObject>> hovered;
        hovered.swap(currentPointerData->hoveredObjects);
        for (const Ref<GameObject>& object : hovered)
            ExecuteEvents::Execute(object, currentPointerData, ExecuteEvents::get_pointerExitHandler());
        if (noTarget)
        {
            currentPointerData->pointerEnter = nullptr;
            return;
        }
    }
    if (currentPointerData->pointerEnter.Get() == newEnterTarget.Get())
        return;

    const Ref<GameObject> commonRoot = FindCommonRoot(currentPointerData->pointerEnter, newEnterTarget);
    const Transform* stopAt = IsNull(commonRoot.Get()) ? nullptr : commonRoot->get_transform().Get();
    if (!IsNull(currentPointerData->pointerEnter.Get()))
    {
        for (Ref<Transform> t = currentPointerData->pointerEnter->get_transform(); !IsNull(t.Get()); t = t->get_parent())
        {
            if (t.Get() == stopAt)
                break;
            Ref<GameObject> exited = t->get_gameObject();
            ExecuteEvents::Execute(exited, currentPointerData, ExecuteEvents::get_pointerExitHandler());
            std::vector<Ref<GameObject>>& hovered = currentPointerData->hoveredObjects;
            hovered.erase(std::remove_if(hovered.begin(), hovered.end(),
                                         [&](const Ref<GameObject>& o) { return o.Get() == exited.Get(); }),
                          hovered.end());
        }
    }

    currentPointerData->pointerEnter = newEnterTarget;
    for (Ref<Transform> t = newEnterTarget->get_transform(); !IsNull(t.Get()); t = t->get_parent())
    {
        if (t.Get() == stopAt)
            break;
        Ref<GameObject> entered = t->get_gameObject();
        ExecuteEvents::Execute(entered, currentPointerData, ExecuteEvents::get_pointerEnterHandler());
        currentPointerData->hoveredObjects.push_back(entered);
    }
}

// [SECTION] EventSystem

Ref<EventSystem> EventSystem::get_current() { return s_Current; }

void EventSystem::set_current(Ref<EventSystem> value)
{
    static const bool s_Hooked = [] {
        ScriptRuntime::RegisterResetHook("ReravUveruv.EventSystems.EventSystem", [] { s_Current = nullptr; });
        return true;
    }();
    (void)s_Hooked;
    s_Current = std::move(value);
}

void EventSystem::UpdateModules()
{
    // Queried as components: the list the query fills holds an array of Component.
    using Components = UI::ListPool<Ref<Component>>;
    Ref<ScriptRuntime::List<Ref<Component>>> found = Components::Get();
    get_gameObject()->GetComponents<Component>(found);
    m_InputModules.clear();
    for (int32_t i = 0; i < found->Count(); ++i)
        if (auto* module = dynamic_cast<BaseInputModule*>((*found)[i].Get()))
            m_InputModules.push_back(Ref<BaseInputModule>(module));
    Components::Release(found);
    for (size_t i = m_InputModules.size(); i-- > 0;)
        if (IsNull(m_InputModules[i].Get()) || !m_InputModules[i]->IsActive())
            m_InputModules.erase(m_InputModules.begin() + std::ptrdiff_t(i));
}

Ref<BaseEventData> EventSystem::get_baseEventDataCache()
{
    if (!m_DummyData)
        m_DummyData = BaseEventData::Create(Ref<EventSystem>(this));
    return m_DummyData;
}

void EventSystem::SetSelectedGameObject(Ref<GameObject> selected, BaseEventData* pointer)
{
    if (m_SelectionGuard)
    {
        std::string name = IsNull(selected.Get()) ? std::string("null") : selected->ToString().ToUTF8();
        Debug::LogError(Ref<ScriptingObject>(
            String(("Attempting to select " + name + " while already selecting an object.").c_str()).Get()));
        return;
    }
    m_SelectionGuard = true;
    if (ReravUveruv::Object::CompareBaseObjects(selected.Get(), m_CurrentSelected.Get()))
    {
        m_SelectionGuard = false;
        return;
    }
    Ref<BaseEventData> keep(pointer);
    Ref<GameObject> old = m_CurrentSelected;
    ExecuteEvents::Execute<IDeselectHandler>(old, pointer, ExecuteEvents::get_deselectHandler());
    m_CurrentSelected = std::move(selected);
    ExecuteEvents::Execute<ISelectHandler>(m_CurrentSelected, pointer, ExecuteEvents::get_selectHandler());
    m_SelectionGuard = false;
}

void EventSystem::SetSelectedGameObject(Ref<GameObject> selected)
{
    SetSelectedGameObject(std::move(selected), get_baseEventDataCache().Get());
}

int32_t EventSystem::RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs)
{
    if (!ReravUveruv::Object::CompareBaseObjects(lhs.module.Get(), rhs.module.Get()))
    {
        Ref<Camera> lhsCamera = IsNull(lhs.module.Get()) ? nullptr : lhs.module->get_eventCamera();
        Ref<Camera> rhsCamera = IsNull(rhs.module.Get()) ? nullptr : rhs.module->get_eventCamera();
        if (!IsNull(lhsCamera.Get()) && !IsNull(rhsCamera.Get()) && lhsCamera->get_depth() != rhsCamera->get_depth())
            return lhsCamera->get_depth() < rhsCamera->get_depth() ? 1 : -1;
        const int32_t lhsSort = IsNull(lhs.module.Get()) ? 0 : lhs.module->get_sortOrderPriority();
        const int32_t rhsSort = IsNull(rhs.module.Get()) ? 0 : rhs.module->get_sortOrderPriority();
        if (lhsSort != rhsSort)
            return CompareInts(rhsSort, lhsSort);
        const int32_t lhsRender = IsNull(lhs.module.Get()) ? 0 : lhs.module->get_renderOrderPriority();
        const int32_t rhsRender = IsNull(rhs.module.Get()) ? 0 : rhs.module->get_renderOrderPriority();
        if (lhsRender != rhsRender)
            return CompareInts(rhsRender, lhsRender);
    }
    if (lhs.sortingLayer != rhs.sortingLayer)
        return CompareInts(SortingLayer::GetLayerValueFromID(rhs.sortingLayer), SortingLayer::GetLayerValueFromID(lhs.sortingLayer));
    if (lhs.sortingOrder != rhs.sortingOrder)
        return CompareInts(rhs.sortingOrder, lhs.sortingOrder);
    if (lhs.depth != rhs.depth)
        return CompareInts(rhs.depth, lhs.depth);
    if (lhs.distance != rhs.distance)
        return CompareFloats(lhs.distance, rhs.distance);
    return CompareFloats(lhs.index, rhs.index);
}

void EventSystem::RaycastAll(PointerEventData* eventData, std::vector<RaycastResult>& raycastResults)
{
    raycastResults.clear();
    const std::vector<Ref<BaseRaycaster>>& modules = RaycasterManager::GetRaycasters();
    // By index: a raycaster may be enabled or disabled from inside another's Raycast.
    for (size_t i = 0; i < modules.size(); ++i)
    {
        Ref<BaseRaycaster> module = modules[i];
        if (IsNull(module.Get()) || !module->IsActive())
            continue;
        module->Raycast(eventData, raycastResults);
    }
    // A merge sort: it stays in bounds even when hits of cameras and camera-less raycasters mix
    // into an order that is not transitive.
    std::stable_sort(raycastResults.begin(), raycastResults.end(),
              [](const RaycastResult& a, const RaycastResult& b) { return RaycastComparer(a, b) < 0; });
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId)
{
    if (IsNull(m_CurrentInputModule.Get()))
        return false;
    return m_CurrentInputModule->IsPointerOverGameObject(pointerId);
}

void EventSystem::OnEnable()
{
    UIBehaviour::OnEnable();
    if (IsNull(s_Current.Get()))
        set_current(Ref<EventSystem>(this));
}

void EventSystem::OnDisable()
{
    if (!IsNull(m_CurrentInputModule.Get()))
        m_CurrentInputModule->DeactivateModule();
    m_CurrentInputModule = nullptr;
    if (s_Current.Get() == this)
        set_current(nullptr);
    UIBehaviour::OnDisable();
}

void EventSystem::ChangeEventModule(const Ref<BaseInputModule>& module)
{
    if (m_CurrentInputModule.Get() == module.Get())
        return;
    if (!IsNull(m_CurrentInputModule.Get()))
        m_CurrentInputModule->DeactivateModule();
    if (!IsNull(module.Get()))
        module->ActivateModule();
    m_CurrentInputModule = module;
}

void EventSystem::Update()
{
    if (s_Current.Get() != this)
        return;
    for (size_t i = 0; i < m_InputModules.size(); ++i)
        if (!IsNull(m_InputModules[i].Get()))
            m_InputModules[i]->UpdateModule();

    bool changedModule = false;
    for (size_t i = 0; i < m_InputModules.size(); ++i)
    {
        Ref<BaseInputModule> module = m_InputModules[i];
        if (IsNull(module.Get()))
            continue;
        if (module->IsModuleSupported() && module->ShouldActivateModule())
        {
            if (m_CurrentInputModule.Get() != module.Get())
            {
                ChangeEventModule(module);
                changedModule = true;
            }
            break;
        }
    }
    if (IsNull(m_CurrentInputModule.Get()))
    {
        for (size_t i = 0; i < m_InputModules.size(); ++i)
        {
            Ref<BaseInputModule> module = m_InputModules[i];
            if (!IsNull(module.Get()) && module->IsModuleSupported())
            {
                ChangeEventModule(module);
                changedModule = true;
                break;
            }
        }
        return;
    }
    if (!changedModule && !IsNull(m_CurrentInputModule.Get()))
        m_CurrentInputModule->Process();
}

std::string EventSystem::ToString()
{
    std::string text = "<b>Selected:</b>";
    text += IsNull(m_CurrentSelected.Get()) ? std::string("null") : m_CurrentSelected->ToString().ToUTF8();
    text += "\n\n\n";
    text += IsNull(m_CurrentInputModule.Get()) ? std::string("No module") : m_CurrentInputModule->ToString().ToUTF8();
    return text;
}
} // namespace ReravUveruv::EventSystems
