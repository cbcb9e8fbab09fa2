#pragma once
// Virtual lists: a scroll view's content holds a scene object only for the items in view (plus an
// overscan on either side); cells leave for a hidden holder as they scroll out and are reused, by
// prefab, for the items that scroll in. ScrollRectEx passes the drags it cannot use to the scroll
// views and drag handlers above it. The simple sources bind a list of data items to cells that
// show one item each.

#include "ReravUveruv.UI/EventSystem/EventInterfaces.h"
#include "ReravUveruv.UI/ScrollRect.h"

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/RectOffset.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ScriptRuntime
{
class ImageBuilder;
}

namespace Game
{
// What a virtual list shows: how many items, and how to fill a cell with one.
class IListSource
{
public:
    virtual ~IListSource() = default;
    virtual int32_t get_Count() = 0;
    virtual void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index) = 0;
};

// Optional, beside IListSource: the prefab of one item, or none for the list's default.
class IPrefabSource
{
public:
    virtual ~IPrefabSource() = default;
    virtual ScriptRuntime::Ref<ReravUveruv::GameObject> PrefabAt(int32_t index) = 0;
};

// A component that is a list source, held weakly: a destroyed one counts 0 and fills nothing.
template <class T>
class ComponentListSource final : public IListSource
{
public:
    explicit ComponentListSource(T* component) : m_Component(ScriptRuntime::Ref<T>(component)) {}
    int32_t get_Count() override
    {
        const ScriptRuntime::Ref<T> component = Live();
        return component ? component->get_Count() : 0;
    }
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index) override
    {
        if (const ScriptRuntime::Ref<T> component = Live())
            component->SetItem(std::move(cell), index);
    }

private:
    ScriptRuntime::Ref<T> Live() const
    {
        ScriptRuntime::Ref<T> component = m_Component.Lock();
        return component && ReravUveruv::Object::IsNativeObjectAlive(component.Get()) ? component : nullptr;
    }
    ScriptRuntime::WeakRef<T> m_Component;
};

class AbstractVirtualList : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(AbstractVirtualList, ReravUveruv::ViroZizuvadez)
public:
    // A live or free cell: the instance and the prefab it was made from.
    struct Cell
    {
        ScriptRuntime::Ref<ReravUveruv::GameObject> gameObject;
        ScriptRuntime::Ref<ReravUveruv::GameObject> prefab;
    };

    ScriptRuntime::Ref<ReravUveruv::UI::ScrollRect> scrollRect;
    ScriptRuntime::Ref<ReravUveruv::GameObject> cellPrefab;
    int32_t overscan = 0;

    void Awake();
    void Start();
    void OnScrollbarValue(ReravUveruv::Vector2);

    void SetSource(std::shared_ptr<IListSource> source);
    void SetSourceAndCenterOn(std::shared_ptr<IListSource> source, int32_t index);
    // After the source's items changed: resizes and refills the live range.
    void Invalidate();
    // Scrolls the content to the position that centres the item.
    void CenterOn(int32_t index);
    // The content position that centres the item.
    virtual ReravUveruv::Vector2 GetCenteredScrollPosition(int32_t index) = 0;
    // Unbinds the source and removes every cell; the content's children go at the end of the frame.
    void Clear();
    ScriptRuntime::Ref<ReravUveruv::GameObject> GetCell(int32_t index) const;
    int32_t get_StartIndex() const { return int32_t(m_ActiveRange.x); }
    int32_t get_EndIndex() const { return int32_t(m_ActiveRange.y); }
    // 0 without a source and for a negative count.
    int32_t ItemCount() const;
    ScriptRuntime::Ref<ReravUveruv::GameObject> PrefabAt(int32_t index) const;

    bool HasSource() const { return bool(m_Source); }
    int32_t get_ActiveCells() const { return int32_t(m_ActiveCells.size()); }
    int32_t get_PooledCells() const { return int32_t(m_Pool.size()); }
    // Instances made since the list was created (cells are made only while the pool lacks one).
    int32_t get_InstantiatedCells() const { return m_Instantiated; }
    ScriptRuntime::Ref<ReravUveruv::Transform> get_PoolParent();
    ScriptRuntime::Ref<ReravUveruv::RectTransform> get_Viewport();

    ReravUveruv::Vector2 CalculateActiveIndices();
    void UpdateVisibility();
    void UpdateVisibilityDisjoint();
    void UpdateVisibilityDisjoint(ReravUveruv::Vector2 range);

protected:
    virtual void OnInvalidate() = 0;
    virtual void PositionCell(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index) = 0;
    virtual ReravUveruv::Vector2 CalculateRawIndices(ReravUveruv::Rect view) = 0;

    ScriptRuntime::Ref<ReravUveruv::RectTransform> Content() const;

private:
    void ActivateCell(int32_t index, bool active);
    Cell GetCellFromPool(const ScriptRuntime::Ref<ReravUveruv::GameObject>& prefab);
    void ReturnCellToPool(const Cell& cell);
    void CommitToPool();
    void DropInvalidCells();
    void Bind(std::shared_ptr<IListSource> source);

    ScriptRuntime::Ref<ReravUveruv::Transform> m_PoolParent;
    ScriptRuntime::Ref<ReravUveruv::RectTransform> m_Viewport;
    std::shared_ptr<IListSource> m_Source;
    IPrefabSource* m_PrefabSource = nullptr;
    std::vector<Cell> m_Pool;
    int32_t m_CommittedCount = 0;
    std::map<int32_t, Cell> m_ActiveCells;
    ReravUveruv::Vector2 m_ActiveRange{0, 0};
    int32_t m_Instantiated = 0;
};

