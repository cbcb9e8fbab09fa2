#pragma once
// The handler interfaces: a component implements one to receive one kind of UI event.

namespace ReravUveruv::EventSystems
{
class AxisEventData;
class BaseEventData;
class PointerEventData;

class IEventSystemHandler
{
public:
    virtual ~IEventSystemHandler() = default;
};

#define KORVO_UI_HANDLER(Interface, Method, Data)           \
    class Interface : public virtual IEventSystemHandler \
    {                                                    \
    public:                                              \
        virtual void Method(Data* eventData) = 0;        \
    };
KORVO_UI_HANDLER(IPointerEnterHandler, OnPointerEnter, PointerEventData)
KORVO_UI_HANDLER(IPointerExitHandler, OnPointerExit, PointerEventData)
KORVO_UI_HANDLER(IPointerDownHandler, OnPointerDown, PointerEventData)
KORVO_UI_HANDLER(IPointerUpHandler, OnPointerUp, PointerEventData)
KORVO_UI_HANDLER(IPointerClickHandler, OnPointerClick, PointerEventData)
KORVO_UI_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag, PointerEventData)
KORVO_UI_HANDLER(IBeginDragHandler, OnBeginDrag, PointerEventData)
KORVO_UI_HANDLER(IDragHandler, OnDrag, PointerEventData)
KORVO_UI_HANDLER(IEndDragHandler, OnEndDrag, PointerEventData)
KORVO_UI_HANDLER(IDropHandler, OnDrop, PointerEventData)
KORVO_UI_HANDLER(IScrollHandler, OnScroll, PointerEventData)
KORVO_UI_HANDLER(IUpdateSelectedHandler, OnUpdateSelected, BaseEventData)
KORVO_UI_HANDLER(ISelectHandler, OnSelect, BaseEventData)
KORVO_UI_HANDLER(IDeselectHandler, OnDeselect, BaseEventData)
KORVO_UI_HANDLER(IMoveHandler, OnMove, AxisEventData)
KORVO_UI_HANDLER(ISubmitHandler, OnSubmit, BaseEventData)
KORVO_UI_HANDLER(ICancelHandler, OnCancel, BaseEventData)
#undef KORVO_UI_HANDLER
} // namespace ReravUveruv::EventSystems
