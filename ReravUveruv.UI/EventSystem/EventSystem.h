#pragma once
// The per-scene hub of UI input: one current system elects and ticks the input modules on its game
// object, sorts the hits of every raycaster, and owns the selection.

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/UIBehaviour.h"

#include <string>
#include <vector>

namespace ReravUveruv::EventSystems
{
class EventSystem;

// The base every input module stands on: the slots the event system calls, and the enable hooks
// that keep the system's module list in step.
class BaseInputModule : public UIBehaviour
{
    KORVO_SCRIPT_CLASS(BaseInputModule, UIBehaviour)
public:
    virtual void Process() = 0;
    virtual bool IsPointerOverGameObject(int32_t pointerId);
    virtual bool ShouldActivateModule();
    virtual void DeactivateModule() {}
    virtual void ActivateModule() {}
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() { return true; }

    virtual Ref<AxisEventData> GetAxisEventData(float x, float y, float moveDeadZone);
    virtual Ref<BaseEventData> GetBaseEventData();
    virtual String ToString();

    void OnEnable() override;
    void OnDisable() override;
    Ref<EventSystem> get_eventSystem() const { return m_EventSystem; }

    // The first hit whose object still exists; the cleared result when none does.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    static MoveDirection DetermineMoveDirection(float x, float y) { return DetermineMoveDirection(x, y, 0.6f); }
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    static Ref<GameObject> FindCommonRoot(const Ref<GameObject>& g1, const Ref<GameObject>& g2);
    // Exits to what the pointer left and enters to what it reached, below their common root.
    void HandlePointerExitAndEnter(PointerEventData* currentPointerData, const Ref<GameObject>& newEnterTarget);

protected:
    std::vector<RaycastResult> m_RaycastResultCache;
    Ref<AxisEventData> m_AxisEventData;
    Ref<EventSystem> m_EventSystem;
    Ref<BaseEventData> m_BaseEventData;
};

class EventSystem : public UIBehaviour
{
    KORVO_SCRIPT_CLASS(EventSystem, UIBehaviour)
public:
    static Ref<EventSystem> get_current();
    static void set_current(Ref<EventSystem> value);

    bool get_sendNavigationEvents() const { return m_sendNavigationEvents; }
    void set_sendNavigationEvents(bool value) { m_sendNavigationEvents = value; }
    int32_t get_pixelDragThreshold() const { return m_DragThreshold; }
    void set_pixelDragThreshold(int32_t value) { m_DragThreshold = value; }
    Ref<GameObject> get_firstSelectedGameObject() const { return m_FirstSelected; }
    void set_firstSelectedGameObject(Ref<GameObject> value) { m_FirstSelected = std::move(value); }
    Ref<BaseInputModule> get_currentInputModule() const { return m_CurrentInputModule; }
    Ref<GameObject> get_currentSelectedGameObject() const { return m_CurrentSelected; }
    bool get_alreadySelecting() const { return m_SelectionGuard; }
    // Kept for old callers; nothing records it.
    Ref<GameObject> get_lastSelectedGameObject() const { return nullptr; }

    void UpdateModules();
    void SetSelectedGameObject(Ref<GameObject> selected, BaseEventData* pointer);
    void SetSelectedGameObject(Ref<GameObject> selected);
    // Clears the list, appends every active raycaster's hits and sorts them, the receiver first.
    void RaycastAll(PointerEventData* eventData, std::vector<RaycastResult>& raycastResults);
    bool IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }
    bool IsPointerOverGameObject(int32_t pointerId);

    void OnEnable() override;
    void OnDisable() override;
    void Update();
    std::string ToString();

    // Negative puts lhs first.
    static int32_t RaycastComparer(const RaycastResult& lhs, const RaycastResult& rhs);

    Ref<GameObject> m_FirstSelected;
    bool m_sendNavigationEvents = true;
    int32_t m_DragThreshold = 5;

private:
    Ref<BaseEventData> get_baseEventDataCache();
    void ChangeEventModule(const Ref<BaseInputModule>& module);

    std::vector<Ref<BaseInputModule>> m_InputModules;
    Ref<BaseInputModule> m_CurrentInputModule;
    Ref<GameObject> m_CurrentSelected;
    bool m_SelectionGuard = false;
    Ref<BaseEventData> m_DummyData;
};
} // namespace ReravUveruv::EventSystems