// Full-width rows of one height, top to bottom.
class VirtualVerticalList final : public AbstractVirtualList
{
    KORVO_SCRIPT_CLASS(VirtualVerticalList, AbstractVirtualList)
public:
    VirtualVerticalList();
    ScriptRuntime::Ref<ReravUveruv::RectOffset> padding;
    float rowHeight = 0.0f;
    float spacing = 0.0f;

    void RecalculateSize();

protected:
    void OnInvalidate() override { RecalculateSize(); }
    void PositionCell(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index) override;
    ReravUveruv::Vector2 CalculateRawIndices(ReravUveruv::Rect view) override;
    ReravUveruv::Vector2 GetCenteredScrollPosition(int32_t index) override;
};

// Lines of cellsPerLine cells, the lines running across the scroll axis (0 horizontal, 1 vertical).
class VirtualGridList final : public AbstractVirtualList
{
    KORVO_SCRIPT_CLASS(VirtualGridList, AbstractVirtualList)
public:
    VirtualGridList();
    ScriptRuntime::Ref<ReravUveruv::RectOffset> padding;
    int32_t scrollAxis = 1;
    ReravUveruv::Vector2 cellSize{100, 100};
    ReravUveruv::Vector2 spacing{0, 0};
    int32_t cellsPerLine = 1;

    void RecalculateSize();
    float PaddingForAxis(int32_t forAxis) const;
    static int32_t EdgeForAxis(int32_t forAxis);
    static int32_t RowAtPos(float position, float step) { return int32_t(position / step); }

protected:
    void OnInvalidate() override;
    void PositionCell(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index) override;
    ReravUveruv::Vector2 CalculateRawIndices(ReravUveruv::Rect view) override;
    ReravUveruv::Vector2 GetCenteredScrollPosition(int32_t index) override;

private:
    int32_t PerLine() const { return cellsPerLine < 1 ? 1 : cellsPerLine; }
    int32_t m_Axis = 1;
};

// A scroll view that hands drags along an axis it does not scroll to its ancestors' handlers.
class ScrollRectEx final : public ReravUveruv::UI::ScrollRect
{
    KORVO_SCRIPT_CLASS(ScrollRectEx, ReravUveruv::UI::ScrollRect)
public:
    bool routeToParent = false;

    void OnInitializePotentialDrag(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void OnBeginDrag(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void OnDrag(ReravUveruv::EventSystems::PointerEventData* eventData) override;
    void OnEndDrag(ReravUveruv::EventSystems::PointerEventData* eventData) override;

    // Every enabled component of every ancestor, nearest first, that implements T.
    template <class T>
    void DoForParents(const std::function<void(T*)>& action)
    {
        ScriptRuntime::Ref<ReravUveruv::Transform> parent = get_transform()->get_parent();
        while (parent && ReravUveruv::Object::IsNativeObjectAlive(parent.Get()))
        {
            const auto components = parent->get_gameObject()->GetComponents(ReravUveruv::SystemTypeOf<T>());
            for (size_t i = 0; components && i < components->GetLength(); ++i)
                if (T* handler = dynamic_cast<T*>((*components)[i].Get());
                    handler && ReravUveruv::Object::IsNativeObjectAlive((*components)[i].Get()))
                    action(handler);
            parent = parent->get_parent();
        }
    }
};

// A list item component that shows one T.
template <class T>
class IViewFor
{
public:
    virtual ~IViewFor() = default;
    virtual void Set(T item) = 0;
};

// A list of T0 shown by cells carrying a T1 component (an IViewFor<T0>). The list is shared, not
// copied: changes show after the virtual list is invalidated.
template <class T0, class T1>
class SimpleSource : public IListSource
{
public:
    explicit SimpleSource(std::shared_ptr<std::vector<T0>> list) : items(std::move(list)) {}
    int32_t get_Count() override { return items ? int32_t(items->size()) : 0; }
    // An index outside the list or a cell without the item component fills nothing.
    void SetItem(ScriptRuntime::Ref<ReravUveruv::GameObject> cell, int32_t index) override
    {
        if (!items || index < 0 || index >= int32_t(items->size()) || !cell || !ReravUveruv::Object::IsNativeObjectAlive(cell.Get()))
            return;
        const ScriptRuntime::Ref<T1> view = cell->GetComponent<T1>();
        if (view && ReravUveruv::Object::IsNativeObjectAlive(view.Get()))
            static_cast<IViewFor<T0>*>(view.Get())->Set((*items)[size_t(index)]);
    }
    std::shared_ptr<std::vector<T0>> items;
};

template <class T0, class T1>
class SimpleSourceWithPrefab final : public SimpleSource<T0, T1>, public IPrefabSource
{
public:
    SimpleSourceWithPrefab(std::shared_ptr<std::vector<T0>> list, ScriptRuntime::Ref<ReravUveruv::GameObject> prefab)
        : SimpleSource<T0, T1>(std::move(list)), cellPrefab(std::move(prefab))
    {
    }
    ScriptRuntime::Ref<ReravUveruv::GameObject> PrefabAt(int32_t) override { return cellPrefab; }
    ScriptRuntime::Ref<ReravUveruv::GameObject> cellPrefab;
};

void RegisterVirtualListClasses(ScriptRuntime::ImageBuilder& image);
}
