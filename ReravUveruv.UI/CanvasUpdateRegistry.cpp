#include "ReravUveruv.UI/CanvasUpdateRegistry.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/Logging.h"
#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <string>

namespace ReravUveruv::UI
{
namespace
{
Ref<CanvasUpdateRegistry> s_UpdateRegistry;
Ref<ClipperRegistry> s_ClipperRegistry;

void LogRefusal(const char* format, ICanvasElement* element)
{
    std::string text = format;
    const size_t at = text.find("{0}");
    text.replace(at, 3, ElementText(CanvasElementRef(element)).ToUTF8());
    Debug::LogError(Ref<ScriptingObject>(String(text.c_str()).Get()));
}

// The transform of the element as the context of a logged exception; none when even that throws.
Ref<ReravUveruv::Object> ContextOf(const CanvasElementRef& element)
{
    if (!element.IsValid())
        return nullptr;
    try
    {
        return Ref<ReravUveruv::Object>(element->get_transform().Get());
    }
    catch (...)
    {
        return nullptr;
    }
}

void ResetRegistries()
{
    if (s_UpdateRegistry)
        Canvas::remove_willRenderCanvases(
            Canvas::WillRenderCanvases::Bind<&CanvasUpdateRegistry::PerformUpdate>(s_UpdateRegistry));
    s_UpdateRegistry = nullptr;
    s_ClipperRegistry = nullptr;
}
} // namespace

String ElementText(const CanvasElementRef& element)
{
    ScriptingObject* object = element.GetObject();
    if (object == nullptr)
        return String("null");
    if (auto* engineObject = dynamic_cast<ReravUveruv::Object*>(object); engineObject && !engineObject->IsScriptNull())
        return engineObject->ToString();
    return String(ScriptRuntime::FullName(object->GetScriptingClass()).c_str());
}

// [SECTION] The update registry

Ref<CanvasUpdateRegistry> CanvasUpdateRegistry::get_instance()
{
    if (!s_UpdateRegistry)
    {
        s_UpdateRegistry = ScriptRuntime::New<CanvasUpdateRegistry>();
        s_UpdateRegistry->Subscribe();
        ScriptRuntime::RegisterResetHook("ReravUveruv.UI.CanvasUpdateRegistry", &ResetRegistries);
    }
    return s_UpdateRegistry;
}

void CanvasUpdateRegistry::Subscribe()
{
    Canvas::add_willRenderCanvases(Canvas::WillRenderCanvases::Bind<&CanvasUpdateRegistry::PerformUpdate>(
        Ref<CanvasUpdateRegistry>(this)));
}

CanvasUpdateRegistry& CanvasUpdateRegistry::Instance()
{
    if (!s_UpdateRegistry)
        get_instance();
    return *s_UpdateRegistry;
}

void CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    Instance().InternalRegisterCanvasElementForLayoutRebuild(element);
}
bool CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    return Instance().InternalRegisterCanvasElementForLayoutRebuild(element);
}
void CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    Instance().InternalRegisterCanvasElementForGraphicRebuild(element);
}
bool CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    return Instance().InternalRegisterCanvasElementForGraphicRebuild(element);
}
void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* element)
{
    CanvasUpdateRegistry& registry = Instance();
    registry.InternalUnRegisterCanvasElementForLayoutRebuild(element);
    registry.InternalUnRegisterCanvasElementForGraphicRebuild(element);
}
bool CanvasUpdateRegistry::IsRebuildingLayout() { return Instance().performingLayoutUpdate; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return Instance().performingGraphicUpdate; }

// A null element is never queued.
bool CanvasUpdateRegistry::InternalRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    // An element marked again is found without making a reference to it.
    return element != nullptr && !layoutQueue.Contains(CanvasElementRef::Key(element)) &&
           layoutQueue.AddUnique(CanvasElementRef(element));
}

bool CanvasUpdateRegistry::InternalRegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    if (performingGraphicUpdate)
    {
        LogRefusal(kGraphicRebuildInProgressFormat, element);
        return false;
    }
    return element != nullptr && !graphicQueue.Contains(CanvasElementRef::Key(element)) &&
           graphicQueue.AddUnique(CanvasElementRef(element));
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    if (performingLayoutUpdate)
    {
        LogRefusal(kRemoveDuringRebuildFormat, element);
        return;
    }
    if (element == nullptr)
        return;
    CanvasElementRef held(element); // the completion call may let go of the element's last holder
    element->LayoutComplete();
    layoutQueue.Remove(held);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    if (performingGraphicUpdate)
    {
        LogRefusal(kRemoveDuringRebuildFormat, element);
        return;
    }
    if (element == nullptr)
        return;
    CanvasElementRef held(element);
    element->GraphicUpdateComplete();
    graphicQueue.Remove(held);
}

