// GUILayoutUtility's caches and passes, and the GUILayout calls over them.
#include "Runtime/ScriptApi/GUILayout.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace ReravUveruv
{
namespace
{
struct LayoutStatics
{
    Ref<GUIStyle> spaceStyle;
};
LayoutStatics& LayoutState()
{
    static LayoutStatics* s_Statics = [] {
        ScriptRuntime::RegisterResetHook("ReravUveruv.GUILayoutUtility", [] { LayoutState() = LayoutStatics(); });
        return new LayoutStatics();
    }();
    return *s_Statics;
}
} // namespace

Ref<GUIStyle> GUILayoutUtility::get_spaceStyle()
{
    Ref<GUIStyle>& style = LayoutState().spaceStyle;
    if (!style)
        style = ScriptRuntime::New<GUIStyle>();
    style->set_stretchWidth(false);
    return style;
}

void LayoutCache::Init()
{
    currentGroup = ScriptRuntime::New<GUILayoutGroup>();
    groupStack = ScriptRuntime::New<GUILayoutGroupStack>();
    groupStack->Push(currentGroup);
    freeGroupRoot = ScriptRuntime::New<GUILayoutGroup>();
}

void GUILayoutUtility::ResetStatics() { LayoutState() = LayoutStatics(); }

// [SECTION] GUILayout

namespace
{
template <class T>
Ref<ScriptingObject> Boxed(T value)
{
    return Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<T>(), &value));
}
} // namespace

Ref<GUILayoutOption> GUILayout::Width(float width) { return GUILayoutOption::Create(GUILayoutOption::fixedWidth, Boxed(width)); }
Ref<GUILayoutOption> GUILayout::Height(float height)
{
    return GUILayoutOption::Create(GUILayoutOption::fixedHeight, Boxed(height));
}
Ref<GUILayoutOption> GUILayout::MinWidth(float minWidth)
{
    return GUILayoutOption::Create(GUILayoutOption::minWidth, Boxed(minWidth));
}
Ref<GUILayoutOption> GUILayout::ExpandWidth(bool expand)
{
    return GUILayoutOption::Create(GUILayoutOption::stretchWidth, Boxed<int32_t>(expand ? 1 : 0));
}
Ref<GUILayoutOption> GUILayout::ExpandHeight(bool expand)
{
    return GUILayoutOption::Create(GUILayoutOption::stretchHeight, Boxed<int32_t>(expand ? 1 : 0));
}

void RegisterGUILayoutClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<GUILayoutOption>(kEngineNameSpace, "GUILayoutOption")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("kind", &GUILayoutOption::kind, kFieldAttributePrivate)
        .Field("value", &GUILayoutOption::value, kFieldAttributePrivate);
    image.Class<GUILayoutEntry>(kEngineNameSpace, "GUILayoutEntry")
        .Field("minWidth", &GUILayoutEntry::minWidth)
        .Field("maxWidth", &GUILayoutEntry::maxWidth)
        .Field("minHeight", &GUILayoutEntry::minHeight)
        .Field("maxHeight", &GUILayoutEntry::maxHeight)
        .Field("rect", &GUILayoutEntry::rect)
        .Field("stretchWidth", &GUILayoutEntry::stretchWidth)
        .Field("stretchHeight", &GUILayoutEntry::stretchHeight)
        .Field("style", &GUILayoutEntry::style, kFieldAttributePrivate)
        .Method<&GUILayoutEntry::get_style>("get_style")
        .Method<&GUILayoutEntry::set_style>("set_style")
        .Method<&GUILayoutEntry::ToString>("ToString");
    image.Class<GUILayoutGroup>(kEngineNameSpace, "GUILayoutGroup")
        .Field("isVertical", &GUILayoutGroup::isVertical)
        .Field("originAtZero", &GUILayoutGroup::originAtZero)
        .Field("spacing", &GUILayoutGroup::spacing)
        .Field("isWindow", &GUILayoutGroup::isWindow)
        .Field("windowID", &GUILayoutGroup::windowID)
        .Field("cursor", &GUILayoutGroup::cursor, kFieldAttributePrivate)
        .Field("stretchTotalX", &GUILayoutGroup::stretchTotalX, kFieldAttributePrivate)
        .Field("stretchTotalY", &GUILayoutGroup::stretchTotalY, kFieldAttributePrivate)
        .Field("margin", &GUILayoutGroup::m_Margin, kFieldAttributePrivate)
        .Constructor<&GUILayoutGroup::Init>()
        .Method<&GUILayoutGroup::ResetCursor>("ResetCursor")
        .Method<&GUILayoutGroup::GetNext>("GetNext")
        .Method<&GUILayoutGroup::Add>("Add");
    image.Class<GUIScrollGroup>(kEngineNameSpace, "GUIScrollGroup")
        .Field("clientWidth", &GUIScrollGroup::clientWidth)
        .Field("clientHeight", &GUIScrollGroup::clientHeight)
        .Field("allowHorizontalScroll", &GUIScrollGroup::allowHorizontalScroll)
        .Field("allowVerticalScroll", &GUIScrollGroup::allowVerticalScroll)
        .Field("needsHorizontalScrollbar", &GUIScrollGroup::needsHorizontalScrollbar)
        .Field("needsVerticalScrollbar", &GUIScrollGroup::needsVerticalScrollbar)
        .Field("horizontalScrollbar", &GUIScrollGroup::horizontalScrollbar)
        .Field("verticalScrollbar", &GUIScrollGroup::verticalScrollbar);
    image.Class<GUIWordWrapSizer>(kEngineNameSpace, "GUIWordWrapSizer")
        .Field("content", &GUIWordWrapSizer::content, kFieldAttributePrivate)
        .Field("forcedMinHeight", &GUIWordWrapSizer::forcedMinHeight, kFieldAttributePrivate)
        .Field("forcedMaxHeight", &GUIWordWrapSizer::forcedMaxHeight, kFieldAttributePrivate);
    image.Class<GUILayoutGroupStack>(kEngineNameSpace, "GUILayoutGroupStack");
    image.Class<LayoutCache>(kEngineNameSpace, "LayoutCache")
        .Field("currentGroup", &LayoutCache::currentGroup, kFieldAttributePrivate)
        .Field("groupStack", &LayoutCache::groupStack, kFieldAttributePrivate)
        .Field("freeGroupRoot", &LayoutCache::freeGroupRoot, kFieldAttributePrivate)
        .Constructor<&LayoutCache::Init>();
    image.Class<GUILayoutUtility>(kEngineNameSpace, "GUILayoutUtility")
        .Method<&GUILayoutUtility::get_spaceStyle>("get_spaceStyle")
        .Property("spaceStyle", "get_spaceStyle");
}
}
