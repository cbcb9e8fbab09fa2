#pragma once
// Lazy memory barriers after shader writes. Every shader-writable resource keeps the running serial
// of its last write; a later use of the resource needs a barrier of a type when that serial is newer
// than the serial at which a barrier of that type was last issued. Uses add the type's bits to the
// pending set, and the next pass issues them all with one glMemoryBarrier, filtered by what the
// coming draw or dispatch can need.

#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <cstdint>

class ApiGLES;

class MemoryBarriersGLES
{
public:
    enum : GLbitfield
    {
        kDrawFilter = 0x3C2F,         // all but command, pixel-buffer, texture-update and buffer-update bits
        kDispatchFilter = 0x382C,     // uniform, texture fetch, image access, feedback, atomic counter, storage
        kIndirectDrawFilter = 0x3C6F, // the draw set plus the command bit
    };

    void SetApi(ApiGLES* api) { m_Api = api; }

    uint64_t RunningSerial() const { return m_RunningSerial; }
    uint64_t IssueSerial(gl::MemoryBarrierType type) const { return m_IssueSerials[type]; }
    GLbitfield Pending() const { return m_Pending; }
    GLbitfield Filter() const { return m_Filter; }
    void SetFilter(GLbitfield filter) { m_Filter = filter; }

    // Adds the type's bits to the pending set when a write at `writeSerial` has not been waited for.
    void Require(uint64_t writeSerial, gl::MemoryBarrierType type);
    // One barrier for the pending bits the filter lets through; the filter returns to the draw set.
    void DoMemoryBarriers();
    // A barrier of one type now, when a write at `serial` has not been waited for.
    void MemoryBarrierImmediate(uint64_t serial, gl::MemoryBarrierType type);

    void Reset();
    MemoryBarriersGLES() = default;
    explicit MemoryBarriersGLES(ApiGLES* api) : m_Api(api) {}

private:
    GLbitfield Bits(gl::MemoryBarrierType type) const;

    ApiGLES* m_Api = nullptr;
    uint64_t m_RunningSerial = 1;
    uint64_t m_IssueSerials[gl::kMemoryBarrierTypeCount] = {};
    GLbitfield m_Pending = 0;
    GLbitfield m_Filter = kDrawFilter;
};
