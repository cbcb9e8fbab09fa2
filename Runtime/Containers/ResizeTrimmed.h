#pragma once
// resize_trimmed: resizes a standard vector so that its size and capacity are both n. Serialized
// arrays are read through it, so loaded arrays carry no spare capacity.

#include <vector>

template <class T, class A> void resize_trimmed(std::vector<T, A>& v, size_t n)
{
    if (n == v.size())
        return;
    if (n < v.size())
    {
        std::vector<T, A> trimmed(v.begin(), v.begin() + n, v.get_allocator());
        trimmed.swap(v);
        return;
    }
    if (n == v.capacity())
    {
        v.resize(n);
        return;
    }
    std::vector<T, A> grown(v.get_allocator());
    grown.reserve(n);
    grown.assign(v.begin(), v.end());
    grown.resize(n);
    grown.swap(v);
}
