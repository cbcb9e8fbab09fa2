#include "game/ui/framework/VirtualLists.h"

#include "game/core/protocol/UiProtocol.h"
#include "game/util/Liveness.h"

#include "ReravUveruv.UI/EventSystem/EventData.h"

#include "Runtime/ScriptApi/KorvoEvent.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using ReravUveruv::GameObject;
using ReravUveruv::Rect;
using ReravUveruv::RectTransform;
using ReravUveruv::Transform;
using ReravUveruv::Vector2;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Texts = Protocol::UiTexts;

namespace
{
constexpr int32_t kEdgeLeft = 0, kEdgeTop = 2;

void Log(void (*log)(Ref<ScriptingObject>), const char* text) { log(Ref<ScriptingObject>(String(text).Get())); }

Ref<RectTransform> RectOf(const Ref<GameObject>& go)
{
    return IsLive(go) ? ReravUveruv::As<RectTransform>(go->get_transform().Get()) : nullptr;
}

float AxisOf(Vector2 v, int32_t axis) { return axis == 0 ? v.x : v.y; }
}

// [SECTION] AbstractVirtualList

void AbstractVirtualList::Awake()
{
    if (!IsLive(scrollRect))
        Log(&ReravUveruv::Debug::LogError, Texts::kVirtualListNoScrollRect);
    if (!IsLive(cellPrefab))
        Log(&ReravUveruv::Debug::LogError, Texts::kVirtualListNoCellPrefab);
}

void AbstractVirtualList::Start()
{
    Invalidate();
    if (IsLive(scrollRect))
    {
        const ScriptRuntime::WeakRef<AbstractVirtualList> weak(Ref<AbstractVirtualList>(this));
        scrollRect->get_onValueChanged()->AddListener(ReravUveruv::KorvoAction<Vector2>::From([weak](Vector2 value) {
            if (const Ref<AbstractVirtualList> self = weak.Lock(); IsLive(self))
                self->OnScrollbarValue(value);
        }));
    }
}

void AbstractVirtualList::OnScrollbarValue(Vector2) { UpdateVisibility(); }

void AbstractVirtualList::Bind(std::shared_ptr<IListSource> source)
{
    m_Source = std::move(source);
    m_PrefabSource = dynamic_cast<IPrefabSource*>(m_Source.get());
}

void AbstractVirtualList::SetSource(std::shared_ptr<IListSource> source)
{
    Bind(std::move(source));
    Invalidate();
}

void AbstractVirtualList::SetSourceAndCenterOn(std::shared_ptr<IListSource> source, int32_t index)
{
    Bind(std::move(source));
    OnInvalidate();
    if (const Ref<RectTransform> content = Content())
        content->set_anchoredPosition(GetCenteredScrollPosition(index));
    UpdateVisibilityDisjoint();
}

void AbstractVirtualList::CenterOn(int32_t index)
{
    if (const Ref<RectTransform> content = Content())
        content->set_anchoredPosition(GetCenteredScrollPosition(index));
    UpdateVisibilityDisjoint();
}

void AbstractVirtualList::Invalidate()
{
    OnInvalidate();
    UpdateVisibilityDisjoint();
}

void AbstractVirtualList::Clear()
{
    m_Source.reset();
    m_PrefabSource = nullptr;
    for (const auto& [index, cell] : m_ActiveCells)
        ReturnCellToPool(cell);
    m_ActiveCells.clear();
    m_ActiveRange = Vector2(0, 0);
    if (IsLive(m_PoolParent))
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(m_PoolParent->get_gameObject().Get()));
    m_PoolParent = nullptr;
    m_Pool.clear();
    // The new holder starts empty: every freed cell must be moved under it again.
    m_CommittedCount = 0;
    if (const Ref<RectTransform> content = Content())
        for (int32_t i = content->get_childCount() - 1; i >= 0; --i)
            if (const Ref<Transform> child = content->GetChild(i); IsLive(child))
                ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(child->get_gameObject().Get()));
}

Ref<GameObject> AbstractVirtualList::GetCell(int32_t index) const
{
    const auto found = m_ActiveCells.find(index);
    return found != m_ActiveCells.end() && IsLive(found->second.gameObject) ? found->second.gameObject : nullptr;
}

int32_t AbstractVirtualList::ItemCount() const
{
    if (!m_Source)
        return 0;
    return std::max(m_Source->get_Count(), 0);
}

