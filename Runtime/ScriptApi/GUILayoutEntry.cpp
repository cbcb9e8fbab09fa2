// The layout tree: entries, groups with their four passes, scroll groups and word-wrapping leaves.
#include "Runtime/ScriptApi/GUILayout.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace ReravUveruv
{
namespace
{
struct LayoutEdges
{
    float left = 0, right = 0, top = 0, bottom = 0;
    float Lead(bool horizontal) const { return horizontal ? left : top; }
    float Trail(bool horizontal) const { return horizontal ? right : bottom; }
};

LayoutEdges LayoutEdgesOf(const Ref<RectOffset>& offset)
{
    if (!offset)
        Scripting::RaiseNullException("The layout entry has no margin.");
    RectOffset& o = *offset;
    return {float(o.get_left()), float(o.get_right()), float(o.get_top()), float(o.get_bottom())};
}

LayoutEdges LayoutMarginOf(GUILayoutEntry& entry) { return LayoutEdgesOf(entry.get_margin()); }

LayoutEdges LayoutPaddingOf(GUIStyle& style) { return LayoutEdgesOf(style.get_padding()); }

bool LayoutIsNone(const Ref<GUIStyle>& style) { return style.Get() == GUIStyle::get_none().Get(); }

// The limits and stretch share of an entry along one axis.
float& LayoutMinOf(GUILayoutEntry& e, bool horizontal) { return horizontal ? e.minWidth : e.minHeight; }
float& LayoutMaxOf(GUILayoutEntry& e, bool horizontal) { return horizontal ? e.maxWidth : e.maxHeight; }
int32_t& LayoutStretchOf(GUILayoutEntry& e, bool horizontal) { return horizontal ? e.stretchWidth : e.stretchHeight; }

void LayoutCalcOf(GUILayoutEntry& e, bool horizontal)
{
    if (horizontal)
        e.CalcWidth();
    else
        e.CalcHeight();
}

void LayoutSetOf(GUILayoutEntry& e, bool horizontal, float position, float size)
{
    if (horizontal)
        e.SetHorizontal(position, size);
    else
        e.SetVertical(position, size);
}

float LayoutClamped(float available, float min, float max)
{
    if (available < min)
        return min;
    if (available > max)
        return max;
    return available;
}

int32_t LayoutSaturatedShare(int64_t total)
{
    return int32_t(std::clamp<int64_t>(total, 0, std::numeric_limits<int32_t>::max()));
}

// How deep the running pass is in nested groups.
int s_LayoutPassDepth = 0;
struct LayoutPassDepth
{
    LayoutPassDepth() { ++s_LayoutPassDepth; }
    ~LayoutPassDepth() { --s_LayoutPassDepth; }
    LayoutPassDepth(const LayoutPassDepth&) = delete;
    LayoutPassDepth& operator=(const LayoutPassDepth&) = delete;
    bool TooDeep() const { return s_LayoutPassDepth > GUILayoutGroup::kMaxNesting; }
};

void LayoutLogTooDeep()
{
    Debug::LogError(Ref<ScriptingObject>(
        String("GUI layout groups are nested too deeply; the innermost ones are laid out as single entries.").Get()));
}

const char* LayoutClassName(const ScriptingObject& object)
{
    const ScriptingClass* klass = object.GetScriptingClass();
    return klass != nullptr ? klass->name.c_str() : "?";
}

bool LayoutIsFloatBox(const ScriptingObject& box) { return box.GetScriptingClass() == ScriptRuntime::ClassOf<float>(); }
bool LayoutIsIntBox(const ScriptingObject& box) { return box.GetScriptingClass() == ScriptRuntime::ClassOf<int32_t>(); }

[[noreturn]] void LayoutRaiseInvalidCast(const ScriptingObject* box, const char* wanted)
{
    Scripting::RaiseDotNetException("System", "InvalidCastException",
                                    "Specified cast is not valid: the option holds %s, not %s.",
                                    box != nullptr ? LayoutClassName(*box) : "null", wanted);
}
} // namespace

float RoundHalfToEven(float value)
{
    // The default rounding mode goes to the even neighbour on a tie.
    return std::nearbyint(value);
}

// [SECTION] GUILayoutOption

Ref<GUILayoutOption> GUILayoutOption::Create(int32_t kind, Ref<ScriptingObject> value)
{
    Ref<GUILayoutOption> option = ScriptRuntime::New<GUILayoutOption>();
    option->kind = kind;
    option->value = std::move(value);
    return option;
}

float GUILayoutOption::SizeValue() const
{
    if (!value || !LayoutIsFloatBox(*value))
        LayoutRaiseInvalidCast(value.Get(), "System.Single");
    const float size = *static_cast<const float*>(ScriptRuntime::UnboxValue(value.Get()));
    return std::isfinite(size) && size > 0.0f ? size : 0.0f;
}

int32_t GUILayoutOption::IntValue() const
{
    if (!value || !LayoutIsIntBox(*value))
        LayoutRaiseInvalidCast(value.Get(), "System.Int32");
    return *static_cast<const int32_t*>(ScriptRuntime::UnboxValue(value.Get()));
}

GUILayoutOptions MakeLayoutOptions(std::initializer_list<Ref<GUILayoutOption>> options)
{
    GUILayoutOptions array = ScriptRuntime::NewArray<Ref<GUILayoutOption>>(options.size());
    size_t i = 0;
    for (const Ref<GUILayoutOption>& option : options)
        (*array)[i++] = option;
    return array;
}

// [SECTION] GUILayoutEntry

Ref<GUILayoutEntry> GUILayoutEntry::Create(float minW, float maxW, float minH, float maxH, Ref<GUIStyle> style)
{
    Ref<GUILayoutEntry> entry = ScriptRuntime::New<GUILayoutEntry>();
    entry->Construct(minW, maxW, minH, maxH, std::move(style));
    return entry;
}

Ref<GUILayoutEntry> GUILayoutEntry::Create(float minW, float maxW, float minH, float maxH, Ref<GUIStyle> style,
                                           GUILayoutOptions options)
{
    if (!style)
        Scripting::RaiseNullException("A layout entry with options needs a style.");
    Ref<GUILayoutEntry> entry = Create(minW, maxW, minH, maxH, std::move(style));
    entry->ApplyOptions(std::move(options));
    return entry;
}

void GUILayoutEntry::Construct(float minW, float maxW, float minH, float maxH, Ref<GUIStyle> value)
{
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    set_style(value ? std::move(value) : GUIStyle::get_none());
}

void GUILayoutEntry::set_style(Ref<GUIStyle> value)
{
    style = value;
    ApplyStyleSettings(std::move(value));
}

Ref<RectOffset> GUILayoutEntry::get_margin() { return style->get_margin(); }

void GUILayoutEntry::SetHorizontal(float x, float width)
{
    rect.m_XMin = x;
    rect.m_Width = width;
}

void GUILayoutEntry::SetVertical(float y, float height)
{
    rect.m_YMin = y;
    rect.m_Height = height;
}

void GUILayoutEntry::ApplyStyleSettings(Ref<GUIStyle> value)
{
    if (!value)
        Scripting::RaiseNullException("A layout entry needs a style.");
    stretchWidth = value->get_fixedWidth() == 0.0f && value->get_stretchWidth() ? 1 : 0;
    stretchHeight = value->get_fixedHeight() == 0.0f && value->get_stretchHeight() ? 1 : 0;
    style = std::move(value);
}

void GUILayoutEntry::ApplyOptions(GUILayoutOptions options)
{
    if (!options)
        return;
    for (size_t i = 0; i < options->GetLength(); ++i)
    {
        const Ref<GUILayoutOption>& option = (*options)[i];
        if (!option)
            Scripting::RaiseNullException("A layout option is null.");
        switch (option->kind)
        {
        case GUILayoutOption::fixedWidth:
            minWidth = maxWidth = option->SizeValue();
            stretchWidth = 0;
            break;
        case GUILayoutOption::fixedHeight:
            minHeight = maxHeight = option->SizeValue();
            stretchHeight = 0;
            break;
        case GUILayoutOption::minWidth:
            minWidth = option->SizeValue();
            maxWidth = std::max(maxWidth, minWidth);
            break;
        case GUILayoutOption::maxWidth:
            maxWidth = option->SizeValue();
            minWidth = std::min(minWidth, maxWidth);
            stretchWidth = 0;
            break;
        case GUILayoutOption::minHeight:
            minHeight = option->SizeValue();
            maxHeight = std::max(maxHeight, minHeight);
            break;
        case GUILayoutOption::maxHeight:
            maxHeight = option->SizeValue();
            minHeight = std::min(minHeight, maxHeight);
            stretchHeight = 0;
            break;
        // A share below 0 would give entries negative sizes; it reads as no stretch.
        case GUILayoutOption::stretchWidth:
            stretchWidth = std::max(0, option->IntValue());
            break;
        case GUILayoutOption::stretchHeight:
            stretchHeight = std::max(0, option->IntValue());
            break;
        default:
            break;
        }
    }
    if (maxWidth != 0.0f && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0f && maxHeight < minHeight)
        maxHeight = minHeight;
}

bool GUILayoutEntry::IsSpace() const { return style.Get() == GUILayoutUtility::get_spaceStyle().Get(); }

std::string GUILayoutEntry::EntryLine()
{
    char line[512];
    const std::string name = style ? style->get_name().ToUTF8() : std::string("<null style>");
    std::snprintf(line, sizeof line, "%*s%s:%s (%g, %g | %g, %g)   -   W: %g-%g%s, H: %g-%g%s",
                  std::clamp(indentLevel, 0, 256), "", name.c_str(), LayoutClassName(*this), rect.m_XMin,
                  rect.m_XMin + rect.m_Width, rect.m_YMin, rect.m_YMin + rect.m_Height, minWidth, maxWidth,
                  stretchWidth != 0 ? "+" : "", minHeight, maxHeight, stretchHeight != 0 ? "+" : "");
    return line;
}

String GUILayoutEntry::ToString() { return String(EntryLine().c_str()); }

// [SECTION] GUILayoutGroup

void GUILayoutGroup::Init()
{
    m_Margin = ScriptRuntime::New<RectOffset>();
    Construct(0, 0, 0, 0, GUIStyle::get_none());
}

void GUILayoutGroup::ApplyOptions(GUILayoutOptions options)
{
    if (!options)
        return;
    GUILayoutEntry::ApplyOptions(options);
    for (size_t i = 0; i < options->GetLength(); ++i)
    {
        GUILayoutOption& option = *(*options)[i];
        switch (option.kind)
        {
        case GUILayoutOption::fixedWidth:
        case GUILayoutOption::minWidth:
        case GUILayoutOption::maxWidth:
            widthOptionGiven = true;
            break;
        case GUILayoutOption::fixedHeight:
        case GUILayoutOption::minHeight:
        case GUILayoutOption::maxHeight:
            heightOptionGiven = true;
            break;
        case GUILayoutOption::spacing:
            spacing = float(option.IntValue());
            break;
        default:
            break;
        }
    }
}

void GUILayoutGroup::ApplyStyleSettings(Ref<GUIStyle> value)
{
    GUILayoutEntry::ApplyStyleSettings(value);
    const Ref<RectOffset> source = value->get_margin();
    if (!source || !m_Margin)
        Scripting::RaiseNullException("The layout group has no margin.");
    m_Margin->set_left(source->get_left());
    m_Margin->set_right(source->get_right());
    m_Margin->set_top(source->get_top());
    m_Margin->set_bottom(source->get_bottom());
}

Ref<GUILayoutEntry> GUILayoutGroup::GetNext()
{
    if (cursor >= 0 && size_t(cursor) < entries.size())
        return entries[size_t(cursor++)];
    const Ref<Event> event = Event::get_current();
    const int rawType = event ? int(event->get_rawType()) : -1;
    Scripting::RaiseArgumentException(
        "Getting control %d's position in a group with only %d controls when doing event type %d.\n"
        "Aborting: the controls of a layout pass and the event after it must match.",
        int(cursor), int(entries.size()), rawType);
}

void GUILayoutGroup::CalcWidth() { CalcAxis(true); }
void GUILayoutGroup::CalcHeight() { CalcAxis(false); }
void GUILayoutGroup::SetHorizontal(float x, float width) { SetAxis(true, x, width); }
void GUILayoutGroup::SetVertical(float y, float height) { SetAxis(false, y, height); }

void GUILayoutGroup::CalcAxis(bool horizontal)
{
    float& ownMin = LayoutMinOf(*this, horizontal);
    float& ownMax = LayoutMaxOf(*this, horizontal);
    int32_t& ownStretch = LayoutStretchOf(*this, horizontal);
    const LayoutEdges padding = LayoutPaddingOf(*style);
    if (entries.empty())
    {
        ownMin = ownMax = padding.Lead(horizontal) + padding.Trail(horizontal);
        return;
    }
    const LayoutPassDepth depth;
    if (depth.TooDeep())
    {
        LayoutLogTooDeep();
        return;
    }

    float childMin = 0, childMax = 0;
    int64_t total = 0;
    float outerLead = 0, outerTrail = 0;
    // Along its stacking axis a group adds its children up; across it, it takes the largest.
    const bool stacks = horizontal ? !isVertical : isVertical;
    if (stacks)
    {
        bool first = true;
        float lastTrail = 0;
        for (const Ref<GUILayoutEntry>& child : entries)
        {
            LayoutCalcOf(*child, horizontal);
            total += LayoutStretchOf(*child, horizontal);
            if (child->IsSpace())
            {
                childMin += LayoutMinOf(*child, horizontal);
                childMax += LayoutMaxOf(*child, horizontal);
                continue;
            }
            const LayoutEdges margin = LayoutMarginOf(*child);
            const float gap = first ? 0.0f : std::max(lastTrail, margin.Lead(horizontal));
            childMin += LayoutMinOf(*child, horizontal) + spacing + gap;
            childMax += LayoutMaxOf(*child, horizontal) + spacing + gap;
            lastTrail = margin.Trail(horizontal);
            first = false;
        }
        childMin -= spacing;
        childMax -= spacing;
        outerLead = LayoutMarginOf(*entries.front()).Lead(horizontal);
        outerTrail = lastTrail;
    }
    else
    {
        bool found = false;
        float smallestLead = 0, smallestTrail = 0;
        for (const Ref<GUILayoutEntry>& child : entries)
        {
            LayoutCalcOf(*child, horizontal);
            total += LayoutStretchOf(*child, horizontal);
            if (child->IsSpace())
                continue;
            const LayoutEdges margin = LayoutMarginOf(*child);
            const float lead = margin.Lead(horizontal), trail = margin.Trail(horizontal);
            if (!found)
            {
                smallestLead = lead;
                smallestTrail = trail;
                found = true;
            }
            else
            {
                smallestLead = std::min(smallestLead, lead);
                smallestTrail = std::min(smallestTrail, trail);
            }
            // Widths count the children's margins; heights side by side do not.
            const float around = horizontal ? lead + trail : 0.0f;
            childMin = std::max(childMin, LayoutMinOf(*child, horizontal) + around);
            childMax = std::max(childMax, LayoutMaxOf(*child, horizontal) + around);
        }
        if (horizontal)
        {
            childMin -= smallestLead + smallestTrail;
            childMax -= smallestLead + smallestTrail;
        }
        outerLead = smallestLead;
        outerTrail = smallestTrail;
    }
    (horizontal ? childrenMinWidth : childrenMinHeight) = childMin;
    (horizontal ? childrenMaxWidth : childrenMaxHeight) = childMax;
    (horizontal ? stretchTotalX : stretchTotalY) = LayoutSaturatedShare(total);

    float lead = 0, trail = 0;
    // The width pass reads the flag height options set, and the height pass the width one.
    const bool optionGiven = horizontal ? heightOptionGiven : widthOptionGiven;
    if (!LayoutIsNone(style) || optionGiven)
    {
        lead = std::max(padding.Lead(horizontal), outerLead);
        trail = std::max(padding.Trail(horizontal), outerTrail);
    }
    else if (horizontal)
    {
        m_Margin->set_left(int32_t(outerLead));
        m_Margin->set_right(int32_t(outerTrail));
    }
    else
    {
        m_Margin->set_top(int32_t(outerLead));
        m_Margin->set_bottom(int32_t(outerTrail));
    }

    ownMin = std::max(ownMin, childMin + lead + trail);
    if (ownMax == 0.0f)
    {
        const bool styleStretches = horizontal ? style->get_stretchWidth() : style->get_stretchHeight();
        ownStretch = LayoutSaturatedShare(int64_t(ownStretch) + total + (styleStretches ? 1 : 0));
        ownMax = childMax + lead + trail;
    }
    else
        ownStretch = 0;
    ownMax = std::max(ownMax, ownMin);
    const float fixed = horizontal ? style->get_fixedWidth() : style->get_fixedHeight();
    if (fixed != 0.0f)
    {
        ownMin = ownMax = fixed;
        ownStretch = 0;
    }
}

void GUILayoutGroup::SetAxis(bool horizontal, float position, float size)
{
    // A non-finite extent (a screen of no size, a NaN from a caller) places as 0.
    if (!std::isfinite(position))
        position = 0.0f;
    if (!std::isfinite(size))
        size = 0.0f;
    GUILayoutEntry::SetHorizontal(horizontal ? position : rect.m_XMin, horizontal ? size : rect.m_Width);
    GUILayoutEntry::SetVertical(horizontal ? rect.m_YMin : position, horizontal ? rect.m_Height : size);
    if (entries.empty())
        return;
    const LayoutPassDepth depth;
    if (depth.TooDeep())
    {
        LayoutLogTooDeep();
        return;
    }

    float origin = originAtZero ? 0.0f : position;
    const bool none = LayoutIsNone(style);
    const bool stacks = horizontal ? !isVertical : isVertical;
    if (!stacks)
    {
        // Every child gets the group's extent, less the margins.
        const LayoutEdges own = none ? LayoutEdgesOf(m_Margin) : LayoutPaddingOf(*style);
        for (const Ref<GUILayoutEntry>& child : entries)
        {
            const LayoutEdges margin = LayoutMarginOf(*child);
            float childPosition, available;
            if (none)
            {
                childPosition = origin - own.Lead(horizontal) + margin.Lead(horizontal);
                available = size + own.Lead(horizontal) + own.Trail(horizontal) - margin.Lead(horizontal) -
                            margin.Trail(horizontal);
            }
            else
            {
                const float lead = std::max(own.Lead(horizontal), margin.Lead(horizontal));
                childPosition = origin + lead;
                available = size - std::max(own.Trail(horizontal), margin.Trail(horizontal)) - lead;
            }
            if (LayoutStretchOf(*child, horizontal) == 0)
                available = LayoutClamped(available, LayoutMinOf(*child, horizontal), LayoutMaxOf(*child, horizontal));
            LayoutSetOf(*child, horizontal, childPosition, available);
        }
        return;
    }

    if (!none)
    {
        const LayoutEdges padding = LayoutPaddingOf(*style);
        const float lead = std::max(padding.Lead(horizontal), LayoutMarginOf(*entries.front()).Lead(horizontal));
        const float trail = std::max(padding.Trail(horizontal), LayoutMarginOf(*entries.back()).Trail(horizontal));
        origin += lead;
        size -= lead + trail;
    }
    size -= spacing * float(entries.size() - 1);
    const float childMin = horizontal ? childrenMinWidth : childrenMinHeight;
    const float childMax = horizontal ? childrenMaxWidth : childrenMaxHeight;
    const int32_t total = horizontal ? stretchTotalX : stretchTotalY;
    float t = 0.0f;
    if (childMin != childMax)
        t = std::clamp((size - childMin) / (childMax - childMin), 0.0f, 1.0f);
    if (!std::isfinite(t))
        t = 0.0f;
    const float extraPerShare = size > childMax && total > 0 ? (size - childMax) / float(total) : 0.0f;

    bool first = true;
    float lastTrail = 0;
    for (const Ref<GUILayoutEntry>& child : entries)
    {
        const float min = LayoutMinOf(*child, horizontal), max = LayoutMaxOf(*child, horizontal);
        const float extent = min + (max - min) * t + extraPerShare * float(LayoutStretchOf(*child, horizontal));
        if (!child->IsSpace())
        {
            const LayoutEdges margin = LayoutMarginOf(*child);
            origin += std::max(first ? 0.0f : margin.Lead(horizontal), lastTrail);
            lastTrail = margin.Trail(horizontal);
            first = false;
        }
        LayoutSetOf(*child, horizontal, RoundHalfToEven(origin), RoundHalfToEven(extent));
        origin += extent + spacing;
    }
}

void GUILayoutGroup::AppendText(std::string& text)
{
    text += EntryLine();
    char header[128];
    std::snprintf(header, sizeof header, " margins: %g {\n", childrenMinHeight);
    text += header;
    const LayoutPassDepth depth;
    if (!depth.TooDeep())
    {
        indentLevel += 4;
        for (const Ref<GUILayoutEntry>& child : entries)
        {
            if (auto* group = dynamic_cast<GUILayoutGroup*>(child.Get()))
                group->AppendText(text);
            else
                text += child->EntryLine();
            text += "\n";
        }
        indentLevel -= 4;
    }
    text += std::string(size_t(std::clamp(indentLevel, 0, 256)), ' ') + "}";
}

String GUILayoutGroup::ToString()
{
    std::string text;
    AppendText(text);
    return String(text.c_str());
}

// [SECTION] GUIScrollGroup

namespace
{
float LayoutScrollbarWidth(const Ref<GUIStyle>& bar)
{
    return bar ? bar->get_fixedWidth() + LayoutEdgesOf(bar->get_margin()).left : 0.0f;
}
float LayoutScrollbarHeight(const Ref<GUIStyle>& bar)
{
    return bar ? bar->get_fixedHeight() + LayoutEdgesOf(bar->get_margin()).top : 0.0f;
}
} // namespace

void GUIScrollGroup::CalcWidth()
{
    const float oldMin = minWidth, oldMax = maxWidth;
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0;
    GUILayoutGroup::CalcWidth();
    contentMinWidth = minWidth;
    contentMaxWidth = maxWidth;
    if (!allowHorizontalScroll)
        return;
    if (minWidth > kMinScrollSize)
        minWidth = kMinScrollSize;
    if (oldMin != 0.0f)
        minWidth = oldMin;
    if (oldMax != 0.0f)
    {
        maxWidth = oldMax;
        stretchWidth = 0;
    }
}

void GUIScrollGroup::SetHorizontal(float x, float width)
{
    const float available = needsVerticalScrollbar ? width - LayoutScrollbarWidth(verticalScrollbar) : width;
    if (allowHorizontalScroll && available < contentMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = contentMinWidth;
        maxWidth = contentMaxWidth;
        GUILayoutGroup::SetHorizontal(x, contentMinWidth);
        rect.m_Width = width;
        clientWidth = contentMinWidth;
        return;
    }
    needsHorizontalScrollbar = false;
    if (allowHorizontalScroll)
    {
        minWidth = contentMinWidth;
        maxWidth = contentMaxWidth;
    }
    GUILayoutGroup::SetHorizontal(x, available);
    rect.m_Width = width;
    clientWidth = available;
}

void GUIScrollGroup::CalcHeight()
{
    const float oldMin = minHeight, oldMax = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0;
    GUILayoutGroup::CalcHeight();
    contentMinHeight = minHeight;
    contentMaxHeight = maxHeight;
    if (needsHorizontalScrollbar)
    {
        const float bar = LayoutScrollbarHeight(horizontalScrollbar);
        minHeight += bar;
        maxHeight += bar;
    }
    if (!allowVerticalScroll)
        return;
    if (minHeight > kMinScrollSize)
        minHeight = kMinScrollSize;
    if (oldMin != 0.0f)
        minHeight = oldMin;
    if (oldMax != 0.0f)
    {
        maxHeight = oldMax;
        stretchHeight = 0;
    }
}

void GUIScrollGroup::SetVertical(float y, float height)
{
    float available = height;
    if (needsHorizontalScrollbar)
        available -= LayoutScrollbarHeight(horizontalScrollbar);
    if (allowVerticalScroll && available < contentMinHeight)
    {
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            // The vertical bar takes width: lay the content out again in what is left.
            clientWidth = std::max(rect.m_Width - LayoutScrollbarWidth(verticalScrollbar), contentMinWidth);
            const float width = rect.m_Width;
            SetHorizontal(rect.m_XMin, clientWidth);
            CalcHeight();
            rect.m_Width = width;
        }
        const float oldMin = minHeight, oldMax = maxHeight;
        minHeight = contentMinHeight;
        maxHeight = contentMaxHeight;
        GUILayoutGroup::SetVertical(y, contentMinHeight);
        rect.m_Height = height;
        minHeight = oldMin;
        maxHeight = oldMax;
        clientHeight = contentMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = contentMinHeight;
        maxHeight = contentMaxHeight;
    }
    GUILayoutGroup::SetVertical(y, available);
    rect.m_Height = height;
    clientHeight = available;
}

