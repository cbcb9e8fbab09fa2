#pragma once
// The GI kit's base layer: GUIDs, vectors, the installable allocator, the message hook and the
// stream interface every reader of the kit's objects goes through.

#include <cstddef>
#include <cstdint>

namespace Geo
{
// The kit's GUID of a system, probe set or light: sixteen bytes.
struct GeoGuid
{
    uint32_t A = 0, B = 0, C = 0, D = 0;
    bool operator==(const GeoGuid& o) const { return A == o.A && B == o.B && C == o.C && D == o.D; }
    bool operator!=(const GeoGuid& o) const { return !(*this == o); }
    bool operator<(const GeoGuid& o) const;
};
static_assert(sizeof(GeoGuid) == 16, "a GUID is sixteen bytes");

struct alignas(16) v128
{
    float x = 0, y = 0, z = 0, w = 0;
};

// Every allocation of the kit goes to the installed allocator.
class MemoryAllocator
{
public:
    virtual ~MemoryAllocator() {}
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Free(void* ptr) = 0;
};

// The C library's aligned heap; used while nothing else is installed.
class AnsiAllocator : public MemoryAllocator
{
public:
    void* Allocate(size_t size, size_t alignment) override;
    void Free(void* ptr) override;
};

// Null goes back to the C library's heap.
void SetMemoryAllocator(MemoryAllocator* allocator);
MemoryAllocator* GetMemoryAllocator();
// Null for size 0; alignment is rounded up to at least 16.
void* AlignedMalloc(size_t size, size_t alignment);
void AlignedFree(void* ptr);

// Messages the kit prints (reader errors, unknown chunks). The default handler writes to stderr.
enum MessageSeverity
{
    kMessageInfo = 0,
    kMessageWarning = 1,
    kMessageError = 2,
};
typedef void (*MessageHandler)(MessageSeverity severity, const char* text);
void SetMessageHandler(MessageHandler handler);
void ReportMessage(MessageSeverity severity, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A byte stream. Read and Write return the number of whole elements moved.
class IGeoStream
{
public:
    virtual ~IGeoStream() {}
    virtual size_t Write(const void* data, size_t size, size_t count) = 0;
    virtual size_t Read(void* data, size_t size, size_t count) = 0;
    virtual int64_t GetPosition() const = 0;
    virtual bool SetPosition(int64_t position) = 0;
    virtual bool IsEof() const = 0;
    virtual bool IsOk() const = 0;
};

// Whether `count` more bytes can be read from the current position: reads the last of them and
// moves back. A stream that cannot answer is no longer ok. Readers ask this before sizing any
// buffer from a length in the stream.
bool StreamHoldsBytes(IGeoStream& stream, uint64_t count);
}
