#pragma once
// Automatic layout's core. Layout elements report sizes, layout controllers set rect transforms.
// LayoutRebuilder queues the layout root above a changed rect and rebuilds it in four passes
// (horizontal sizes children first, horizontal control parents first, then the same vertically);
// LayoutUtility answers size queries by priority; LayoutElement overrides the answers.

#include "ReravUveruv.UI/CanvasUpdateRegistry.h"
#include "ReravUveruv.UI/ObjectPool.h"
#include "ReravUveruv.UI/UIBehaviour.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Transform.h"

#include <cstdint>

namespace ReravUveruv::UI
{
// A negative size means no answer.
class ILayoutElement
{
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() = 0;
    virtual void CalculateLayoutInputVertical() = 0;
    virtual float get_minWidth() = 0;
    virtual float get_preferredWidth() = 0;
    virtual float get_flexibleWidth() = 0;
    virtual float get_minHeight() = 0;
    virtual float get_preferredHeight() = 0;
    virtual float get_flexibleHeight() = 0;
    virtual int32_t get_layoutPriority() = 0;
};

class ILayoutController
{
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// Drives its children: a parent carrying one belongs to its children's layout chain.
class ILayoutGroup : public virtual ILayoutController
{
};

// Drives its own rect; runs before the other controllers on its object.
class ILayoutSelfController : public virtual ILayoutController
{
};

class ILayoutIgnorer
{
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool get_ignoreLayout() = 0;
};

class LayoutRebuilder final : public ScriptingObject, public ICanvasElement
{
    KORVO_SCRIPT_CLASS(LayoutRebuilder, ScriptingObject)
public:
    static void MarkLayoutForRebuild(Ref<RectTransform> rect);
    // The given rect is the root: rebuilt at once.
    static void ForceRebuildLayoutImmediate(Ref<RectTransform> layoutRoot);
    static void ReapplyDrivenProperties(Ref<RectTransform> driven) { MarkLayoutForRebuild(std::move(driven)); }
    // The pool, for its counts.
    static ObjectPool<LayoutRebuilder>& Rebuilders();

    void Initialize(Ref<RectTransform> controller);
    void Clear() { m_LayoutRoot = nullptr; }

    void Rebuild(CanvasUpdate executing) override;
    Ref<Transform> get_transform() override { return Ref<Transform>(m_LayoutRoot.Get()); }
    void LayoutComplete() override;
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() override;
    // Rebuilders of one root are one element: the queue keeps one.
    size_t GetIdentityHash() override { return size_t(uint32_t(m_RootHashCode)); }
    bool IdentityEquals(ICanvasElement* other) override;

    int32_t GetHashCode() const { return m_RootHashCode; }
    String ToString();

    Ref<RectTransform> m_LayoutRoot;
    int32_t m_RootHashCode = 0;

private:
    static void MarkLayoutRootForRebuild(Ref<RectTransform> controller);
    static bool ValidController(const Ref<RectTransform>& layoutRoot, const Ref<List<Ref<Component>>>& comps);
    static bool ValidLayoutGroup(const Ref<RectTransform>& parent, const Ref<List<Ref<Component>>>& comps);
    static void PerformLayoutCalculation(const Ref<RectTransform>& rect, void (*action)(ILayoutElement*));
    static void PerformLayoutControl(const Ref<RectTransform>& rect, void (*action)(ILayoutController*));
};

// Removes every entry that is a behaviour not active and enabled; other entries stay.
void StripDisabledBehavioursFromList(const Ref<List<Ref<Component>>>& components);

struct LayoutUtility
{
    using Property = float (*)(ILayoutElement*);

    static float GetMinSize(Ref<RectTransform> rect, int32_t axis);
    static float GetPreferredSize(Ref<RectTransform> rect, int32_t axis);
    static float GetFlexibleSize(Ref<RectTransform> rect, int32_t axis);
    static float GetMinWidth(Ref<RectTransform> rect);
    static float GetPreferredWidth(Ref<RectTransform> rect);
    static float GetFlexibleWidth(Ref<RectTransform> rect);
    static float GetMinHeight(Ref<RectTransform> rect);
    static float GetPreferredHeight(Ref<RectTransform> rect);
    static float GetFlexibleHeight(Ref<RectTransform> rect);
    // The highest priority with a non-negative answer wins; among equals the largest. A null rect gives 0.
    static float GetLayoutProperty(Ref<RectTransform> rect, Property property, float defaultValue);
    static float GetLayoutProperty(Ref<RectTransform> rect, Property property, float defaultValue,
                                   ILayoutElement*& source);
};

class LayoutElement : public EventSystems::UIBehaviour, public ILayoutElement, public ILayoutIgnorer
{
    KORVO_SCRIPT_CLASS(LayoutElement, EventSystems::UIBehaviour)
public:
    bool get_ignoreLayout() override { return m_IgnoreLayout; }
    void set_ignoreLayout(bool value);
    float get_minWidth() override { return m_MinWidth; }
    void set_minWidth(float value);
    float get_minHeight() override { return m_MinHeight; }
    void set_minHeight(float value);
    float get_preferredWidth() override { return m_PreferredWidth; }
    void set_preferredWidth(float value);
    float get_preferredHeight() override { return m_PreferredHeight; }
    void set_preferredHeight(float value);
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    void set_flexibleWidth(float value);
    float get_flexibleHeight() override { return m_FlexibleHeight; }
    void set_flexibleHeight(float value);
    int32_t get_layoutPriority() override { return 1; }

    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }
    void OnBeforeTransformParentChanged() override { SetDirty(); }
    void OnDidApplyAnimationProperties() override { SetDirty(); }

    bool m_IgnoreLayout = false;
    float m_MinWidth = -1;
    float m_MinHeight = -1;
    float m_PreferredWidth = -1;
    float m_PreferredHeight = -1;
    float m_FlexibleWidth = -1;
    float m_FlexibleHeight = -1;

protected:
    void SetDirty();
};

void RegisterLayoutClasses(ScriptRuntime::ImageBuilder& image);
} // namespace ReravUveruv::UI
