#pragma once
// The once-per-frame rebuild of stale UI elements. Elements queue for layout or graphic rebuild; the
// pass, run from the canvas's before-render event, rebuilds the layout queue (parents first) through
// the layout stages, lets the clippers clip, then rebuilds the graphic queue through the graphic
// stages. A throwing rebuild is logged with the element's transform and never ends the pass.

#include "ReravUveruv.UI/IndexedSet.h"
#include "ReravUveruv.UI/InterfaceRef.h"

#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/ScriptApi/Transform.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace ReravUveruv::UI
{
enum class CanvasUpdate : int32_t
{
    BeforeLayout = 0,
    Layout = 1,
    AfterLayout = 2,
    BeforeRender = 3,
    LateBeforeRender = 4,
    StageCount = 5,
};

// Anything that can be queued for rebuild.
class ICanvasElement
{
public:
    virtual ~ICanvasElement() = default;
    virtual void Rebuild(CanvasUpdate executing) = 0;
    // The context of logged exceptions and the key of the layout order.
    virtual Ref<Transform> get_transform() = 0;
    // The element left the layout queue: after the layout stages, by unregistration or as destroyed.
    virtual void LayoutComplete() = 0;
    // The element left the graphic queue.
    virtual void GraphicUpdateComplete() = 0;
    virtual bool IsDestroyed() = 0;
    // The queues hold one element per identity: the element itself unless it says otherwise.
    virtual size_t GetIdentityHash() { return std::hash<const void*>()(this); }
    virtual bool IdentityEquals(ICanvasElement* other) { return other == this; }
};

using CanvasElementRef = InterfaceRef<ICanvasElement>;
} // namespace ReravUveruv::UI

template <>
struct ReravUveruv::UI::Collections::IndexedSetKey<ReravUveruv::UI::CanvasElementRef>
{
    size_t operator()(const ReravUveruv::UI::CanvasElementRef& value) const
    {
        return value.IsNull() ? 0 : value->GetIdentityHash();
    }
    bool operator()(const ReravUveruv::UI::CanvasElementRef& a, const ReravUveruv::UI::CanvasElementRef& b) const
    {
        if (a.IsNull() || b.IsNull())
            return a.IsNull() == b.IsNull();
        return a.Get() == b.Get() || a->IdentityEquals(b.Get());
    }
};

namespace ReravUveruv::UI
{

// The two refusals, with the element's text for {0}.
inline constexpr const char* kGraphicRebuildInProgressFormat =
    "Trying to add {0} for graphic rebuild while a graphic rebuild loop is running. This is not supported.";
inline constexpr const char* kRemoveDuringRebuildFormat =
    "Trying to remove {0} from a rebuild list while its rebuild loop is running. This is not supported.";

class CanvasUpdateRegistry final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(CanvasUpdateRegistry, ScriptingObject)
public:
    // Made on first use; it subscribes its pass to Canvas.willRenderCanvases for good.
    static Ref<CanvasUpdateRegistry> get_instance();

    static void RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    static bool TryRegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    static void RegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    static bool TryRegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    // The layout removal, then the graphic removal.
    static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();

    // Depth of the transform: 0 for none and for a root.
    static int32_t ParentCount(Ref<Transform> child);
    // Shallower elements first.
    static int32_t SortLayoutList(const CanvasElementRef& x, const CanvasElementRef& y);
    static inline Collections::IndexedSet<CanvasElementRef>::Comparison sortLayoutFunction = &SortLayoutList;

    // The pass.
    void PerformUpdate();

    bool performingLayoutUpdate;
    bool performingGraphicUpdate;
    Collections::IndexedSet<CanvasElementRef> layoutQueue;
    Collections::IndexedSet<CanvasElementRef> graphicQueue;
    std::vector<int32_t> m_SortDepths; // the sort's keys, kept for reuse

private:
    static CanvasUpdateRegistry& Instance();
    void Subscribe();
    void SortLayoutQueue();
    bool InternalRegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    bool InternalRegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    void InternalUnRegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    void InternalUnRegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    void CleanInvalidItems();
    // Stages first..last over the queue, indexing it and reading its count at every step.
    static void RunStages(Collections::IndexedSet<CanvasElementRef>& queue, CanvasUpdate first, CanvasUpdate last);
    static bool ObjectValidForUpdate(const CanvasElementRef& element) { return element.IsValid(); }
};

class IClipper
{
public:
    virtual ~IClipper() = default;
    virtual void PerformClipping() = 0;
};

class ClipperRegistry final : public ScriptingObject
{
    KORVO_SCRIPT_CLASS(ClipperRegistry, ScriptingObject)
public:
    static Ref<ClipperRegistry> get_instance();
    // A null clipper changes nothing; a clipper is registered once.
    static void Register(IClipper* clipper);
    static void Unregister(IClipper* clipper);
    // Each clipper's PerformClipping, in registration order.
    void Cull();

    Collections::IndexedSet<InterfaceRef<IClipper>> clippers;
};

// The element as logged: an engine object's text, else its class's full name.
String ElementText(const CanvasElementRef& element);
} // namespace ReravUveruv::UI
