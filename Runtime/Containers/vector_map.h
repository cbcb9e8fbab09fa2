#pragma once
// vector_map: a map kept as one vector of (key, value) pairs sorted by key. insert keeps the order
// (and, as a map does, the first value of a key); bulk fills may append with push_unsorted and sort
// afterwards. Look-ups are a lower-bound search followed by a test for equality.

#include <algorithm>
#include <utility>
#include <vector>

template <class K, class V>
class vector_map
{
public:
    typedef K key_type;
    typedef V mapped_type;
    typedef std::pair<K, V> value_type;
    typedef typename std::vector<value_type>::iterator iterator;
    typedef typename std::vector<value_type>::const_iterator const_iterator;

    // Appends without sorting (readers append in stored order).
    void push_unsorted(value_type element) { m_Items.push_back(std::move(element)); }
    // The entry of the key: the new one, or the one already there (left unchanged).
    iterator insert(value_type element)
    {
        if (m_Items.empty() || m_Items.back().first < element.first)
        {
            m_Items.push_back(std::move(element));
            return m_Items.end() - 1;
        }
        iterator it = std::lower_bound(m_Items.begin(), m_Items.end(), element.first,
                                       [](const value_type& e, const K& k) { return e.first < k; });
        if (element.first < it->first)
            it = m_Items.insert(it, std::move(element));
        return it;
    }
    void sort()
    {
        std::sort(m_Items.begin(), m_Items.end(),
                  [](const value_type& a, const value_type& b) { return a.first < b.first; });
    }
    const_iterator lower_bound(const K& key) const
    {
        return std::lower_bound(m_Items.begin(), m_Items.end(), key,
                                [](const value_type& e, const K& k) { return e.first < k; });
    }
    const_iterator find(const K& key) const
    {
        const_iterator it = lower_bound(key);
        return it != m_Items.end() && !(key < it->first) ? it : m_Items.end();
    }
    void reserve(size_t n) { m_Items.reserve(n); }
    void clear() { m_Items.clear(); }
    size_t size() const { return m_Items.size(); }
    bool empty() const { return m_Items.empty(); }
    iterator begin() { return m_Items.begin(); }
    iterator end() { return m_Items.end(); }
    const_iterator begin() const { return m_Items.begin(); }
    const_iterator end() const { return m_Items.end(); }
    const value_type& operator[](size_t i) const { return m_Items[i]; }

private:
    std::vector<value_type> m_Items;
};
