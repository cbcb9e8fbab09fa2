// GUILayoutUtility's caches and passes, and the GUILayout calls over them.
#include "Runtime/ScriptApi/GUILayout.h"

#include "Runtime/ScriptApi/Bindings/InternalCallTable.h"
#include "Runtime/ScriptApi/Input.h"
#include "Runtime/ScriptApi/InternalCall.h"
#include "Runtime/ScriptApi/Screen.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <unordered_map>

namespace ReravUveruv
{
namespace
{
// Served by the native window list.
InternalCall<void (*)(int32_t, Rect&)> s_GetWindowRect(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUILayoutUtility_INTERNAL_CALL_Internal_GetWindowRect));
InternalCall<void (*)(int32_t, Rect&)> s_MoveWindow(
    KORVO_ICALL_SIGNATURE(ReravUveruv_GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow));

struct LayoutStatics
{
    std::unordered_map<int32_t, Ref<LayoutCache>> storedLayouts;
    std::unordered_map<int32_t, Ref<LayoutCache>> storedWindows;
    Ref<LayoutCache> current;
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

template <class T>
Ref<ScriptingObject> LayoutBoxed(T value)
{
    return Ref<ScriptingObject>(ScriptRuntime::BoxValue(ScriptRuntime::ClassOf<T>(), &value));
}

EventType LayoutEventType()
{
    const Ref<Event> event = Event::get_current();
    return event ? event->get_type() : EventType::Ignore;
}

Ref<ScriptRuntime::TypeObject> LayoutTypeOf(ScriptingClass* klass)
{
    return Ref<ScriptRuntime::TypeObject>(static_cast<ScriptRuntime::TypeObject*>(scripting_class_get_object(klass)));
}

// Mathf.Clamp: below the minimum gives the minimum, else above the maximum the maximum.
float LayoutClamp(float value, float min, float max)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

[[noreturn]] void RaiseMismatchedGroup(EventType type)
{
    Scripting::RaiseArgumentException(
        "GUILayout: Mismatched LayoutGroup.%d: the controls of a layout pass and the event after it must match.",
        int(type));
}

GUILayoutGroup& AsLayoutGroup(const Ref<GUILayoutEntry>& entry)
{
    auto* group = dynamic_cast<GUILayoutGroup*>(entry.Get());
    if (group == nullptr)
        Scripting::RaiseDotNetException("System", "InvalidCastException",
                                        "Specified cast is not valid: a layout entry is not a group.");
    return *group;
}

// Starts a fresh tree in `cache` and in the current references.
void NewLayoutTree(LayoutCache& cache, Ref<GUILayoutGroup> root)
{
    LayoutCache& current = *GUILayoutUtility::current();
    cache.currentGroup = current.currentGroup = root;
    current.groupStack->Clear();
    current.groupStack->Push(root);
    cache.groupStack = current.groupStack;
    cache.freeGroupRoot = current.freeGroupRoot = ScriptRuntime::New<GUILayoutGroup>();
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

Ref<LayoutCache> GUILayoutUtility::current()
{
    Ref<LayoutCache>& current = LayoutState().current;
    if (!current)
        current = ScriptRuntime::New<LayoutCache>();
    return current;
}

Ref<LayoutCache> GUILayoutUtility::SelectIDList(int32_t id, bool isWindow)
{
    LayoutStatics& statics = LayoutState();
    Ref<LayoutCache>& cache = (isWindow ? statics.storedWindows : statics.storedLayouts)[id];
    if (!cache)
        cache = ScriptRuntime::New<LayoutCache>();
    LayoutCache& current = *GUILayoutUtility::current();
    current.currentGroup = cache->currentGroup;
    current.groupStack = cache->groupStack;
    current.freeGroupRoot = cache->freeGroupRoot;
    return cache;
}

void GUILayoutUtility::Begin(int32_t id)
{
    const Ref<LayoutCache> cache = SelectIDList(id, false);
    if (LayoutEventType() == EventType::Layout)
        NewLayoutTree(*cache, ScriptRuntime::New<GUILayoutGroup>());
}

void GUILayoutUtility::BeginWindow(int32_t windowID, Ref<GUIStyle> style, GUILayoutOptions options)
{
    const Ref<LayoutCache> cache = SelectIDList(windowID, true);
    if (LayoutEventType() != EventType::Layout)
        return;
    Ref<GUILayoutGroup> root = ScriptRuntime::New<GUILayoutGroup>();
    root->set_style(style ? std::move(style) : GUIStyle::get_none());
    root->windowID = windowID;
    if (options)
        root->ApplyOptions(std::move(options));
    NewLayoutTree(*cache, std::move(root));
}

namespace
{
void LayoutRootGroup(bool limitByMaximum)
{
    LayoutCache& current = *GUILayoutUtility::current();
    const Ref<GUILayoutGroup> root = current.currentGroup;
    if (root->windowID == -1)
    {
        const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
        const float width = float(Screen::get_width()) / pixelsPerPoint;
        const float height = float(Screen::get_height()) / pixelsPerPoint;
        root->CalcWidth();
        root->SetHorizontal(0, limitByMaximum ? std::min(width, root->maxWidth) : width);
        root->CalcHeight();
        root->SetVertical(0, limitByMaximum ? std::min(height, root->maxHeight) : height);
    }
    else
        GUILayoutUtility::LayoutSingleGroup(root);
    GUILayoutUtility::LayoutFreeGroup(current.freeGroupRoot);
}
} // namespace

void GUILayoutUtility::Layout() { LayoutRootGroup(true); }
void GUILayoutUtility::LayoutFromEditorWindow() { LayoutRootGroup(false); }

void GUILayoutUtility::LayoutFreeGroup(Ref<GUILayoutGroup> root)
{
    for (const Ref<GUILayoutEntry>& entry : root->entries)
        LayoutSingleGroup(Ref<GUILayoutGroup>(&AsLayoutGroup(entry)));
    root->ResetCursor();
}

void GUILayoutUtility::LayoutSingleGroup(Ref<GUILayoutGroup> group)
{
    GUILayoutGroup& g = *group;
    if (!g.isWindow)
    {
        const float minWidth = g.minWidth, maxWidth = g.maxWidth;
        g.CalcWidth();
        g.SetHorizontal(g.rect.m_XMin, LayoutClamp(g.maxWidth, minWidth, maxWidth));
        const float minHeight = g.minHeight, maxHeight = g.maxHeight;
        g.CalcHeight();
        g.SetVertical(g.rect.m_YMin, LayoutClamp(g.maxHeight, minHeight, maxHeight));
        return;
    }
    g.CalcWidth();
    const Rect r = Internal_GetWindowRect(g.windowID);
    g.SetHorizontal(r.m_XMin, LayoutClamp(r.m_Width, g.minWidth, g.maxWidth));
    g.CalcHeight();
    g.SetVertical(r.m_YMin, LayoutClamp(r.m_Height, g.minHeight, g.maxHeight));
    Internal_MoveWindow(g.windowID, g.rect);
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID)
{
    Rect r;
    s_GetWindowRect(windowID, r);
    return r;
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowID, Rect r) { s_MoveWindow(windowID, r); }

Rect GUILayoutUtility::GetRect(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    return DoGetRect(std::move(content), std::move(style), std::move(options));
}

Rect GUILayoutUtility::GetRect(float width, float height, Ref<GUIStyle> style, GUILayoutOptions options)
{
    return DoGetRect(width, width, height, height, std::move(style), std::move(options));
}

Rect GUILayoutUtility::DoGetRect(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    GUIUtility::CheckOnGUI();
    const EventType type = LayoutEventType();
    if (type == EventType::Used)
        return GUILayoutEntry::placeholderRect();
    GUILayoutGroup& group = *current()->currentGroup;
    if (type != EventType::Layout)
        return group.GetNext()->rect;
    if (!style)
        Scripting::RaiseNullException("A layout control needs a style.");
    if (style->get_isHeightDependantOnWidth())
    {
        group.Add(GUIWordWrapSizer::Create(style, content, options));
        return GUILayoutEntry::placeholderRect();
    }
    Vector2 constraints(0, 0);
    if (options)
        for (size_t i = 0; i < options->GetLength(); ++i)
        {
            const Ref<GUILayoutOption>& option = (*options)[i];
            if (option && option->kind == GUILayoutOption::maxWidth)
                constraints.x = option->SizeValue();
            else if (option && option->kind == GUILayoutOption::maxHeight)
                constraints.y = option->SizeValue();
        }
    const Vector2 size = style->CalcSizeWithConstraints(content, constraints);
    group.Add(GUILayoutEntry::Create(size.x, size.x, size.y, size.y, style, options));
    return GUILayoutEntry::placeholderRect();
}

Rect GUILayoutUtility::DoGetRect(float minWidth, float maxWidth, float minHeight, float maxHeight, Ref<GUIStyle> style,
                                 GUILayoutOptions options)
{
    const EventType type = LayoutEventType();
    if (type == EventType::Used)
        return GUILayoutEntry::placeholderRect();
    GUILayoutGroup& group = *current()->currentGroup;
    if (type != EventType::Layout)
        return group.GetNext()->rect;
    group.Add(options ? GUILayoutEntry::Create(minWidth, maxWidth, minHeight, maxHeight, std::move(style), options)
                      : GUILayoutEntry::Create(minWidth, maxWidth, minHeight, maxHeight, std::move(style)));
    return GUILayoutEntry::placeholderRect();
}

Ref<GUILayoutGroup> GUILayoutUtility::CreateGUILayoutGroupInstanceOfType(Ref<ScriptRuntime::TypeObject> type)
{
    ScriptingClass* klass = scripting_class_from_systemtypeinstance(type.Get());
    ScriptingClass* groupClass = ScriptRuntime::ClassOf<GUILayoutGroup>();
    if (klass == nullptr || (klass != groupClass && !scripting_class_is_subclass_of(klass, groupClass)))
        Scripting::RaiseArgumentException("CreateGUILayoutGroupInstanceOfType can only be used with GUILayoutGroup "
                                          "and the types derived from it");
    ScriptingObject* made = scripting_object_new(klass);
    Ref<GUILayoutGroup> group(static_cast<GUILayoutGroup*>(made));
    ScriptingException* exception = nullptr;
    scripting_object_invoke_default_constructor(made, &exception);
    if (exception != nullptr)
        ScriptRuntime::Throw(exception);
    return group;
}

namespace
{
Ref<GUILayoutGroup> OpenLayoutGroup(Ref<GUILayoutGroup> group)
{
    LayoutCache& current = *GUILayoutUtility::current();
    current.groupStack->Push(group);
    current.currentGroup = group;
    return group;
}

// Outside layout events a group opens again as the parent's next entry, which must be a group.
Ref<GUILayoutGroup> ReopenNextGroup(GUILayoutGroup& parent, EventType type)
{
    const Ref<GUILayoutEntry> next = parent.GetNext();
    auto* group = dynamic_cast<GUILayoutGroup*>(next.Get());
    if (group == nullptr)
        RaiseMismatchedGroup(type);
    group->ResetCursor();
    return OpenLayoutGroup(Ref<GUILayoutGroup>(group));
}
} // namespace

Ref<GUILayoutGroup> GUILayoutUtility::BeginLayoutGroup(Ref<GUIStyle> style, GUILayoutOptions options,
                                                       Ref<ScriptRuntime::TypeObject> layoutType)
{
    const EventType type = LayoutEventType();
    LayoutCache& current = *GUILayoutUtility::current();
    if (type == EventType::Layout || type == EventType::Used)
    {
        Ref<GUILayoutGroup> group = CreateGUILayoutGroupInstanceOfType(std::move(layoutType));
        group->set_style(std::move(style));
        if (options)
            group->ApplyOptions(std::move(options));
        current.currentGroup->Add(group);
        return OpenLayoutGroup(std::move(group));
    }
    return ReopenNextGroup(*current.currentGroup, type);
}

void GUILayoutUtility::EndLayoutGroup()
{
    (void)LayoutEventType();
    LayoutCache& current = *GUILayoutUtility::current();
    current.groupStack->Pop();
    const Ref<GUILayoutEntry> top = current.groupStack->Peek();
    current.currentGroup = Ref<GUILayoutGroup>(&AsLayoutGroup(top));
}

Ref<GUILayoutGroup> GUILayoutUtility::BeginLayoutArea(Ref<GUIStyle> style, Ref<ScriptRuntime::TypeObject> layoutType)
{
    const EventType type = LayoutEventType();
    LayoutCache& current = *GUILayoutUtility::current();
    if (type == EventType::Layout || type == EventType::Used)
    {
        Ref<GUILayoutGroup> group = CreateGUILayoutGroupInstanceOfType(std::move(layoutType));
        group->set_style(std::move(style));
        current.freeGroupRoot->Add(group);
        return OpenLayoutGroup(std::move(group));
    }
    return ReopenNextGroup(*current.freeGroupRoot, type);
}

Ref<ScriptRuntime::TypeObject> GUILayoutUtility::GroupType() { return LayoutTypeOf(ScriptRuntime::ClassOf<GUILayoutGroup>()); }
Ref<ScriptRuntime::TypeObject> GUILayoutUtility::ScrollGroupType()
{
    return LayoutTypeOf(ScriptRuntime::ClassOf<GUIScrollGroup>());
}

void LayoutCache::Init()
{
    currentGroup = ScriptRuntime::New<GUILayoutGroup>();
    groupStack = ScriptRuntime::New<GUILayoutGroupStack>();
    groupStack->Push(currentGroup);
    freeGroupRoot = ScriptRuntime::New<GUILayoutGroup>();
}

void GUILayoutUtility::ResetStatics() { LayoutState() = LayoutStatics(); }

// [SECTION] GUILayout controls

namespace
{
Ref<GUIStyle> LayoutSkinStyle(Ref<GUIStyle> (GUISkin::*get)())
{
    const Ref<GUISkin> skin = GUI::get_skin();
    return skin ? ((*skin).*get)() : Ref<GUIStyle>();
}
} // namespace

void GUILayout::Label(String text, GUILayoutOptions options)
{
    DoLabel(GUIContent::Temp(std::move(text)), LayoutSkinStyle(&GUISkin::get_label), std::move(options));
}
void GUILayout::Label(Ref<GUIContent> content, GUILayoutOptions options)
{
    DoLabel(std::move(content), LayoutSkinStyle(&GUISkin::get_label), std::move(options));
}
void GUILayout::Label(String text, Ref<GUIStyle> style, GUILayoutOptions options)
{
    DoLabel(GUIContent::Temp(std::move(text)), std::move(style), std::move(options));
}
void GUILayout::DoLabel(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    GUI::Label(GUILayoutUtility::GetRect(content, style, std::move(options)), content, style);
}

bool GUILayout::Button(String text, GUILayoutOptions options)
{
    return DoButton(GUIContent::Temp(std::move(text)), LayoutSkinStyle(&GUISkin::get_button), std::move(options));
}
bool GUILayout::DoButton(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    return GUI::Button(GUILayoutUtility::GetRect(content, style, std::move(options)), content, style);
}

bool GUILayout::Toggle(bool value, String text, GUILayoutOptions options)
{
    return DoToggle(value, GUIContent::Temp(std::move(text)), LayoutSkinStyle(&GUISkin::get_toggle), std::move(options));
}
bool GUILayout::DoToggle(bool value, Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    return GUI::Toggle(GUILayoutUtility::GetRect(content, style, std::move(options)), value, content, style);
}

bool GUILayout::Toggle(bool value, Ref<GUIContent> content, GUILayoutOptions options)
{
    return DoToggle(value, std::move(content), LayoutSkinStyle(&GUISkin::get_toggle), std::move(options));
}

String GUILayout::TextField(String text, GUILayoutOptions options)
{
    return DoTextField(std::move(text), -1, false, LayoutSkinStyle(&GUISkin::get_textField), std::move(options));
}
String GUILayout::TextField(String text, Ref<GUIStyle> style, GUILayoutOptions options)
{
    return DoTextField(std::move(text), -1, false, std::move(style), std::move(options));
}
String GUILayout::TextArea(String text, GUILayoutOptions options)
{
    return DoTextField(std::move(text), -1, true, LayoutSkinStyle(&GUISkin::get_textArea), std::move(options));
}

String GUILayout::DoTextField(String text, int32_t maxLength, bool multiline, Ref<GUIStyle> style,
                              GUILayoutOptions options)
{
    const int32_t id = GUIUtility::GetControlID(FocusType::Keyboard);
    const bool focused = id == GUIUtility::get_keyboardControl();
    Ref<GUIContent> content;
    if (focused)
    {
        // The field measures with the unfinished input-method text in it.
        std::u16string measured(text.Units());
        measured += Input::compositionString().Units();
        content = GUIContent::Temp(String(std::u16string_view(measured)));
    }
    else
        content = GUIContent::Temp(text);
    const Rect position = GUILayoutUtility::GetRect(content, style, std::move(options));
    if (focused)
        content = GUIContent::Temp(text);
    GUI::DoTextField(position, id, content, multiline, maxLength, std::move(style));
    return content->get_text();
}

// [SECTION] GUILayout spaces and groups

void GUILayout::BeginHorizontal(GUILayoutOptions options)
{
    BeginHorizontal(GUIContent::get_none(), GUIStyle::get_none(), std::move(options));
}

void GUILayout::BeginHorizontal(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    Ref<GUILayoutGroup> group =
        GUILayoutUtility::BeginLayoutGroup(style, std::move(options), GUILayoutUtility::GroupType());
    group->isVertical = false;
    if (style.Get() != GUIStyle::get_none().Get() || content.Get() != GUIContent::get_none().Get())
        GUI::Box(group->rect, content, style);
}

void GUILayout::BeginVertical(GUILayoutOptions options)
{
    BeginVertical(GUIContent::get_none(), GUIStyle::get_none(), std::move(options));
}

void GUILayout::BeginVertical(Ref<GUIContent> content, Ref<GUIStyle> style, GUILayoutOptions options)
{
    Ref<GUILayoutGroup> group =
        GUILayoutUtility::BeginLayoutGroup(style, std::move(options), GUILayoutUtility::GroupType());
    group->isVertical = true;
    // A content alone draws nothing here, unlike a horizontal group.
    if (style.Get() != GUIStyle::get_none().Get())
        GUI::Box(group->rect, content, style);
}

void GUILayout::Space(float pixels)
{
    GUIUtility::CheckOnGUI();
    const Ref<GUIStyle> space = GUILayoutUtility::get_spaceStyle();
    if (GUILayoutUtility::current()->currentGroup->isVertical)
        GUILayoutUtility::GetRect(0, pixels, space, MakeLayoutOptions({Height(pixels)}));
    else
        GUILayoutUtility::GetRect(pixels, 0, space, MakeLayoutOptions({Width(pixels)}));
}

void GUILayout::FlexibleSpace()
{
    GUIUtility::CheckOnGUI();
    Ref<GUILayoutOption> option =
        GUILayoutUtility::current()->currentGroup->isVertical ? ExpandHeight(true) : ExpandWidth(true);
    option->value = LayoutBoxed<int32_t>(10000);
    GUILayoutUtility::GetRect(0, 0, GUILayoutUtility::get_spaceStyle(), MakeLayoutOptions({option}));
}


// [SECTION] GUILayout

Ref<GUILayoutOption> GUILayout::Width(float width) { return GUILayoutOption::Create(GUILayoutOption::fixedWidth, LayoutBoxed(width)); }
Ref<GUILayoutOption> GUILayout::Height(float height)
{
    return GUILayoutOption::Create(GUILayoutOption::fixedHeight, LayoutBoxed(height));
}
Ref<GUILayoutOption> GUILayout::MinWidth(float minWidth)
{
    return GUILayoutOption::Create(GUILayoutOption::minWidth, LayoutBoxed(minWidth));
}
Ref<GUILayoutOption> GUILayout::ExpandWidth(bool expand)
{
    return GUILayoutOption::Create(GUILayoutOption::stretchWidth, LayoutBoxed<int32_t>(expand ? 1 : 0));
}
Ref<GUILayoutOption> GUILayout::ExpandHeight(bool expand)
{
    return GUILayoutOption::Create(GUILayoutOption::stretchHeight, LayoutBoxed<int32_t>(expand ? 1 : 0));
}

// [SECTION] GUILayout areas, scroll views and windows

void GUILayout::BeginArea(Rect screenRect) { BeginArea(screenRect, GUIContent::get_none(), GUIStyle::get_none()); }

void GUILayout::BeginArea(Rect screenRect, Ref<GUIContent> content, Ref<GUIStyle> style)
{
    GUIUtility::CheckOnGUI();
    Ref<GUILayoutGroup> group = GUILayoutUtility::BeginLayoutArea(style, GUILayoutUtility::GroupType());
    if (LayoutEventType() == EventType::Layout)
    {
        group->originAtZero = true;
        group->minWidth = group->maxWidth = screenRect.m_Width;
        group->minHeight = group->maxHeight = screenRect.m_Height;
        // The left and top edges move; the right and bottom ones stay.
        Rect& r = group->rect;
        const float xMax = r.m_XMin + r.m_Width, yMax = r.m_YMin + r.m_Height;
        r = Rect(screenRect.m_XMin, screenRect.m_YMin, xMax - screenRect.m_XMin, yMax - screenRect.m_YMin);
    }
    GUI::BeginGroup(group->rect, std::move(content), std::move(style));
}

void GUILayout::EndArea()
{
    GUIUtility::CheckOnGUI();
    if (LayoutEventType() == EventType::Used)
        return;
    GUILayoutUtility::EndLayoutGroup();
    GUI::EndGroup();
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options)
{
    const Ref<GUISkin> skin = GUI::get_skin();
    if (!skin)
        Scripting::RaiseNullException("A scroll view needs a skin.");
    return BeginScrollView(scrollPosition, false, false, skin->m_horizontalScrollbar, skin->m_verticalScrollbar,
                           skin->m_ScrollView, std::move(options));
}

Vector2 GUILayout::BeginScrollView(Vector2 scrollPosition, bool alwaysShowHorizontal, bool alwaysShowVertical,
                                   Ref<GUIStyle> horizontalScrollbar, Ref<GUIStyle> verticalScrollbar,
                                   Ref<GUIStyle> background, GUILayoutOptions options)
{
    GUIUtility::CheckOnGUI();
    Ref<GUILayoutGroup> made = GUILayoutUtility::BeginLayoutGroup(background, {}, GUILayoutUtility::ScrollGroupType());
    auto* group = dynamic_cast<GUIScrollGroup*>(made.Get());
    if (group == nullptr)
        Scripting::RaiseDotNetException("System", "InvalidCastException",
                                        "Specified cast is not valid: the recorded group is no scroll group.");
    if (LayoutEventType() == EventType::Layout)
    {
        group->originAtZero = true;
        group->isVertical = true;
        group->stretchWidth = group->stretchHeight = 1;
        group->verticalScrollbar = verticalScrollbar;
        group->horizontalScrollbar = horizontalScrollbar;
        group->needsVerticalScrollbar = alwaysShowVertical;
        group->needsHorizontalScrollbar = alwaysShowHorizontal;
        group->ApplyOptions(std::move(options));
    }
    return GUI::BeginScrollView(group->rect, scrollPosition, Rect(0, 0, group->clientWidth, group->clientHeight),
                                alwaysShowHorizontal, alwaysShowVertical, std::move(horizontalScrollbar),
                                std::move(verticalScrollbar), std::move(background));
}

void GUILayout::EndScrollView(bool handleScrollWheel)
{
    GUILayoutUtility::EndLayoutGroup();
    GUI::EndScrollView(handleScrollWheel);
}

Rect GUILayout::Window(int32_t id, Rect screenRect, GUI::WindowFunction func, String text, GUILayoutOptions options)
{
    return DoWindow(id, screenRect, std::move(func), GUIContent::Temp(std::move(text)),
                    LayoutSkinStyle(&GUISkin::get_window), std::move(options));
}

Rect GUILayout::DoWindow(int32_t id, Rect screenRect, GUI::WindowFunction func, Ref<GUIContent> content,
                         Ref<GUIStyle> style, GUILayoutOptions options)
{
    GUIUtility::CheckOnGUI();
    Ref<LayoutedWindow> window = ScriptRuntime::New<LayoutedWindow>();
    window->func = std::move(func);
    window->screenRect = screenRect;
    window->options = std::move(options);
    window->style = style;
    return GUI::Window(id, screenRect, GUI::WindowFunction::Bind<&LayoutedWindow::DoWindow>(window),
                       std::move(content), std::move(style));
}

void LayoutedWindow::DoWindow(int32_t windowID)
{
    GUILayoutGroup& group = *GUILayoutUtility::current()->currentGroup;
    if (LayoutEventType() == EventType::Layout)
    {
        group.originAtZero = true;
        group.rect = screenRect;
        if (options)
            group.ApplyOptions(options);
        group.isWindow = true;
        group.windowID = windowID;
        // The style's stretch settings replace those of the options.
        group.set_style(style ? style : GUIStyle::get_none());
    }
    else
        group.ResetCursor();
    func.Invoke(windowID);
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
    image.Class<LayoutedWindow>(kEngineNameSpace, "LayoutedWindow")
        .TypeAttributes(kTypeAttributeSealed)
        .Field("screenRect", &LayoutedWindow::screenRect, kFieldAttributePrivate)
        .Field("options", &LayoutedWindow::options, kFieldAttributePrivate)
        .Field("style", &LayoutedWindow::style, kFieldAttributePrivate)
        .Method<&LayoutedWindow::DoWindow>("DoWindow");
    image.Class<GUILayout>(kEngineNameSpace, "GUILayout")
        .Method<&GUILayout::Width>("Width")
        .Method<&GUILayout::Height>("Height")
        .Method<&GUILayout::MinWidth>("MinWidth")
        .Method<&GUILayout::ExpandWidth>("ExpandWidth")
        .Method<&GUILayout::ExpandHeight>("ExpandHeight")
        .Method<&GUILayout::Space>("Space")
        .Method<&GUILayout::FlexibleSpace>("FlexibleSpace")
        .Method<&GUILayout::EndHorizontal>("EndHorizontal")
        .Method<&GUILayout::EndVertical>("EndVertical")
        .Method<&GUILayout::EndArea>("EndArea")
        .Method<&GUILayout::DoLabel>("DoLabel")
        .Method<&GUILayout::DoButton>("DoButton")
        .Method<&GUILayout::DoToggle>("DoToggle")
        .Method<&GUILayout::DoTextField>("DoTextField");
    image.Class<GUILayoutUtility>(kEngineNameSpace, "GUILayoutUtility")
        .Method<&GUILayoutUtility::get_spaceStyle>("get_spaceStyle")
        .Property("spaceStyle", "get_spaceStyle");
}
}
