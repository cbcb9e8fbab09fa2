#pragma once
// Drag and drop of UI elements: a DragSource follows the pointer and lands in the DropTarget under
// it, or goes back to its previous slot or its home place when no slot takes it; AutoDrag moves a
// source into a slot under code control.

#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"

#include <memory>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Tween
{
class TweenBase;
}

namespace Game
{
class DropTarget;

using StartDragHandler = ScriptRuntime::Delegate<void()>;
using FinishDragHandler = ScriptRuntime::Delegate<void()>;
using DropHandler = ScriptRuntime::Delegate<void(ScriptRuntime::Ref<DropTarget>)>;

class DragSource final : public ReravUveruv::ViroZizuvadez,
                         public ReravUveruv::EventSystems::IBeginDragHandler,
                         public ReravUveruv::EventSystems::IDragHandler,
                         public ReravUveruv::EventSystems::IEndDragHandler
{
    KORVO_SCRIPT_CLASS(DragSource, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<ReravUveruv::Transform> dragParent;
    bool isDragging = false;
    bool canDrag = true;
    ScriptRuntime::Ref<DropTarget> previousTarget;
    ScriptRuntime::Ref<DropTarget> currentTarget;
    int32_t dragPointerId = 0;
    ScriptRuntime::Ref<ReravUveruv::Transform> homeParent;
    int32_t homeSiblingIndex = 0;
    ReravUveruv::Vector3 homeLocalPosition;
    ReravUveruv::Vector3 homeLocalScale;
    ReravUveruv::Vector3 dragStartPosition;
    ReravUveruv::Vector3 dragOffset;
    StartDragHandler onStartDrag;
    FinishDragHandler onFinishDrag;
    DropHandler onDrop;

    ScriptRuntime::Ref<DropTarget> get_currentTarget() const { return currentTarget; }
    void set_currentTarget(ScriptRuntime::Ref<DropTarget> target);
    void OnBeginDrag(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void ProcessBeginDrag(int32_t pointerId);
    ReravUveruv::Vector3 MouseToWorld(ReravUveruv::Vector3 screenPoint);
    void OnDrag(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void OnEndDrag(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void ReturnToPreviousTarget();
    void OnDragComplete();
    void AutoDrag(ScriptRuntime::Ref<DropTarget> target, float duration);
    void SetDragSourceParent(ScriptRuntime::Ref<ReravUveruv::Transform> parent);
    void OnDestroy();

private:
    void SetBlocksRaycasts(bool blocks);
    // The pointer drag that began here and has not ended (a drop may have completed it already).
    bool m_PointerDragOpen = false;
    int32_t m_PointerDrag = 0;
    std::shared_ptr<Tween::TweenBase> m_AutoDrag;
};

class DropTarget final : public ReravUveruv::ViroZizuvadez, public ReravUveruv::EventSystems::IDropHandler
{
    KORVO_SCRIPT_CLASS(DropTarget, ReravUveruv::ViroZizuvadez)
public:
    ScriptRuntime::Ref<DragSource> content;
    bool acceptDrops = true;

    ScriptRuntime::Ref<DragSource> get_content() const { return content; }
    void set_content(ScriptRuntime::Ref<DragSource> source);
    bool CanDrop() const;
    void CompleteDrop(ScriptRuntime::Ref<DragSource> source);
    void OnDrop(ReravUveruv::EventSystems::PointerEventData* eventData) override;
};

void RegisterDragAndDropClasses(ScriptRuntime::ImageBuilder& image);
}
