#pragma once
// Byte reversal of 2-, 4- and 8-byte values (an 8-byte value as a whole); single bytes stay. And
// whether a transfer reads data stored in the other byte order.

#include <cstdint>
#include <cstring>
#include <type_traits>

template <class T>
inline void SwapEndianBytes(T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if constexpr (sizeof(T) == 2)
    {
        uint16_t v;
        memcpy(&v, &value, 2);
        v = __builtin_bswap16(v);
        memcpy(&value, &v, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        uint32_t v;
        memcpy(&v, &value, 4);
        v = __builtin_bswap32(v);
        memcpy(&value, &v, 4);
    }
    else if constexpr (sizeof(T) == 8)
    {
        uint64_t v;
        memcpy(&v, &value, 8);
        v = __builtin_bswap64(v);
        memcpy(&value, &v, 8);
    }
}

// A streamed reader swaps by its type, the tolerant reader by its flags; writers never do here.
template <class TransferFunction>
bool IsSwappingRead(const TransferFunction& transfer)
{
    if constexpr (!TransferFunction::IsReading())
        return false;
    else if constexpr (requires { TransferFunction::IsSwapping(); })
        return TransferFunction::IsSwapping();
    else
        return transfer.ConvertEndianess();
}
