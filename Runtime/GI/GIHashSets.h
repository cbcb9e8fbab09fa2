#pragma once
// SortedHashArray: a set of elements that each begin with their Hash128, sorted lazily (on the
// first look-up, iteration or size query after a change) with duplicate hashes dropped, and a
// combined hash of all members for a one-comparison equality test. CompareHashes diffs two such
// sets into a JobArray of additions (wanted, not held) and removals (held, not wanted).
// Main thread only.

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/SpookyV2.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

template <class T>
inline const Hash128& GetElementHash(const T& element)
{
    static_assert(std::is_standard_layout<T>::value, "a set element begins with its Hash128");
    return reinterpret_cast<const Hash128&>(element);
}

// First 64-bit half, then the second, each as an unsigned number.
inline bool HashLess(const Hash128& a, const Hash128& b)
{
    return a < b;
}

template <class T>
class SortedHashArray
{
public:
    typedef const T* const_iterator;

    void add(const T& element)
    {
        m_Elements.push_back(element);
        m_NeedsSort = true;
        m_HashChanged = true;
    }

    // Overwrites the element with the last one; the set is unsorted again.
    void remove(const Hash128& hash)
    {
        const_iterator found = find(hash);
        if (found == end())
            return;
        const size_t index = static_cast<size_t>(found - m_Elements.begin());
        m_Elements[index] = m_Elements.back();
        m_Elements.pop_back();
        m_NeedsSort = true;
        m_HashChanged = true;
    }

    const_iterator find(const Hash128& hash) const
    {
        Sort();
        const_iterator it = std::lower_bound(m_Elements.begin(), m_Elements.end(), hash,
                                             [](const T& e, const Hash128& h) { return HashLess(GetElementHash(e), h); });
        if (it != m_Elements.end() && GetElementHash(*it) == hash)
            return it;
        return end();
    }

    const_iterator begin() const
    {
        Sort();
        return m_Elements.begin();
    }
    // Sorts too: begin() and end() may be called in either order (as two arguments of one call).
    const_iterator end() const
    {
        Sort();
        return m_Elements.end();
    }
    size_t size() const
    {
        Sort();
        return m_Elements.size();
    }
    bool empty() const { return size() == 0; }
    void clear()
    {
        m_Elements.clear();
        m_NeedsSort = false;
        m_HashChanged = true;
    }

    // The chain of SpookyHash over each member's hash in order; zero for an empty set.
    const Hash128& GetCombinedHash() const
    {
        Sort();
        if (m_HashChanged)
        {
            uint64_t h1 = 0, h2 = 0;
            for (const T& element : m_Elements)
                SpookyHash::Hash128(&GetElementHash(element), sizeof(Hash128), &h1, &h2);
            m_CombinedHash = m_Elements.empty() ? Hash128() : Hash128(h1, h2);
            m_HashChanged = false;
        }
        return m_CombinedHash;
    }

    bool operator==(const SortedHashArray& other) const { return GetCombinedHash() == other.GetCombinedHash(); }
    bool operator!=(const SortedHashArray& other) const { return !(*this == other); }

    // For callers that append many elements and mark the set stale once.
    dynamic_array<T>& GetElementsForAppend()
    {
        m_NeedsSort = true;
        m_HashChanged = true;
        return m_Elements;
    }

private:
    void Sort() const
    {
        if (!m_NeedsSort)
            return;
        std::sort(m_Elements.begin(), m_Elements.end(),
                  [](const T& a, const T& b) { return HashLess(GetElementHash(a), GetElementHash(b)); });
        T* last = std::unique(m_Elements.begin(), m_Elements.end(), [](const T& a, const T& b) {
            return GetElementHash(a) == GetElementHash(b);
        });
        m_Elements.resize_uninitialized(static_cast<size_t>(last - m_Elements.begin()));
        m_NeedsSort = false;
    }

    mutable bool m_NeedsSort = false;
    mutable dynamic_array<T> m_Elements;
    mutable Hash128 m_CombinedHash;
    mutable bool m_HashChanged = false;
};

template <class Wanted, class Held>
struct JobArray
{
    dynamic_array<Wanted> add;
    dynamic_array<Held> remove;
};

// Fills `result` with the elements only in `wanted` (add) and only in `held` (remove) and
// returns their count; equal combined hashes answer 0 at once.
template <class Held, class Wanted>
size_t CompareHashes(const SortedHashArray<Held>& held, const SortedHashArray<Wanted>& wanted,
                     JobArray<Wanted, Held>& result)
{
    result.add.clear();
    result.remove.clear();
    if (held.GetCombinedHash() == wanted.GetCombinedHash())
        return 0;
    typename SortedHashArray<Held>::const_iterator h = held.begin();
    typename SortedHashArray<Wanted>::const_iterator w = wanted.begin();
    while (h != held.end() || w != wanted.end())
    {
        if (h == held.end() || (w != wanted.end() && HashLess(GetElementHash(*w), GetElementHash(*h))))
            result.add.push_back(*w++);
        else if (w == wanted.end() || HashLess(GetElementHash(*h), GetElementHash(*w)))
            result.remove.push_back(*h++);
        else
        {
            ++h;
            ++w;
        }
    }
    return result.add.size() + result.remove.size();
}
