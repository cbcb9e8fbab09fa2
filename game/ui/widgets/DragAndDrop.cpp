#include "game/ui/widgets/DragAndDrop.h"

#include "game/util/Liveness.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Input.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Kits/Tween/Tween.h"

namespace Game
{
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ReravUveruv::EventSystems::PointerEventData;
using ScriptRuntime::Ref;

// [SECTION] DragSource

void DragSource::set_currentTarget(Ref<DropTarget> target)
{
    previousTarget = currentTarget;
    currentTarget = target;
    if (IsLive(target))
        target->set_content(Ref<DragSource>(this));
}

void DragSource::OnBeginDrag(PointerEventData* eventData)
{
    if (!eventData)
        return;
    const Ref<DragSource> self(this);
    ProcessBeginDrag(eventData->pointerId);
    if (IsLive(self) && isDragging)
    {
        m_PointerDragOpen = true;
        m_PointerDrag = eventData->pointerId;
    }
}

void DragSource::SetBlocksRaycasts(bool blocks)
{
    if (const Ref<ReravUveruv::CanvasGroup> group = GetComponent<ReravUveruv::CanvasGroup>(); IsLive(group))
        group->set_blocksRaycasts(blocks);
}

void DragSource::ProcessBeginDrag(int32_t pointerId)
{
    if (!canDrag)
        return;
    const Ref<Transform> transform = get_transform();
    if (!homeParent)
    {
        homeParent = transform->get_parent();
        homeSiblingIndex = transform->GetSiblingIndex();
        homeLocalPosition = transform->get_localPosition();
        homeLocalScale = transform->get_localScale();
    }
    isDragging = true;
    dragPointerId = pointerId;
    if (IsLive(dragParent))
        transform->SetParent(dragParent, false);
    SetBlocksRaycasts(false);
    dragStartPosition = transform->get_position();
    const Vector3 mouse = ReravUveruv::Input::mousePosition();
    dragOffset = dragStartPosition - MouseToWorld(Vector3(mouse.x, mouse.y, dragStartPosition.z));
    if (onStartDrag)
        onStartDrag.Invoke();
}

Vector3 DragSource::MouseToWorld(Vector3 screenPoint)
{
    const Ref<ReravUveruv::Canvas> canvas = get_gameObject()->GetComponentInParent<ReravUveruv::Canvas>();
    if (IsLive(canvas))
        if (const Ref<ReravUveruv::Camera> camera = canvas->get_worldCamera(); IsLive(camera))
            return camera->ScreenToWorldPoint(screenPoint);
    return screenPoint;
}

void DragSource::OnDrag(PointerEventData* eventData)
{
    if (!isDragging || !eventData || eventData->pointerId != dragPointerId)
        return;
    get_transform()->set_position(dragOffset + MouseToWorld(Vector3(eventData->position.x, eventData->position.y, dragStartPosition.z)));
}

void DragSource::OnEndDrag(PointerEventData* eventData)
{
    // The end of the pointer drag that began here: a drop completes the drag first (and clears
    // dragPointerId), and a pointer whose drag never began (canDrag false) ends nothing.
    if (!eventData || !m_PointerDragOpen || eventData->pointerId != m_PointerDrag)
        return;
    m_PointerDragOpen = false;
    const Ref<DragSource> self(this);
    if (isDragging)
        ReturnToPreviousTarget();
    if (IsLive(self) && onFinishDrag)
        onFinishDrag.Invoke();
}

void DragSource::OnDragComplete()
{
    isDragging = false;
    dragPointerId = -1;
    get_transform()->set_position(dragStartPosition);
    SetBlocksRaycasts(true);
}

void DragSource::ReturnToPreviousTarget()
{
    if (isDragging)
        OnDragComplete();
    if (IsLive(previousTarget))
    {
        set_currentTarget(previousTarget);
        previousTarget = currentTarget;
        return;
    }
    currentTarget = nullptr;
    if (IsLive(homeParent))
    {
        SetDragSourceParent(homeParent);
        const Ref<Transform> transform = get_transform();
        transform->SetSiblingIndex(homeSiblingIndex);
        transform->set_localPosition(homeLocalPosition);
    }
}

void DragSource::AutoDrag(Ref<DropTarget> target, float duration)
{
    if (!IsLive(target))
        return;
    ProcessBeginDrag(-1);
    if (m_AutoDrag)
        m_AutoDrag->Kill();
    const ScriptRuntime::WeakRef<DragSource> weakSource(Ref<DragSource>(this));
    const ScriptRuntime::WeakRef<DropTarget> weakTarget(target);
    auto move = Tween::Tweens::Move(get_transform(), target->get_transform()->get_position(), duration);
    move->OnComplete([weakSource, weakTarget] {
        const Ref<DragSource> source = weakSource.Lock();
        const Ref<DropTarget> slot = weakTarget.Lock();
        if (!IsLive(source))
            return;
        source->m_AutoDrag = nullptr;
        if (IsLive(slot))
            slot->CompleteDrop(source);
    });
    m_AutoDrag = move;
}

void DragSource::SetDragSourceParent(Ref<Transform> parent)
{
    const Ref<Transform> transform = get_transform();
    transform->SetParent(parent, false);
    transform->set_localPosition(Vector3::zero());
    transform->set_localScale(homeLocalScale);
}

void DragSource::OnDestroy()
{
    if (m_AutoDrag)
        m_AutoDrag->Kill();
    m_AutoDrag = nullptr;
}

// [SECTION] DropTarget

void DropTarget::set_content(Ref<DragSource> source)
{
    content = source;
    if (IsLive(source))
        source->SetDragSourceParent(get_transform());
}

bool DropTarget::CanDrop() const { return !IsLive(content); }

void DropTarget::CompleteDrop(Ref<DragSource> source)
{
    if (!IsLive(source))
        return;
    source->OnDragComplete();
    set_content(source);
    if (source->onDrop)
        source->onDrop.Invoke(Ref<DropTarget>(this));
}

void DropTarget::OnDrop(PointerEventData* eventData)
{
    if (!eventData || !acceptDrops || !IsLive(eventData->pointerDrag))
        return;
    const Ref<DragSource> source = eventData->pointerDrag->GetComponent<DragSource>();
    if (IsLive(source) && source->isDragging)
        CompleteDrop(source);
}

// [SECTION] Registration

void RegisterDragAndDropClasses(ScriptRuntime::ImageBuilder& image)
{
    namespace ES = ReravUveruv::EventSystems;
    // Each names the other: both classes first, then their fields.
    ScriptRuntime::ClassBuilder<DropTarget> target = image.Class<DropTarget>("", "DropTarget");
    ScriptRuntime::ClassBuilder<DragSource> source = image.Class<DragSource>("", "DragSource");
    target.Implements<ES::IDropHandler>().Field("content", &DropTarget::content).Field("acceptDrops", &DropTarget::acceptDrops);
    source.Implements<ES::IBeginDragHandler>()
        .Implements<ES::IDragHandler>()
        .Implements<ES::IEndDragHandler>()
        .Field("dragParent", &DragSource::dragParent)
        .Field("isDragging", &DragSource::isDragging)
        .Field("canDrag", &DragSource::canDrag)
        .Field("previousTarget", &DragSource::previousTarget)
        .Field("currentTarget", &DragSource::currentTarget)
        .Field("dragPointerId", &DragSource::dragPointerId)
        .Field("homeParent", &DragSource::homeParent)
        .Field("homeSiblingIndex", &DragSource::homeSiblingIndex)
        .Field("homeLocalPosition", &DragSource::homeLocalPosition)
        .Field("homeLocalScale", &DragSource::homeLocalScale)
        .Field("dragStartPosition", &DragSource::dragStartPosition)
        .Field("dragOffset", &DragSource::dragOffset)
        .Method<&DragSource::OnDestroy>("OnDestroy");
}
}
