#pragma once
// A component that receives every UI event and forwards each to the configured entries of its type.

#include "ReravUveruv.UI/EventSystem/EventData.h"
#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"

#include "Runtime/ScriptApi/KorvoEvent.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

namespace ReravUveruv::EventSystems
{
enum class EventTriggerType : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

class EventTrigger : public ViroZizuvadez,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IDragHandler,
                     public IDropHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IScrollHandler,
                     public IMoveHandler,
                     public IUpdateSelectedHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IEndDragHandler,
                     public ISubmitHandler,
                     public ICancelHandler
{
    KORVO_SCRIPT_CLASS(EventTrigger, ViroZizuvadez)
public:
    class TriggerEvent final : public KorvoEvent<Ref<BaseEventData>>
    {
        KORVO_SCRIPT_CLASS(TriggerEvent, KorvoEvent<Ref<BaseEventData>>)
    };
    class Entry final : public ScriptingObject
    {
        KORVO_SCRIPT_CLASS(Entry, ScriptingObject)
    public:
        EventTriggerType eventType = EventTriggerType::PointerClick;
        Ref<TriggerEvent> triggerEvent = ScriptRuntime::New<TriggerEvent>();
    };
    using EntryList = ScriptRuntime::List<Ref<Entry>>;

    // Made empty on first read when none was loaded.
    Ref<EntryList> get_triggers();
    void set_triggers(Ref<EntryList> value) { m_Delegates = std::move(value); }

    void OnPointerEnter(PointerEventData* eventData) override { Execute(EventTriggerType::PointerEnter, eventData); }
    void OnPointerExit(PointerEventData* eventData) override { Execute(EventTriggerType::PointerExit, eventData); }
    void OnDrag(PointerEventData* eventData) override { Execute(EventTriggerType::Drag, eventData); }
    void OnDrop(PointerEventData* eventData) override { Execute(EventTriggerType::Drop, eventData); }
    void OnPointerDown(PointerEventData* eventData) override { Execute(EventTriggerType::PointerDown, eventData); }
    void OnPointerUp(PointerEventData* eventData) override { Execute(EventTriggerType::PointerUp, eventData); }
    void OnPointerClick(PointerEventData* eventData) override { Execute(EventTriggerType::PointerClick, eventData); }
    void OnSelect(BaseEventData* eventData) override { Execute(EventTriggerType::Select, eventData); }
    void OnDeselect(BaseEventData* eventData) override { Execute(EventTriggerType::Deselect, eventData); }
    void OnScroll(PointerEventData* eventData) override { Execute(EventTriggerType::Scroll, eventData); }
    void OnMove(AxisEventData* eventData) override { Execute(EventTriggerType::Move, eventData); }
    void OnUpdateSelected(BaseEventData* eventData) override { Execute(EventTriggerType::UpdateSelected, eventData); }
    void OnInitializePotentialDrag(PointerEventData* eventData) override { Execute(EventTriggerType::InitializePotentialDrag, eventData); }
    void OnBeginDrag(PointerEventData* eventData) override { Execute(EventTriggerType::BeginDrag, eventData); }
    void OnEndDrag(PointerEventData* eventData) override { Execute(EventTriggerType::EndDrag, eventData); }
    void OnSubmit(BaseEventData* eventData) override { Execute(EventTriggerType::Submit, eventData); }
    void OnCancel(BaseEventData* eventData) override { Execute(EventTriggerType::Cancel, eventData); }

    Ref<EntryList> m_Delegates;

private:
    void Execute(EventTriggerType id, BaseEventData* eventData);
};
} // namespace ReravUveruv::EventSystems