Ref<GameObject> AbstractVirtualList::PrefabAt(int32_t index) const
{
    if (m_PrefabSource)
        if (Ref<GameObject> prefab = m_PrefabSource->PrefabAt(index); IsLive(prefab))
            return prefab;
    return cellPrefab;
}

Ref<Transform> AbstractVirtualList::get_PoolParent()
{
    if (!IsLive(m_PoolParent))
    {
        const Ref<GameObject> holder = GameObject::New(String(Texts::kVirtualListPoolName));
        holder->SetActive(false);
        holder->AddComponent<RectTransform>();
        m_PoolParent = holder->get_transform();
        m_PoolParent->SetParent(get_transform(), false);
    }
    return m_PoolParent;
}

Ref<RectTransform> AbstractVirtualList::get_Viewport()
{
    if (!IsLive(m_Viewport) && IsLive(scrollRect))
        m_Viewport = ReravUveruv::As<RectTransform>(scrollRect->get_transform().Get());
    return IsLive(m_Viewport) ? m_Viewport : nullptr;
}

Ref<RectTransform> AbstractVirtualList::Content() const
{
    if (!IsLive(scrollRect))
        return nullptr;
    Ref<RectTransform> content = scrollRect->get_content();
    return IsLive(content) ? content : nullptr;
}

Vector2 AbstractVirtualList::CalculateActiveIndices()
{
    if (!m_Source)
        return Vector2(0, 0);
    const Ref<RectTransform> viewport = get_Viewport();
    const Ref<RectTransform> content = Content();
    if (!viewport || !content)
    {
        Log(&ReravUveruv::Debug::LogWarning, Texts::kVirtualListNoViewport);
        return Vector2(0, 0);
    }
    const Vector2 p = content->get_anchoredPosition();
    const Vector2 s = content->get_sizeDelta();
    const Vector2 q = content->get_pivot();
    const Vector2 v = viewport->get_rect().size();
    const Vector2 raw = CalculateRawIndices(Rect(s.x * q.x - p.x, p.y + s.y * (1 - q.y), v.x, v.y));
    // Clamped as floats first: a view far outside the content must not overflow the integer.
    const auto truncated = [](float value) { return std::isfinite(value) ? int32_t(std::clamp(value, -1e9f, 1e9f)) : 0; };
    const int32_t start = std::max(truncated(std::min(raw.x, raw.y)) - overscan, 0);
    const int32_t end = std::min(overscan + truncated(std::max(raw.x, raw.y)), ItemCount());
    return Vector2(float(start), float(std::max(end, start)));
}

void AbstractVirtualList::UpdateVisibility()
{
    if (!IsLive(scrollRect))
        return;
    const Vector2 next = CalculateActiveIndices();
    if (next.x == m_ActiveRange.x && next.y == m_ActiveRange.y)
        return;
    const Vector2 old = m_ActiveRange;
    if (old.y <= next.x || old.x >= next.y)
    {
        UpdateVisibilityDisjoint(next);
        m_ActiveRange = next;
        DropInvalidCells();
        CommitToPool();
        return;
    }
    const int32_t oldStart = int32_t(old.x), oldEnd = int32_t(old.y), newStart = int32_t(next.x), newEnd = int32_t(next.y);
    for (int32_t i = oldStart; i < newStart; ++i)
        ActivateCell(i, false);
    for (int32_t i = oldEnd; i >= newEnd; --i)
        ActivateCell(i, false);
    for (int32_t i = std::min(newEnd, oldStart) - 1; i >= newStart; --i)
        ActivateCell(i, true);
    for (int32_t i = std::max(newStart, oldEnd); i < newEnd; ++i)
        ActivateCell(i, true);
    m_ActiveRange = next;
    DropInvalidCells();
    CommitToPool();
}

void AbstractVirtualList::UpdateVisibilityDisjoint()
{
    const Vector2 next = CalculateActiveIndices();
    UpdateVisibilityDisjoint(next);
    m_ActiveRange = next;
    DropInvalidCells();
    CommitToPool();
}

void AbstractVirtualList::DropInvalidCells()
{
    // A source that shrank while the range was filled: its lost indices keep no cell.
    const int32_t count = ItemCount();
    for (auto it = m_ActiveCells.lower_bound(count); it != m_ActiveCells.end(); it = m_ActiveCells.erase(it))
        ReturnCellToPool(it->second);
    m_ActiveRange.y = std::min(m_ActiveRange.y, float(count));
    m_ActiveRange.x = std::min(m_ActiveRange.x, m_ActiveRange.y);
}

