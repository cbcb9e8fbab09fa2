#pragma once
// IndexedSet<T>: an insertion-ordered list with no duplicates and constant-time membership. Removal
// moves the last element into the hole, so the order of the others changes. The set is indexed, not
// enumerated: its enumerators raise NotImplementedException, Insert NotSupportedException.

#include "ReravUveruv.UI/UIExceptions.h"

#include "Platform/ScriptRuntime/ScriptingArray.h"
#include "Platform/ScriptRuntime/ScriptingException.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ReravUveruv::UI::Collections
{
// Keys hash and compare by identity: the object pointer of a reference, the value otherwise.
template <class T>
struct IndexedSetKey
{
    size_t operator()(const T& value) const
    {
        if constexpr (requires { value.Get(); })
            return std::hash<const void*>()(static_cast<const void*>(value.Get()));
        else
            return std::hash<T>()(value);
    }
    bool operator()(const T& a, const T& b) const
    {
        if constexpr (requires { a.Get(); })
            return static_cast<const void*>(a.Get()) == static_cast<const void*>(b.Get());
        else
            return a == b;
    }
};

template <class T>
class IndexedSet
{
public:
    using Comparison = std::function<int(const T&, const T&)>;
    using Predicate = std::function<bool(const T&)>;

    // Appends without a presence test; a present element raises ArgumentException.
    void Add(const T& item)
    {
        if (m_IndexOfElement.count(item) != 0)
            ScriptRuntime::ThrowCorlibException("ArgumentException", "An element with the same key already exists in the set.");
        m_ElementList.push_back(item);
        Map(item, int32_t(m_ElementList.size() - 1));
    }
    bool AddUnique(const T& item)
    {
        if (m_IndexOfElement.count(item) != 0)
            return false;
        m_ElementList.push_back(item);
        Map(item, int32_t(m_ElementList.size() - 1));
        return true;
    }
    bool Remove(const T& item)
    {
        auto found = m_IndexOfElement.find(item);
        if (found == m_IndexOfElement.end())
            return false;
        RemoveAt(found->second);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        CheckIndex(index);
        Unmap(m_ElementList[size_t(index)]);
        const int32_t last = Count() - 1;
        if (index != last)
        {
            m_ElementList[size_t(index)] = m_ElementList[size_t(last)];
            m_IndexOfElement[m_ElementList[size_t(index)]] = index;
        }
        m_ElementList.pop_back();
    }
    // Removes every element the predicate matches; the element moved into a hole is tested next.
    void RemoveAll(const Predicate& match)
    {
        int32_t i = 0;
        while (i < Count())
        {
            if (match(m_ElementList[size_t(i)]))
                Remove(T(m_ElementList[size_t(i)]));
            else
                ++i;
        }
    }

    T get_Item(int32_t index) const
    {
        CheckIndex(index);
        return m_ElementList[size_t(index)];
    }
    const T& operator[](int32_t index) const
    {
        CheckIndex(index);
        return m_ElementList[size_t(index)];
    }
    void set_Item(int32_t index, const T& value)
    {
        CheckIndex(index);
        Unmap(m_ElementList[size_t(index)]);
        m_ElementList[size_t(index)] = value;
        Unmap(value);
        Map(value, index);
    }

    int32_t Count() const { return int32_t(m_ElementList.size()); }
    bool IsReadOnly() const { return false; }
    bool Contains(const T& item) const { return m_IndexOfElement.count(item) != 0; }
    int32_t IndexOf(const T& item) const
    {
        auto found = m_IndexOfElement.find(item);
        return found == m_IndexOfElement.end() ? -1 : found->second;
    }
    // ArgumentNullException for a null array, ArgumentException when it is too short.
    void CopyTo(ScriptRuntime::Array<T>* array, int32_t arrayIndex) const
    {
        if (!array)
            ScriptRuntime::ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: array");
        if (arrayIndex < 0 || size_t(arrayIndex) + m_ElementList.size() > array->GetLength())
            ScriptRuntime::ThrowCorlibException("ArgumentException", "Destination array was not long enough.");
        for (size_t i = 0; i < m_ElementList.size(); ++i)
            (*array)[size_t(arrayIndex) + i] = m_ElementList[i];
    }
    void Clear()
    {
        for (const T& item : m_ElementList)
            Unmap(item);
        m_ElementList.clear();
    }
    // Sorts by the comparison (negative: a before b; not stable), then maps every element anew.
    void Sort(const Comparison& comparison)
    {
        std::sort(m_ElementList.begin(), m_ElementList.end(),
                  [&](const T& a, const T& b) { return comparison(a, b) < 0; });
        for (size_t i = 0; i < m_ElementList.size(); ++i)
            m_IndexOfElement[m_ElementList[i]] = int32_t(i);
    }

    // Sort's result for the comparison "key of a minus key of b", with keys[i] the key of element i.
    template <class Key>
    void SortByKeys(const std::vector<Key>& keys)
    {
        std::vector<std::pair<Key, int32_t>> order;
        order.reserve(m_ElementList.size());
        for (size_t i = 0; i < m_ElementList.size(); ++i)
            order.emplace_back(keys[i], int32_t(i));
        std::sort(order.begin(), order.end());
        std::vector<T> sorted;
        sorted.reserve(m_ElementList.size());
        for (const auto& entry : order)
            sorted.push_back(std::move(m_ElementList[size_t(entry.second)]));
        m_ElementList.swap(sorted);
        for (size_t i = 0; i < m_ElementList.size(); ++i)
            m_IndexOfElement[m_ElementList[i]] = int32_t(i);
    }

    [[noreturn]] void Insert(int32_t, const T&)
    {
        ScriptRuntime::ThrowCorlibException("NotSupportedException",
                                            "An indexed set keeps no order of its own, so it cannot insert at an index.");
    }
    [[noreturn]] void GetEnumerator() const { ThrowNotImplemented(); }

private:
    using Index = std::unordered_map<T, int32_t, IndexedSetKey<T>, IndexedSetKey<T>>;

    // The map's nodes are kept for reuse, so a set refilled each frame allocates nothing once warm.
    void Map(const T& item, int32_t index)
    {
        if (m_SpareNodes.empty())
        {
            m_IndexOfElement.emplace(item, index);
            return;
        }
        typename Index::node_type node = std::move(m_SpareNodes.back());
        m_SpareNodes.pop_back();
        node.key() = item;
        node.mapped() = index;
        m_IndexOfElement.insert(std::move(node));
    }
    void Unmap(const T& item)
    {
        typename Index::node_type node = m_IndexOfElement.extract(item);
        if (!node)
            return;
        node.key() = T(); // a spare node holds no reference
        m_SpareNodes.push_back(std::move(node));
    }

    void CheckIndex(int32_t index) const
    {
        if (index < 0 || index >= Count())
            ScriptRuntime::ThrowCorlibException(
                "ArgumentOutOfRangeException",
                "Index was out of range. Must be non-negative and less than the size of the collection.\nParameter name: index");
    }

    std::vector<T> m_ElementList;
    Index m_IndexOfElement;
    std::vector<typename Index::node_type> m_SpareNodes;
};
} // namespace ReravUveruv::UI::Collections