void CanvasUpdateRegistry::CleanInvalidItems()
{
    for (int32_t i = layoutQueue.Count() - 1; i >= 0; --i)
    {
        if (layoutQueue[i].IsNull())
        {
            layoutQueue.RemoveAt(i);
            continue;
        }
        if (layoutQueue[i]->IsDestroyed())
        {
            CanvasElementRef item = layoutQueue[i];
            layoutQueue.RemoveAt(i);
            item->LayoutComplete();
        }
    }
    for (int32_t i = graphicQueue.Count() - 1; i >= 0; --i)
    {
        if (graphicQueue[i].IsNull())
        {
            graphicQueue.RemoveAt(i);
            continue;
        }
        if (graphicQueue[i]->IsDestroyed())
        {
            CanvasElementRef item = graphicQueue[i];
            graphicQueue.RemoveAt(i);
            item->GraphicUpdateComplete();
        }
    }
}

int32_t CanvasUpdateRegistry::ParentCount(Ref<Transform> child)
{
    if (!child)
        return 0;
    int32_t count = 0;
    for (Ref<Transform> parent = child->get_parent(); parent; parent = parent->get_parent())
        ++count;
    return count;
}

int32_t CanvasUpdateRegistry::SortLayoutList(const CanvasElementRef& x, const CanvasElementRef& y)
{
    return ParentCount(x->get_transform()) - ParentCount(y->get_transform());
}

// The order of sortLayoutFunction, with each element's depth walked once rather than per comparison.
void CanvasUpdateRegistry::SortLayoutQueue()
{
    if (layoutQueue.Count() < 2)
        return;
    m_SortDepths.clear();
    bool sorted = true;
    for (int32_t i = 0; i < layoutQueue.Count(); ++i)
    {
        m_SortDepths.push_back(ParentCount(layoutQueue[i]->get_transform()));
        sorted = sorted && (i == 0 || m_SortDepths[size_t(i - 1)] <= m_SortDepths[size_t(i)]);
    }
    if (!sorted)
        layoutQueue.SortByKeys(m_SortDepths);
}

void CanvasUpdateRegistry::RunStages(Collections::IndexedSet<CanvasElementRef>& queue, CanvasUpdate first,
                                     CanvasUpdate last)
{
    for (int32_t stage = int32_t(first); stage <= int32_t(last); ++stage)
        for (int32_t j = 0; j < queue.Count(); ++j)
        {
            // The queue keeps the element: removals are refused while its stages run.
            if (!ObjectValidForUpdate(queue[j]))
                continue;
            ICanvasElement* element = queue[j].Get();
            try
            {
                element->Rebuild(CanvasUpdate(stage));
            }
            catch (...)
            {
                Ref<ScriptingException> exception(ScriptRuntime::ExceptionFromCurrent());
                Debug::LogException(exception, ContextOf(j < queue.Count() ? queue[j] : CanvasElementRef(element)));
            }
        }
}

void CanvasUpdateRegistry::PerformUpdate()
{
    Ref<CanvasUpdateRegistry> self(this); // a listener may drop the instance
    CleanInvalidItems();

    performingLayoutUpdate = true;
    SortLayoutQueue();
    RunStages(layoutQueue, CanvasUpdate::BeforeLayout, CanvasUpdate::AfterLayout);
    for (int32_t i = 0; i < layoutQueue.Count(); ++i)
    {
        CanvasElementRef element = layoutQueue[i];
        element->LayoutComplete();
    }
    layoutQueue.Clear();
    performingLayoutUpdate = false;

    ClipperRegistry::get_instance()->Cull();

    performingGraphicUpdate = true;
    RunStages(graphicQueue, CanvasUpdate::BeforeRender, CanvasUpdate::LateBeforeRender);
    for (int32_t i = 0; i < graphicQueue.Count(); ++i)
    {
        CanvasElementRef element = graphicQueue[i];
        element->GraphicUpdateComplete();
    }
    graphicQueue.Clear();
    performingGraphicUpdate = false;
}

// [SECTION] The clipper registry

Ref<ClipperRegistry> ClipperRegistry::get_instance()
{
    if (!s_ClipperRegistry)
    {
        s_ClipperRegistry = ScriptRuntime::New<ClipperRegistry>();
        ScriptRuntime::RegisterResetHook("ReravUveruv.UI.CanvasUpdateRegistry", &ResetRegistries);
    }
    return s_ClipperRegistry;
}

void ClipperRegistry::Register(IClipper* clipper)
{
    if (clipper == nullptr)
        return;
    get_instance()->clippers.AddUnique(InterfaceRef<IClipper>(clipper));
}

void ClipperRegistry::Unregister(IClipper* clipper) { get_instance()->clippers.Remove(InterfaceRef<IClipper>(clipper)); }

void ClipperRegistry::Cull()
{
    for (int32_t i = 0; i < clippers.Count(); ++i)
    {
        InterfaceRef<IClipper> clipper = clippers[i];
        clipper->PerformClipping();
    }
}
} // namespace ReravUveruv::UI
