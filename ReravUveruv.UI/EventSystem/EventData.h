#pragma once
// What travels with a UI event: the used flag, the event system it belongs to, a navigation move,
// and everything known about one pointer. RaycastResult describes one hit under a pointer.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Math/Vector.h"

#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ReravUveruv::EventSystems
{
class BaseInputModule;
class BaseRaycaster;
class EventSystem;

enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

// One hit of a raycaster. The default value is the cleared one a pointer starts with.
struct RaycastResult
{
    Ref<GameObject> m_GameObject;
    Ref<BaseRaycaster> module;
    float distance = 0;
    float index = 0;
    int32_t depth = 0;
    int32_t sortingLayer = 0;
    int32_t sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    Ref<GameObject> get_gameObject() const { return m_GameObject; }
    void set_gameObject(Ref<GameObject> value) { m_GameObject = std::move(value); }
    bool get_isValid() const;
    // Every field zero or none; the normal points up.
    void Clear();
    // Empty when not valid.
    std::string ToString() const;
};

class AbstractEventData : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(AbstractEventData, ScriptingObject)
public:
    virtual void Reset() { m_Used = false; }
    virtual void Use() { m_Used = true; }
    virtual bool get_used() { return m_Used; }

protected:
    bool m_Used = false;
};

class BaseEventData : public AbstractEventData
{
    KORVO_SCRIPT_CLASS(BaseEventData, AbstractEventData)
public:
    static Ref<BaseEventData> Create(const Ref<EventSystem>& eventSystem);
    Ref<BaseInputModule> get_currentInputModule();
    Ref<GameObject> get_selectedObject();
    void set_selectedObject(Ref<GameObject> value);

protected:
    // The system owns its cached event data, so this side is weak.
    ScriptRuntime::WeakRef<EventSystem> m_EventSystem;
    template <class T>
    static Ref<T> CreateFor(const Ref<EventSystem>& eventSystem);
};

class AxisEventData : public BaseEventData
{
    KORVO_SCRIPT_CLASS(AxisEventData, BaseEventData)
public:
    static Ref<AxisEventData> Create(const Ref<EventSystem>& eventSystem);
    Vector2 get_moveVector() const { return m_MoveVector; }
    void set_moveVector(Vector2 value) { m_MoveVector = value; }
    MoveDirection get_moveDir() const { return m_MoveDir; }
    void set_moveDir(MoveDirection value) { m_MoveDir = value; }

private:
    Vector2 m_MoveVector;
    MoveDirection m_MoveDir = MoveDirection::None;
};

class PointerEventData : public BaseEventData
{
    KORVO_SCRIPT_CLASS(PointerEventData, BaseEventData)
public:
    enum class InputButton : int32_t
    {
        Left = 0,
        Right = 1,
        Middle = 2,
    };
    enum class FramePressState : int32_t
    {
        Pressed = 0,
        Released = 1,
        PressedAndReleased = 2,
        NotChanged = 3,
    };

    static Ref<PointerEventData> Create(const Ref<EventSystem>& eventSystem);

    Ref<GameObject> get_pointerPress() const { return m_PointerPress; }
    // The previous distinct target moves into lastPress.
    void set_pointerPress(Ref<GameObject> value);
    Ref<GameObject> get_lastPress() const { return m_LastPress; }

    std::vector<Ref<GameObject>> hoveredObjects;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    int32_t pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector3 worldPosition;
    Vector3 worldNormal;
    float clickTime = 0;
    int32_t clickCount = 0;
    Vector2 scrollDelta;
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0; }
    Ref<Camera> get_enterEventCamera() const;
    Ref<Camera> get_pressEventCamera() const;
    std::string ToString() const;

private:
    Ref<GameObject> m_PointerPress;
    Ref<GameObject> m_LastPress;
};

// Engine equality with null: no reference, or its engine object is gone.
inline bool IsNullObject(const ReravUveruv::Object* object) { return object == nullptr || object->IsScriptNull(); }
} // namespace ReravUveruv::EventSystems
