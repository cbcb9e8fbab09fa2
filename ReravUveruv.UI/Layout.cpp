#include "ReravUveruv.UI/Layout.h"

#include "ReravUveruv.UI/SetPropertyUtility.h"

#include "Runtime/ScriptApi/Object.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <limits>
#include <memory>
#include <vector>

namespace ReravUveruv::UI
{
namespace
{
using ComponentList = List<Ref<Component>>;

std::unique_ptr<ObjectPool<LayoutRebuilder>> s_Rebuilders;

bool IsLive(const ScriptingObject* object)
{
    auto* engineObject = dynamic_cast<const ReravUveruv::Object*>(object);
    return engineObject != nullptr && ReravUveruv::Object::op_Implicit(Ref<ReravUveruv::Object>(const_cast<ReravUveruv::Object*>(engineObject)));
}

// The rect's components of the interface I, disabled behaviours stripped.
template <class I>
void FillEnabled(const Ref<RectTransform>& rect, const Ref<ComponentList>& list)
{
    rect->GetComponents(SystemTypeOf<I>(), list);
    StripDisabledBehavioursFromList(list);
}

Ref<RectTransform> ParentRect(const Ref<Transform>& t)
{
    Ref<Transform> parent = t->get_parent();
    return As<RectTransform>(parent.Get());
}

Ref<RectTransform> ChildRect(const Ref<RectTransform>& rect, int32_t i)
{
    return As<RectTransform>(rect->GetChild(i).Get());
}

void CalculateHorizontal(ILayoutElement* e) { e->CalculateLayoutInputHorizontal(); }
void CalculateVertical(ILayoutElement* e) { e->CalculateLayoutInputVertical(); }
void ControlHorizontal(ILayoutController* c) { c->SetLayoutHorizontal(); }
void ControlVertical(ILayoutController* c) { c->SetLayoutVertical(); }

float MinWidthOf(ILayoutElement* e) { return e->get_minWidth(); }
float PreferredWidthOf(ILayoutElement* e) { return e->get_preferredWidth(); }
float FlexibleWidthOf(ILayoutElement* e) { return e->get_flexibleWidth(); }
float MinHeightOf(ILayoutElement* e) { return e->get_minHeight(); }
float PreferredHeightOf(ILayoutElement* e) { return e->get_preferredHeight(); }
float FlexibleHeightOf(ILayoutElement* e) { return e->get_flexibleHeight(); }

bool IsStripped(Component* entry)
{
    auto* behaviour = dynamic_cast<Behaviour*>(entry);
    return behaviour != nullptr && !behaviour->get_isActiveAndEnabled();
}

RectTransform::ReapplyDrivenProperties s_ReapplySubscription;

void SubscribeReapply()
{
    s_ReapplySubscription = RectTransform::ReapplyDrivenProperties::From(
        [](Ref<RectTransform> driven) { LayoutRebuilder::ReapplyDrivenProperties(driven); });
    RectTransform::add_reapplyDrivenProperties(s_ReapplySubscription);
}

void ResetRebuilders()
{
    RectTransform::remove_reapplyDrivenProperties(s_ReapplySubscription);
    s_ReapplySubscription = nullptr;
    s_Rebuilders.reset();
}
} // namespace

void StripDisabledBehavioursFromList(const Ref<ComponentList>& components)
{
    const int32_t count = components->Count();
    int32_t firstStripped = 0;
    while (firstStripped < count && !IsStripped((*components)[firstStripped].Get()))
        ++firstStripped;
    if (firstStripped == count)
        return;
    std::vector<Ref<Component>> kept;
    for (int32_t i = firstStripped; i < count; ++i)
        if (!IsStripped((*components)[i].Get()))
            kept.push_back((*components)[i]);
    // The list class has no removal: the kept prefix stays, the rest is refilled.
    std::vector<Ref<Component>> prefix;
    for (int32_t i = 0; i < firstStripped; ++i)
        prefix.push_back((*components)[i]);
    components->Clear();
    for (const Ref<Component>& c : prefix)
        components->Add(c);
    for (const Ref<Component>& c : kept)
        components->Add(c);
}

// [SECTION] LayoutRebuilder

ObjectPool<LayoutRebuilder>& LayoutRebuilder::Rebuilders()
{
    if (!s_Rebuilders)
    {
        s_Rebuilders = std::make_unique<ObjectPool<LayoutRebuilder>>(
            nullptr, ObjectPool<LayoutRebuilder>::Callback::From([](Ref<LayoutRebuilder> r) { r->Clear(); }));
        SubscribeReapply();
        ScriptRuntime::RegisterResetHook("ReravUveruv.UI.LayoutRebuilder", &ResetRebuilders);
    }
    return *s_Rebuilders;
}

void LayoutRebuilder::Initialize(Ref<RectTransform> controller)
{
    m_LayoutRoot = controller;
    m_RootHashCode = controller ? controller->GetInstanceID() : 0;
}

bool LayoutRebuilder::IsDestroyed() { return !IsLive(m_LayoutRoot.Get()); }

bool LayoutRebuilder::IdentityEquals(ICanvasElement* other)
{
    auto* rebuilder = dynamic_cast<LayoutRebuilder*>(other);
    return rebuilder != nullptr && rebuilder->m_RootHashCode == m_RootHashCode;
}

void LayoutRebuilder::LayoutComplete() { Rebuilders().Release(Ref<LayoutRebuilder>(this)); }

String LayoutRebuilder::ToString()
{
    std::string text = "(Layout Rebuilder for) ";
    text += IsLive(m_LayoutRoot.Get()) ? m_LayoutRoot->ToString().ToUTF8() : std::string("null");
    return String(text.c_str());
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(Ref<RectTransform> layoutRoot)
{
    Ref<LayoutRebuilder> rebuilder = Rebuilders().Get();
    rebuilder->Initialize(layoutRoot);
    rebuilder->Rebuild(CanvasUpdate::Layout);
    Rebuilders().Release(rebuilder);
}

void LayoutRebuilder::MarkLayoutForRebuild(Ref<RectTransform> rect)
{
    if (!IsLive(rect.Get()))
        return;
    Ref<ComponentList> comps = ListPool<Ref<Component>>::Get();
    Ref<RectTransform> layoutRoot = rect;
    for (;;)
    {
        Ref<RectTransform> parent = ParentRect(Ref<Transform>(layoutRoot.Get()));
        if (!ValidLayoutGroup(parent, comps))
            break;
        layoutRoot = parent;
    }
    if (layoutRoot.Get() == rect.Get() && !ValidController(layoutRoot, comps))
    {
        ListPool<Ref<Component>>::Release(comps);
        return;
    }
    MarkLayoutRootForRebuild(layoutRoot);
    ListPool<Ref<Component>>::Release(comps);
}

bool LayoutRebuilder::ValidLayoutGroup(const Ref<RectTransform>& parent, const Ref<ComponentList>& comps)
{
    if (!IsLive(parent.Get()))
        return false;
    FillEnabled<ILayoutGroup>(parent, comps);
    return comps->Count() > 0;
}

bool LayoutRebuilder::ValidController(const Ref<RectTransform>& layoutRoot, const Ref<ComponentList>& comps)
{
    if (!IsLive(layoutRoot.Get()))
        return false;
    FillEnabled<ILayoutController>(layoutRoot, comps);
    return comps->Count() > 0;
}

void LayoutRebuilder::MarkLayoutRootForRebuild(Ref<RectTransform> controller)
{
    if (!controller)
        return;
    Ref<LayoutRebuilder> rebuilder = Rebuilders().Get();
    rebuilder->Initialize(controller);
    if (!CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(rebuilder.Get()))
        Rebuilders().Release(rebuilder);
}

void LayoutRebuilder::Rebuild(CanvasUpdate executing)
{
    if (executing != CanvasUpdate::Layout)
        return;
    PerformLayoutCalculation(m_LayoutRoot, &CalculateHorizontal);
    PerformLayoutControl(m_LayoutRoot, &ControlHorizontal);
    PerformLayoutCalculation(m_LayoutRoot, &CalculateVertical);
    PerformLayoutControl(m_LayoutRoot, &ControlVertical);
}

void LayoutRebuilder::PerformLayoutCalculation(const Ref<RectTransform>& rect, void (*action)(ILayoutElement*))
{
    if (!IsLive(rect.Get()))
        return;
    Ref<ComponentList> components = ListPool<Ref<Component>>::Get();
    FillEnabled<ILayoutElement>(rect, components);
    if (components->Count() > 0)
    {
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutCalculation(ChildRect(rect, i), action);
        for (int32_t i = 0; i < components->Count(); ++i)
            action(dynamic_cast<ILayoutElement*>((*components)[i].Get()));
    }
    ListPool<Ref<Component>>::Release(components);
}

void LayoutRebuilder::PerformLayoutControl(const Ref<RectTransform>& rect, void (*action)(ILayoutController*))
{
    if (!IsLive(rect.Get()))
        return;
    Ref<ComponentList> components = ListPool<Ref<Component>>::Get();
    FillEnabled<ILayoutController>(rect, components);
    if (components->Count() > 0)
    {
        for (int32_t i = 0; i < components->Count(); ++i)
            if (auto* self = dynamic_cast<ILayoutSelfController*>((*components)[i].Get()))
                action(self);
        for (int32_t i = 0; i < components->Count(); ++i)
            if (dynamic_cast<ILayoutSelfController*>((*components)[i].Get()) == nullptr)
                action(dynamic_cast<ILayoutController*>((*components)[i].Get()));
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            PerformLayoutControl(ChildRect(rect, i), action);
    }
    ListPool<Ref<Component>>::Release(components);
}

// [SECTION] LayoutUtility

float LayoutUtility::GetMinSize(Ref<RectTransform> rect, int32_t axis)
{
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}
float LayoutUtility::GetPreferredSize(Ref<RectTransform> rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}
float LayoutUtility::GetFlexibleSize(Ref<RectTransform> rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}
float LayoutUtility::GetMinWidth(Ref<RectTransform> rect) { return GetLayoutProperty(rect, &MinWidthOf, 0); }
float LayoutUtility::GetPreferredWidth(Ref<RectTransform> rect)
{
    return std::max(GetLayoutProperty(rect, &MinWidthOf, 0), GetLayoutProperty(rect, &PreferredWidthOf, 0));
}
float LayoutUtility::GetFlexibleWidth(Ref<RectTransform> rect) { return GetLayoutProperty(rect, &FlexibleWidthOf, 0); }
float LayoutUtility::GetMinHeight(Ref<RectTransform> rect) { return GetLayoutProperty(rect, &MinHeightOf, 0); }
float LayoutUtility::GetPreferredHeight(Ref<RectTransform> rect)
{
    return std::max(GetLayoutProperty(rect, &MinHeightOf, 0), GetLayoutProperty(rect, &PreferredHeightOf, 0));
}
float LayoutUtility::GetFlexibleHeight(Ref<RectTransform> rect) { return GetLayoutProperty(rect, &FlexibleHeightOf, 0); }

float LayoutUtility::GetLayoutProperty(Ref<RectTransform> rect, Property property, float defaultValue)
{
    ILayoutElement* source = nullptr;
    return GetLayoutProperty(std::move(rect), property, defaultValue, source);
}

float LayoutUtility::GetLayoutProperty(Ref<RectTransform> rect, Property property, float defaultValue,
                                       ILayoutElement*& source)
{
    source = nullptr;
    if (!IsLive(rect.Get()))
        return 0;
    float best = defaultValue;
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    Ref<ComponentList> components = ListPool<Ref<Component>>::Get();
    rect->GetComponents(SystemTypeOf<ILayoutElement>(), components);
    for (int32_t i = 0; i < components->Count(); ++i)
    {
        Component* component = (*components)[i].Get();
        if (auto* behaviour = dynamic_cast<Behaviour*>(component); behaviour && !behaviour->get_isActiveAndEnabled())
            continue;
        auto* layoutComp = dynamic_cast<ILayoutElement*>(component);
        if (layoutComp == nullptr)
            continue;
        const int32_t priority = layoutComp->get_layoutPriority();
        if (priority < bestPriority)
            continue;
        const float prop = property(layoutComp);
        if (prop < 0)
            continue;
        if (priority > bestPriority)
        {
            best = prop;
            bestPriority = priority;
            source = layoutComp;
        }
        else if (prop > best)
        {
            best = prop;
            source = layoutComp;
        }
    }
    ListPool<Ref<Component>>::Release(components);
    return best;
}

// [SECTION] LayoutElement

void LayoutElement::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(As<RectTransform>(get_transform().Get()));
}

#define KORVO_LAYOUT_ELEMENT_SETTER(name, field, type)            \
    void LayoutElement::set_##name(type value)                   \
    {                                                            \
        if (SetPropertyUtility::SetStruct(field, value))         \
            SetDirty();                                          \
    }
KORVO_LAYOUT_ELEMENT_SETTER(ignoreLayout, m_IgnoreLayout, bool)
KORVO_LAYOUT_ELEMENT_SETTER(minWidth, m_MinWidth, float)
KORVO_LAYOUT_ELEMENT_SETTER(minHeight, m_MinHeight, float)
KORVO_LAYOUT_ELEMENT_SETTER(preferredWidth, m_PreferredWidth, float)
KORVO_LAYOUT_ELEMENT_SETTER(preferredHeight, m_PreferredHeight, float)
KORVO_LAYOUT_ELEMENT_SETTER(flexibleWidth, m_FlexibleWidth, float)
KORVO_LAYOUT_ELEMENT_SETTER(flexibleHeight, m_FlexibleHeight, float)
#undef KORVO_LAYOUT_ELEMENT_SETTER

void RegisterLayoutClasses(ScriptRuntime::ImageBuilder& image)
{
    const char* ui = "ReravUveruv.UI";
    image.Interface<ILayoutElement>(ui, "ILayoutElement");
    image.Interface<ILayoutController>(ui, "ILayoutController");
    image.Interface<ILayoutGroup>(ui, "ILayoutGroup");
    image.Interface<ILayoutSelfController>(ui, "ILayoutSelfController");
    image.Interface<ILayoutIgnorer>(ui, "ILayoutIgnorer");
    image.Class<LayoutRebuilder>(ui, "LayoutRebuilder").Implements<ICanvasElement>();
    constexpr uint32_t kPrivate = kFieldAttributePrivate;
    image.Class<LayoutElement>(ui, "LayoutElement")
        .Implements<ILayoutElement>()
        .Implements<ILayoutIgnorer>()
        .Field("m_IgnoreLayout", &LayoutElement::m_IgnoreLayout, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_MinWidth", &LayoutElement::m_MinWidth, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_MinHeight", &LayoutElement::m_MinHeight, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_PreferredWidth", &LayoutElement::m_PreferredWidth, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_PreferredHeight", &LayoutElement::m_PreferredHeight, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_FlexibleWidth", &LayoutElement::m_FlexibleWidth, kPrivate)
        .FieldAttribute<SerializeField>()
        .Field("m_FlexibleHeight", &LayoutElement::m_FlexibleHeight, kPrivate)
        .FieldAttribute<SerializeField>();
}
} // namespace ReravUveruv::UI
