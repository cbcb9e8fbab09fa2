#include "Platform/GIKit/GeoCore.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Geo
{
bool GeoGuid::operator<(const GeoGuid& o) const
{
    return memcmp(this, &o, sizeof(GeoGuid)) < 0;
}

void* AnsiAllocator::Allocate(size_t size, size_t alignment)
{
    void* ptr = nullptr;
    if (posix_memalign(&ptr, alignment, size) != 0)
        return nullptr;
    return ptr;
}

void AnsiAllocator::Free(void* ptr)
{
    free(ptr);
}

namespace
{
AnsiAllocator s_AnsiAllocator;
MemoryAllocator* s_Allocator = nullptr;

void DefaultMessageHandler(MessageSeverity, const char* text)
{
    fputs(text, stderr);
}
MessageHandler s_MessageHandler = DefaultMessageHandler;
}

void SetMemoryAllocator(MemoryAllocator* allocator)
{
    s_Allocator = allocator;
}

MemoryAllocator* GetMemoryAllocator()
{
    return s_Allocator != nullptr ? s_Allocator : &s_AnsiAllocator;
}

void* AlignedMalloc(size_t size, size_t alignment)
{
    if (size == 0)
        return nullptr;
    if (alignment < 16)
        alignment = 16;
    return GetMemoryAllocator()->Allocate(size, alignment);
}

void AlignedFree(void* ptr)
{
    if (ptr != nullptr)
        GetMemoryAllocator()->Free(ptr);
}

void SetMessageHandler(MessageHandler handler)
{
    s_MessageHandler = handler != nullptr ? handler : DefaultMessageHandler;
}

void ReportMessage(MessageSeverity severity, const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    s_MessageHandler(severity, text);
}

bool StreamHoldsBytes(IGeoStream& stream, uint64_t count)
{
    if (count == 0)
        return stream.IsOk();
    const int64_t start = stream.GetPosition();
    if (start < 0 || count > static_cast<uint64_t>(INT64_MAX - start))
        return false;
    uint8_t last = 0;
    bool held = stream.SetPosition(start + static_cast<int64_t>(count) - 1) && stream.Read(&last, 1, 1) == 1;
    stream.SetPosition(start);
    return held && stream.IsOk();
}
}