void AbstractVirtualList::UpdateVisibilityDisjoint(Vector2 range)
{
    const int32_t newStart = int32_t(range.x), newEnd = int32_t(range.y);
    for (int32_t i = int32_t(m_ActiveRange.x); i < int32_t(m_ActiveRange.y); ++i)
        if (i < newStart || i >= newEnd)
            ActivateCell(i, false);
    // Cells left behind by an earlier range the source no longer covers go too.
    for (auto it = m_ActiveCells.begin(); it != m_ActiveCells.end();)
    {
        if (it->first < newStart || it->first >= newEnd)
        {
            ReturnCellToPool(it->second);
            it = m_ActiveCells.erase(it);
        }
        else
            ++it;
    }
    for (int32_t i = newStart; i < newEnd; ++i)
        ActivateCell(i, true);
}

void AbstractVirtualList::ActivateCell(int32_t index, bool active)
{
    auto found = m_ActiveCells.find(index);
    if (!active)
    {
        if (found != m_ActiveCells.end())
        {
            ReturnCellToPool(found->second);
            m_ActiveCells.erase(found);
        }
        return;
    }
    // The source may have shrunk while the range was filled: no cell for an index it lacks.
    if (index < 0 || index >= ItemCount())
    {
        if (found != m_ActiveCells.end())
        {
            ReturnCellToPool(found->second);
            m_ActiveCells.erase(found);
        }
        return;
    }
    const Ref<GameObject> prefab = PrefabAt(index);
    if (found != m_ActiveCells.end() && (found->second.prefab != prefab || !IsLive(found->second.gameObject)))
    {
        ReturnCellToPool(found->second);
        m_ActiveCells.erase(found);
        found = m_ActiveCells.end();
    }
    if (found == m_ActiveCells.end())
    {
        Cell cell = GetCellFromPool(prefab);
        if (!IsLive(cell.gameObject))
            return;
        found = m_ActiveCells.emplace(index, std::move(cell)).first;
        PositionCell(found->second.gameObject, index);
    }
    const Ref<GameObject> shown = found->second.gameObject;
    if (m_Source)
        m_Source->SetItem(shown, index);
}

AbstractVirtualList::Cell AbstractVirtualList::GetCellFromPool(const Ref<GameObject>& prefab)
{
    for (size_t i = m_Pool.size(); i-- > 0;)
    {
        if (!IsLive(m_Pool[i].gameObject))
        {
            // Destroyed by other code: never handed out again.
            m_Pool.erase(m_Pool.begin() + std::ptrdiff_t(i));
            if (int32_t(i) < m_CommittedCount)
                --m_CommittedCount;
            continue;
        }
        if (m_Pool[i].prefab != prefab)
            continue;
        Cell cell = std::move(m_Pool[i]);
        m_Pool.erase(m_Pool.begin() + std::ptrdiff_t(i));
        if (int32_t(i) < m_CommittedCount)
            --m_CommittedCount;
        return cell;
    }
    if (!IsLive(prefab))
        return Cell{};
    const Ref<GameObject> instance = ReravUveruv::Object::Instantiate<GameObject>(prefab);
    if (!IsLive(instance))
        return Cell{};
    ++m_Instantiated;
    return Cell{instance, prefab};
}

void AbstractVirtualList::ReturnCellToPool(const Cell& cell)
{
    if (IsLive(cell.gameObject))
        m_Pool.push_back(cell);
}

void AbstractVirtualList::CommitToPool()
{
    if (m_CommittedCount < int32_t(m_Pool.size()))
    {
        const Ref<Transform> holder = get_PoolParent();
        for (size_t i = size_t(std::max(m_CommittedCount, 0)); i < m_Pool.size(); ++i)
            if (IsLive(m_Pool[i].gameObject))
                m_Pool[i].gameObject->get_transform()->SetParent(holder, false);
    }
    m_CommittedCount = int32_t(m_Pool.size());
}

// [SECTION] VirtualVerticalList

VirtualVerticalList::VirtualVerticalList() : padding(ScriptRuntime::New<ReravUveruv::RectOffset>()) {}