// [SECTION] GUIWordWrapSizer

Ref<GUIWordWrapSizer> GUIWordWrapSizer::Create(Ref<GUIStyle> style, Ref<GUIContent> content, GUILayoutOptions options)
{
    if (!style)
        Scripting::RaiseNullException("A word-wrapped layout entry needs a style.");
    Ref<GUIWordWrapSizer> sizer = ScriptRuntime::New<GUIWordWrapSizer>();
    sizer->Construct(0, 0, 0, 0, std::move(style));
    sizer->content = GUIContent::Create(std::move(content));
    sizer->ApplyOptions(std::move(options));
    sizer->forcedMinHeight = sizer->minHeight;
    sizer->forcedMaxHeight = sizer->maxHeight;
    return sizer;
}

void GUIWordWrapSizer::CalcWidth()
{
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    float min = 0, max = 0;
    style->CalcMinMaxWidth(content, min, max);
    if (minWidth == 0.0f)
        minWidth = min;
    if (maxWidth == 0.0f)
        maxWidth = max;
}

void GUIWordWrapSizer::CalcHeight()
{
    if (forcedMinHeight != 0.0f && forcedMaxHeight != 0.0f)
        return;
    const float height = style->CalcHeight(content, rect.m_Width);
    minHeight = forcedMinHeight != 0.0f ? forcedMinHeight : height;
    maxHeight = forcedMaxHeight != 0.0f ? forcedMaxHeight : height;
}

// [SECTION] The group stack

Ref<GUILayoutEntry> GUILayoutGroupStack::Pop()
{
    if (items.empty())
        Scripting::RaiseInvalidOperationException("Stack empty.");
    Ref<GUILayoutEntry> top = std::move(items.back());
    items.pop_back();
    return top;
}

Ref<GUILayoutEntry> GUILayoutGroupStack::Peek()
{
    if (items.empty())
        Scripting::RaiseInvalidOperationException("Stack empty.");
    return items.back();
}
}
