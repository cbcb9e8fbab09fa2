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
bool CanvasUpdateRegistry::IsRebuildingLayout() { return Instance().m_PerformingLayoutUpdate; }
bool CanvasUpdateRegistry::IsRebuildingGraphics() { return Instance().m_PerformingGraphicUpdate; }

// A null element is never queued.
bool CanvasUpdateRegistry::InternalRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    return element != nullptr && m_LayoutRebuildQueue.AddUnique(CanvasElementRef(element));
}

bool CanvasUpdateRegistry::InternalRegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    if (m_PerformingGraphicUpdate)
    {
        LogRefusal(kGraphicRebuildInProgressFormat, element);
        return false;
    }
    return element != nullptr && m_GraphicRebuildQueue.AddUnique(CanvasElementRef(element));
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForLayoutRebuild(ICanvasElement* element)
{
    if (m_PerformingLayoutUpdate)
    {
        LogRefusal(kRemoveDuringRebuildFormat, element);
        return;
    }
    if (element == nullptr)
        return;
    CanvasElementRef held(element); // the completion call may let go of the element's last holder
    element->LayoutComplete();
    m_LayoutRebuildQueue.Remove(held);
}

void CanvasUpdateRegistry::InternalUnRegisterCanvasElementForGraphicRebuild(ICanvasElement* element)
{
    if (m_PerformingGraphicUpdate)
    {
        LogRefusal(kRemoveDuringRebuildFormat, element);
        return;
    }
    if (element == nullptr)
        return;
    CanvasElementRef held(element);
    element->GraphicUpdateComplete();
    m_GraphicRebuildQueue.Remove(held);
}

void CanvasUpdateRegistry::CleanInvalidItems()
{
    for (int32_t i = m_LayoutRebuildQueue.Count() - 1; i >= 0; --i)
    {
        if (m_LayoutRebuildQueue[i].IsNull())
        {
            m_LayoutRebuildQueue.RemoveAt(i);
            continue;
        }
        if (m_LayoutRebuildQueue[i]->IsDestroyed())
        {
            CanvasElementRef item = m_LayoutRebuildQueue[i];
            m_LayoutRebuildQueue.RemoveAt(i);
            item->LayoutComplete();
        }
    }
    for (int32_t i = m_GraphicRebuildQueue.Count() - 1; i >= 0; --i)
    {
        if (m_GraphicRebuildQueue[i].IsNull())
        {
            m_GraphicRebuildQueue.RemoveAt(i);
            continue;
        }
        if (m_GraphicRebuildQueue[i]->IsDestroyed())
        {
            CanvasElementRef item = m_GraphicRebuildQueue[i];
            m_GraphicRebuildQueue.RemoveAt(i);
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
    if (m_LayoutRebuildQueue.Count() < 2)
        return;
    m_SortDepths.clear();
    bool sorted = true;
    for (int32_t i = 0; i < m_LayoutRebuildQueue.Count(); ++i)
    {
        m_SortDepths.push_back(ParentCount(m_LayoutRebuildQueue[i]->get_transform()));
        sorted = sorted && (i == 0 || m_SortDepths[size_t(i - 1)] <= m_SortDepths[size_t(i)]);
    }
    if (!sorted)
        m_LayoutRebuildQueue.SortByKeys(m_SortDepths);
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

    m_PerformingLayoutUpdate = true;
    SortLayoutQueue();
    RunStages(m_LayoutRebuildQueue, CanvasUpdate::BeforeLayout, CanvasUpdate::AfterLayout);
    for (int32_t i = 0; i < m_LayoutRebuildQueue.Count(); ++i)
    {
        CanvasElementRef element = m_LayoutRebuildQueue[i];
        element->LayoutComplete();
    }
    m_LayoutRebuildQueue.Clear();
    m_PerformingLayoutUpdate = false;

    ClipperRegistry::get_instance()->Cull();

    m_PerformingGraphicUpdate = true;
    RunStages(m_GraphicRebuildQueue, CanvasUpdate::BeforeRender, CanvasUpdate::LateBeforeRender);
    for (int32_t i = 0; i < m_GraphicRebuildQueue.Count(); ++i)
    {
        CanvasElementRef element = m_GraphicRebuildQueue[i];
        element->GraphicUpdateComplete();
    }
    m_GraphicRebuildQueue.Clear();
    m_PerformingGraphicUpdate = false;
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
    get_instance()->m_Clippers.AddUnique(InterfaceRef<IClipper>(clipper));
}

void ClipperRegistry::Unregister(IClipper* clipper) { get_instance()->m_Clippers.Remove(InterfaceRef<IClipper>(clipper)); }

void ClipperRegistry::Cull()
{
    for (int32_t i = 0; i < m_Clippers.Count(); ++i)
    {
        InterfaceRef<IClipper> clipper = m_Clippers[i];
        clipper->PerformClipping();
    }
}
} // namespace ReravUveruv::UI