void VirtualVerticalList::RecalculateSize()
{
    const Ref<RectTransform> content = Content();
    if (!content || !padding)
        return;
    const int32_t count = ItemCount();
    content->SetSizeWithCurrentAnchors(1, float(padding->get_vertical()) + rowHeight * float(count) +
                                              spacing * float(std::max(0, count - 1)));
}

void VirtualVerticalList::PositionCell(Ref<GameObject> cell, int32_t index)
{
    const Ref<RectTransform> rect = RectOf(cell);
    const Ref<RectTransform> content = Content();
    if (!rect || !content || !padding)
        return;
    rect->SetParent(Ref<Transform>(content.Get()), false);
    rect->SetInsetAndSizeFromParentEdge(kEdgeTop, float(index) * (rowHeight + spacing) + float(padding->get_top()), rowHeight);
    rect->SetInsetAndSizeFromParentEdge(kEdgeLeft, float(padding->get_left()), content->get_rect().width() - float(padding->get_horizontal()));
}

Vector2 VirtualVerticalList::CalculateRawIndices(Rect view)
{
    const float step = rowHeight + spacing;
    if (!(step > 0) || !padding)
        return Vector2(0, 0);
    const float top = float(padding->get_top());
    return Vector2(std::trunc((view.y() - top) / step), std::trunc((rowHeight + view.y() + view.height() - top) / step));
}

Vector2 VirtualVerticalList::GetCenteredScrollPosition(int32_t index)
{
    const Ref<RectTransform> viewport = get_Viewport();
    const Ref<RectTransform> content = Content();
    if (!viewport || !content || !padding)
        return Vector2(0, 0);
    const float viewHeight = viewport->get_rect().height();
    const float offset = float(index) * (spacing + rowHeight) + float(padding->get_top()) - (viewHeight - rowHeight) / 2;
    return Vector2(0, std::clamp(offset, 0.0f, std::max(0.0f, content->get_rect().height() - viewHeight)));
}

// [SECTION] VirtualGridList

VirtualGridList::VirtualGridList() : padding(ScriptRuntime::New<ReravUveruv::RectOffset>()) {}

void VirtualGridList::OnInvalidate()
{
    m_Axis = scrollAxis == 0 ? 0 : 1;
    RecalculateSize();
}

float VirtualGridList::PaddingForAxis(int32_t forAxis) const
{
    if (!padding)
        return 0;
    return float(forAxis != 0 ? padding->get_top() : padding->get_left());
}

int32_t VirtualGridList::EdgeForAxis(int32_t forAxis) { return forAxis == 1 ? kEdgeTop : kEdgeLeft; }

void VirtualGridList::RecalculateSize()
{
    const Ref<RectTransform> content = Content();
    if (!content || !padding)
        return;
    const int32_t other = 1 - m_Axis;
    const int32_t perLine = PerLine();
    const float lines = std::ceil(float(ItemCount()) / float(perLine));
    Vector2 size;
    const float along = AxisOf(cellSize, m_Axis) * lines + AxisOf(spacing, m_Axis) * std::max(0.0f, lines - 1);
    const float across = AxisOf(cellSize, other) * float(perLine) + AxisOf(spacing, other) * float(std::max(0, perLine - 1));
    (m_Axis == 0 ? size.x : size.y) = along;
    (m_Axis == 0 ? size.y : size.x) = across;
    content->SetSizeWithCurrentAnchors(0, size.x + float(padding->get_horizontal()));
    content->SetSizeWithCurrentAnchors(1, size.y + float(padding->get_vertical()));
}

void VirtualGridList::PositionCell(Ref<GameObject> cell, int32_t index)
{
    const Ref<RectTransform> rect = RectOf(cell);
    const Ref<RectTransform> content = Content();
    if (!rect || !content)
        return;
    const int32_t other = 1 - m_Axis;
    const int32_t line = index / PerLine(), column = index % PerLine();
    rect->SetParent(Ref<Transform>(content.Get()), false);
    rect->SetInsetAndSizeFromParentEdge(EdgeForAxis(m_Axis),
                                        float(line) * (AxisOf(cellSize, m_Axis) + AxisOf(spacing, m_Axis)) + PaddingForAxis(m_Axis),
                                        AxisOf(cellSize, m_Axis));
    rect->SetInsetAndSizeFromParentEdge(EdgeForAxis(other),
                                        float(column) * (AxisOf(cellSize, other) + AxisOf(spacing, other)) + PaddingForAxis(other),
                                        AxisOf(cellSize, other));
}

