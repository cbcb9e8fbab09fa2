#include "ReravUveruv.UI/EventSystem/EventData.h"

#include "ReravUveruv.UI/EventSystem/EventSystem.h"
#include "ReravUveruv.UI/EventSystem/Raycasters.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <sstream>

namespace ReravUveruv::EventSystems
{
namespace
{
std::string NameOf(const ReravUveruv::Object* object)
{
    if (object == nullptr)
        return "null";
    if (object->IsScriptNull())
        return "null (destroyed)";
    return const_cast<ReravUveruv::Object*>(object)->ToString().ToUTF8();
}
std::string TextOf(Vector2 v)
{
    std::ostringstream text;
    text << "(" << v.x << ", " << v.y << ")";
    return text.str();
}
std::string TextOf(Vector3 v)
{
    std::ostringstream text;
    text << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return text.str();
}
Ref<Camera> CameraOf(const RaycastResult& hit)
{
    if (IsNullObject(hit.module.Get()))
        return nullptr;
    return hit.module->get_eventCamera();
}
} // namespace

// [SECTION] RaycastResult

bool RaycastResult::get_isValid() const { return !IsNullObject(module.Get()) && !IsNullObject(m_GameObject.Get()); }

void RaycastResult::Clear()
{
    *this = RaycastResult();
    worldNormal = Vector3(0, 1, 0);
}

std::string RaycastResult::ToString() const
{
    if (!get_isValid())
        return std::string();
    std::ostringstream text;
    text << "Name: " << NameOf(m_GameObject.Get()) << "\n";
    text << "module: " << NameOf(module.Get()) << "\n";
    Ref<Camera> camera = module->get_gameObject()->GetComponent<Camera>();
    text << "module camera: " << NameOf(camera.Get()) << "\n";
    text << "distance: " << distance << "\n";
    text << "index: " << index << "\n";
    text << "depth: " << depth << "\n";
    text << "worldNormal: " << TextOf(worldNormal) << "\n";
    text << "worldPosition: " << TextOf(worldPosition) << "\n";
    text << "screenPosition: " << TextOf(screenPosition) << "\n";
    text << "module.sortOrderPriority: " << module->get_sortOrderPriority() << "\n";
    text << "module.renderOrderPriority: " << module->get_renderOrderPriority() << "\n";
    text << "sortingLayer: " << sortingLayer << "\n";
    text << "sortingOrder: " << sortingOrder;
    return text.str();
}

// [SECTION] Event data

template <class T>
Ref<T> BaseEventData::CreateFor(const Ref<EventSystem>& eventSystem)
{
    Ref<T> made = ScriptRuntime::New<T>();
    made->m_EventSystem = ScriptRuntime::WeakRef<EventSystem>(eventSystem);
    return made;
}

Ref<BaseEventData> BaseEventData::Create(const Ref<EventSystem>& eventSystem) { return CreateFor<BaseEventData>(eventSystem); }
Ref<AxisEventData> AxisEventData::Create(const Ref<EventSystem>& eventSystem) { return CreateFor<AxisEventData>(eventSystem); }
Ref<PointerEventData> PointerEventData::Create(const Ref<EventSystem>& eventSystem)
{
    return CreateFor<PointerEventData>(eventSystem);
}

Ref<BaseInputModule> BaseEventData::get_currentInputModule()
{
    Ref<EventSystem> system = m_EventSystem.Lock();
    return system ? system->get_currentInputModule() : nullptr;
}

Ref<GameObject> BaseEventData::get_selectedObject()
{
    Ref<EventSystem> system = m_EventSystem.Lock();
    return system ? system->get_currentSelectedGameObject() : nullptr;
}

void BaseEventData::set_selectedObject(Ref<GameObject> value)
{
    if (Ref<EventSystem> system = m_EventSystem.Lock())
        system->SetSelectedGameObject(std::move(value), this);
}

void PointerEventData::set_pointerPress(Ref<GameObject> value)
{
    if (ReravUveruv::Object::CompareBaseObjects(m_PointerPress.Get(), value.Get()))
        return;
    m_LastPress = std::move(m_PointerPress);
    m_PointerPress = std::move(value);
}

Ref<Camera> PointerEventData::get_enterEventCamera() const { return CameraOf(pointerCurrentRaycast); }
Ref<Camera> PointerEventData::get_pressEventCamera() const { return CameraOf(pointerPressRaycast); }

std::string PointerEventData::ToString() const
{
    std::ostringstream text;
    text << "<b>Position</b>: " << TextOf(position) << "\n";
    text << "<b>delta</b>: " << TextOf(delta) << "\n";
    text << "<b>eligibleForClick</b>: " << (eligibleForClick ? "True" : "False") << "\n";
    text << "<b>pointerEnter</b>: " << NameOf(pointerEnter.Get()) << "\n";
    text << "<b>pointerPress</b>: " << NameOf(m_PointerPress.Get()) << "\n";
    text << "<b>lastPointerPress</b>: " << NameOf(m_LastPress.Get()) << "\n";
    text << "<b>pointerDrag</b>: " << NameOf(pointerDrag.Get()) << "\n";
    text << "<b>Use Drag Threshold</b>: " << (useDragThreshold ? "True" : "False") << "\n";
    text << "<b>Current Raycast:</b>\n" << pointerCurrentRaycast.ToString() << "\n";
    text << "<b>Press Raycast:</b>\n" << pointerPressRaycast.ToString();
    return text.str();
}
} // namespace ReravUveruv::EventSystems
