#pragma once
// The fuzzers' view of their input: values taken from the front, zero-filled once it runs out.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace korvotest
{
struct FuzzInput
{
    const uint8_t* data;
    size_t size;

    template <class T>
    T Take()
    {
        T v{};
        const size_t n = size < sizeof(T) ? size : sizeof(T);
        std::memcpy(&v, data, n);
        data += n;
        size -= n;
        return v;
    }

    // The next n bytes (fewer once the input runs out), as an input of their own.
    FuzzInput Split(size_t n)
    {
        const FuzzInput front{data, size < n ? size : n};
        data += front.size;
        size -= front.size;
        return front;
    }
};
}