Vector2 VirtualGridList::CalculateRawIndices(Rect view)
{
    const float pad = PaddingForAxis(m_Axis);
    const float step = AxisOf(cellSize, m_Axis) + AxisOf(spacing, m_Axis);
    if (!(step > 0))
        return Vector2(0, 0);
    const float position = AxisOf(view.position(), m_Axis), size = AxisOf(view.size(), m_Axis);
    const float perLine = float(PerLine());
    return Vector2(perLine * std::trunc((position - pad) / step), perLine * std::trunc((position + size + AxisOf(cellSize, m_Axis) - pad) / step));
}

Vector2 VirtualGridList::GetCenteredScrollPosition(int32_t index)
{
    const Ref<RectTransform> viewport = get_Viewport();
    const Ref<RectTransform> content = Content();
    if (!viewport || !content)
        return Vector2(0, 0);
    const float viewSize = AxisOf(viewport->get_rect().size(), m_Axis);
    const float line = float(index / PerLine());
    float offset = PaddingForAxis(m_Axis) + (AxisOf(cellSize, m_Axis) + AxisOf(spacing, m_Axis)) * line -
                   (viewSize - AxisOf(cellSize, m_Axis)) / 2;
    offset = std::clamp(offset, 0.0f, std::max(0.0f, AxisOf(content->get_rect().size(), m_Axis) - viewSize));
    return scrollAxis == 1 ? Vector2(0, offset) : Vector2(-offset, 0);
}

// [SECTION] ScrollRectEx

namespace EventSystems = ReravUveruv::EventSystems;

void ScrollRectEx::OnInitializePotentialDrag(EventSystems::PointerEventData* eventData)
{
    DoForParents<EventSystems::IInitializePotentialDragHandler>(
        [eventData](EventSystems::IInitializePotentialDragHandler* handler) { handler->OnInitializePotentialDrag(eventData); });
    ScrollRect::OnInitializePotentialDrag(eventData);
}

void ScrollRectEx::OnBeginDrag(EventSystems::PointerEventData* eventData)
{
    const float dx = std::fabs(eventData->delta.x), dy = std::fabs(eventData->delta.y);
    if ((!get_horizontal() && dx > dy) || (!get_vertical() && dx < dy))
    {
        routeToParent = true;
        DoForParents<EventSystems::IBeginDragHandler>([eventData](EventSystems::IBeginDragHandler* handler) { handler->OnBeginDrag(eventData); });
        return;
    }
    routeToParent = false;
    ScrollRect::OnBeginDrag(eventData);
}

void ScrollRectEx::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (routeToParent)
        DoForParents<EventSystems::IDragHandler>([eventData](EventSystems::IDragHandler* handler) { handler->OnDrag(eventData); });
    else
        ScrollRect::OnDrag(eventData);
}

void ScrollRectEx::OnEndDrag(EventSystems::PointerEventData* eventData)
{
    if (routeToParent)
        DoForParents<EventSystems::IEndDragHandler>([eventData](EventSystems::IEndDragHandler* handler) { handler->OnEndDrag(eventData); });
    else
        ScrollRect::OnEndDrag(eventData);
    routeToParent = false;
}

// [SECTION] Registration

void RegisterVirtualListClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<AbstractVirtualList>("", "AbstractVirtualList")
        .Field("scrollRect", &AbstractVirtualList::scrollRect)
        .Field("cellPrefab", &AbstractVirtualList::cellPrefab)
        .Field("overscan", &AbstractVirtualList::overscan)
        .Method<&AbstractVirtualList::Awake>("Awake")
        .Method<&AbstractVirtualList::Start>("Start");
    image.Class<VirtualVerticalList>("", "VirtualVerticalList")
        .Field("padding", &VirtualVerticalList::padding)
        .Field("rowHeight", &VirtualVerticalList::rowHeight)
        .Field("spacing", &VirtualVerticalList::spacing);
    image.Class<VirtualGridList>("", "VirtualGridList")
        .Field("padding", &VirtualGridList::padding)
        .Field("scrollAxis", &VirtualGridList::scrollAxis)
        .Field("cellSize", &VirtualGridList::cellSize)
        .Field("spacing", &VirtualGridList::spacing)
        .Field("cellsPerLine", &VirtualGridList::cellsPerLine);
    image.Class<ScrollRectEx>("", "ScrollRectEx");
}
}
