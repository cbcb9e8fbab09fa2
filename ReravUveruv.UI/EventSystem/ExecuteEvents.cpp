#include "ReravUveruv.UI/EventSystem/ExecuteEvents.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <string>

namespace ReravUveruv::EventSystems
{
namespace
{
std::string Demangled(const char* name)
{
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && text ? text : name;
    std::free(text);
    const size_t at = result.rfind("::");
    return at == std::string::npos ? result : result.substr(at + 2);
}

std::string ClassName(ScriptingObject* object)
{
    return object ? ScriptRuntime::FullName(object->GetScriptingClass()) : std::string("null");
}

void OnPointerEnter(IPointerEnterHandler* handler, BaseEventData* data) { handler->OnPointerEnter(ExecuteEvents::ValidateEventData<PointerEventData>(data)); }
void OnPointerExit(IPointerExitHandler* handler, BaseEventData* data) { handler->OnPointerExit(ExecuteEvents::ValidateEventData<PointerEventData>(data)); }
void OnPointerDown(IPointerDownHandler* handler, BaseEventData* data) { handler->OnPointerDown(ExecuteEvents::ValidateEventData<PointerEventData>(data)); }
void OnPointerUp(IPointerUpHandler* handler, BaseEventData* data) { handler->OnPointerUp(ExecuteEvents::ValidateEventData<PointerEventData>(data)); }
void OnPointerClick(IPointerClickHandler* handler, BaseEventData* data) { handler->OnPointerClick(ExecuteEvents::ValidateEventData<PointerEventData>(data)); }
void OnInitializePotentialDrag(IInitializePotentialDragHandler* handler, BaseEventData* data)
{
    handler->OnInitializePotentialDrag(ExecuteEvents::ValidateEventData<PointerEventData>(data));
}
void OnBeginDrag(IBeginDragHandler* handler, BaseEventData* data) { handler->OnBeginDrag(ExecuteEvents::ValidateEventData<PointerEventData>(data)); }
void OnDrag(IDragHandler* handler, BaseEventData* data) { handler->OnDrag(ExecuteEvents::ValidateEventData<PointerEventData>(data)); }
void OnEndDrag(IEndDragHandler* handler, BaseEventData* data) { handler->OnEndDrag(ExecuteEvents::ValidateEventData<PointerEventData>(data)); }
void OnDrop(IDropHandler* handler, BaseEventData* data) { handler->OnDrop(ExecuteEvents::ValidateEventData<PointerEventData>(data)); }
void OnScroll(IScrollHandler* handler, BaseEventData* data) { handler->OnScroll(ExecuteEvents::ValidateEventData<PointerEventData>(data)); }
void OnUpdateSelected(IUpdateSelectedHandler* handler, BaseEventData* data) { handler->OnUpdateSelected(data); }
void OnSelect(ISelectHandler* handler, BaseEventData* data) { handler->OnSelect(data); }
void OnDeselect(IDeselectHandler* handler, BaseEventData* data) { handler->OnDeselect(data); }
void OnMove(IMoveHandler* handler, BaseEventData* data) { handler->OnMove(ExecuteEvents::ValidateEventData<AxisEventData>(data)); }
void OnSubmit(ISubmitHandler* handler, BaseEventData* data) { handler->OnSubmit(data); }
void OnCancel(ICancelHandler* handler, BaseEventData* data) { handler->OnCancel(data); }
} // namespace

EventFunction<IPointerEnterHandler> ExecuteEvents::get_pointerEnterHandler() { return &OnPointerEnter; }
EventFunction<IPointerExitHandler> ExecuteEvents::get_pointerExitHandler() { return &OnPointerExit; }
EventFunction<IPointerDownHandler> ExecuteEvents::get_pointerDownHandler() { return &OnPointerDown; }
EventFunction<IPointerUpHandler> ExecuteEvents::get_pointerUpHandler() { return &OnPointerUp; }
EventFunction<IPointerClickHandler> ExecuteEvents::get_pointerClickHandler() { return &OnPointerClick; }
EventFunction<IInitializePotentialDragHandler> ExecuteEvents::get_initializePotentialDrag() { return &OnInitializePotentialDrag; }
EventFunction<IBeginDragHandler> ExecuteEvents::get_beginDragHandler() { return &OnBeginDrag; }
EventFunction<IDragHandler> ExecuteEvents::get_dragHandler() { return &OnDrag; }
EventFunction<IEndDragHandler> ExecuteEvents::get_endDragHandler() { return &OnEndDrag; }
EventFunction<IDropHandler> ExecuteEvents::get_dropHandler() { return &OnDrop; }
EventFunction<IScrollHandler> ExecuteEvents::get_scrollHandler() { return &OnScroll; }
EventFunction<IUpdateSelectedHandler> ExecuteEvents::get_updateSelectedHandler() { return &OnUpdateSelected; }
EventFunction<ISelectHandler> ExecuteEvents::get_selectHandler() { return &OnSelect; }
EventFunction<IDeselectHandler> ExecuteEvents::get_deselectHandler() { return &OnDeselect; }
EventFunction<IMoveHandler> ExecuteEvents::get_moveHandler() { return &OnMove; }
EventFunction<ISubmitHandler> ExecuteEvents::get_submitHandler() { return &OnSubmit; }
EventFunction<ICancelHandler> ExecuteEvents::get_cancelHandler() { return &OnCancel; }

std::span<ScriptingObject* const> ExecuteEvents::ComponentWrappers(const Ref<GameObject>& go, WrapperSlots& slots)
{
    ScriptingObject** wrappers = slots.inlineSlots;
    int32_t count = go->GetComponentWrappers(wrappers, WrapperSlots::kInline);
    if (count > WrapperSlots::kInline)
    {
        slots.more.resize(size_t(count));
        wrappers = slots.more.data();
        count = std::min(go->GetComponentWrappers(wrappers, count), count);
    }
    return {wrappers, size_t(std::max(count, 0))};
}

void ExecuteEvents::GetEventChain(const Ref<GameObject>& root, TransformList& eventChain)
{
    eventChain.clear();
    if (IsNullObject(root.Get()))
        return;
    for (Ref<Transform> t = root->get_transform(); !IsNullObject(t.Get()); t = t->get_parent())
        eventChain.push_back(t);
}

void ExecuteEvents::LogCastFailure(const std::type_info& expected, Component* received)
{
    std::string message = "Type " + ClassName(received) + " expected " + Demangled(expected.name()) + " received.";
    Ref<ScriptingException> exception(ScriptRuntime::NewCorlibException("InvalidCastException", message.c_str()));
    Debug::LogException(exception);
}

void ExecuteEvents::RaiseWrongData(BaseEventData* data, ScriptingClass* expected)
{
    ScriptRuntime::ThrowCorlibException(
        "ArgumentException",
        ("Invalid type: " + ClassName(data) + " passed to event expecting " + ScriptRuntime::FullName(expected)).c_str());
}

void ExecuteEvents::LogCurrentException()
{
    Ref<ScriptingException> exception(ScriptRuntime::ExceptionFromCurrent());
    Debug::LogException(exception);
}
} // namespace ReravUveruv::EventSystems
