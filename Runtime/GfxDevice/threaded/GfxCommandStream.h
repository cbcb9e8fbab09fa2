#pragma once
// The item primitives of the graphics command stream (layout in GfxCommands.h). Both sides go
// through memcpy: an 8-byte pointer inside the stream may sit at a 4-byte boundary.
//
//   GfxStreamPut(queue, kGfxCmd_SetViewport);      // writer
//   GfxStreamPut(queue, rect);
//   GfxCommandReader reader(queue);                // reader
//   const RectInt rect = reader.Get<RectInt>();
//   if (!reader.Ok()) ...                          // the readable bytes ran out

#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

// One item: a bool as a 0/1 word, a pointer at its host width, anything else byte for byte.
template <class T> void GfxStreamPut(ThreadedStreamBuffer& stream, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "stream items are plain bytes");
    if constexpr (std::is_same_v<T, bool>)
        stream.WriteValueType<uint32_t>(value ? 1u : 0u);
    else if (void* target = stream.ReserveForWrite(sizeof(T)))
        std::memcpy(target, &value, sizeof(T));
}

// The bytes GfxStreamPut writes for an item.
template <class T> constexpr uint32_t GfxStreamItemSize()
{
    return std::is_same_v<T, bool> ? 4u : uint32_t((sizeof(T) + 3) & ~size_t(3));
}
// Stores an item as GfxStreamPut does, at a place already reserved; returns the place after it.
template <class T> uint8_t* GfxStreamStore(uint8_t* target, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "stream items are plain bytes");
    if constexpr (std::is_same_v<T, bool>)
    {
        const uint32_t word = value ? 1u : 0u;
        std::memcpy(target, &word, 4);
    }
    else
        std::memcpy(target, &value, sizeof(T));
    return target + GfxStreamItemSize<T>();
}

// The item at source as a T, without running T's default constructor first (a matrix's would
// set the identity only to have it overwritten).
template <class T> [[gnu::always_inline]] inline T GfxStreamLoad(const void* source)
{
    static_assert(std::is_trivially_copyable_v<T>, "stream items are plain bytes");
    if constexpr (std::is_trivially_default_constructible_v<T>)
    {
        T value;
        std::memcpy(&value, source, sizeof(T));
        return value;
    }
    else
    {
        alignas(T) unsigned char storage[sizeof(T)];
        std::memcpy(storage, source, sizeof(T));
        return *std::launder(reinterpret_cast<const T*>(storage));
    }
}

// A 32-bit byte count, then the bytes.
inline void GfxStreamPutBlock(ThreadedStreamBuffer& stream, const void* data, uint32_t size)
{
    stream.WriteValueType<uint32_t>(size);
    if (size == 0)
        return;
    if (void* target = stream.ReserveForWrite(size))
        std::memcpy(target, data, size);
}

// The length with the terminating zero, then the text and its zero (null: the empty name).
inline void GfxStreamPutName(ThreadedStreamBuffer& stream, const char* name)
{
    if (!name)
        name = "";
    GfxStreamPutBlock(stream, name, uint32_t(std::strlen(name) + 1));
}

// Reads items in the writer's order. Once a read finds fewer readable bytes than it needs (a
// truncated view, or a size no ring could hold) every further read yields zeros and Ok() is false.
class GfxCommandReader
{
public:
    explicit GfxCommandReader(ThreadedStreamBuffer& stream) : m_Stream(stream) {}

    bool Ok() const { return m_Ok; }
    void Fail() { m_Ok = false; }
    ThreadedStreamBuffer& Stream() const { return m_Stream; }

    // Inlined into the worker's large command switch, where each read is a few instructions.
    template <class T> [[gnu::always_inline]] T Get()
    {
        static_assert(std::is_trivially_copyable_v<T>, "stream items are plain bytes");
        if constexpr (std::is_same_v<T, bool>)
            return Get<uint32_t>() != 0;
        else
        {
            if (const void* source = Bytes(sizeof(T)))
                return GfxStreamLoad<T>(source);
            return T{};
        }
    }

    // size bytes in place (4-byte aligned only); null when they are not there.
    [[gnu::always_inline]] const void* Bytes(uint64_t size)
    {
        if (!m_Ok)
            return nullptr;
        if (size > m_Stream.GetBufferSize())
        {
            m_Ok = false;
            return nullptr;
        }
        const void* data = m_Stream.ReserveForRead(uint32_t(size));
        if (!data && size != 0)
            m_Ok = false;
        return data;
    }

    // A size-prefixed block in place.
    const void* Block(uint32_t& size)
    {
        size = Get<uint32_t>();
        const void* data = Bytes(size);
        if (!m_Ok)
            size = 0;
        return data;
    }

    // A name string; null (and not Ok) when its terminating zero is missing.
    const char* Name()
    {
        uint32_t size = 0;
        const char* text = static_cast<const char*>(Block(size));
        if (m_Ok && (size == 0 || text[size - 1] != '\0'))
            m_Ok = false;
        return m_Ok ? text : nullptr;
    }

private:
    ThreadedStreamBuffer& m_Stream;
    bool m_Ok = true;
};
