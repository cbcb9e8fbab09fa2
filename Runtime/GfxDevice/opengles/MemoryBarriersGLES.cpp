#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"

#include "Runtime/GfxDevice/opengles/ApiGLES.h"

GLbitfield MemoryBarriersGLES::Bits(gl::MemoryBarrierType type) const
{
    return m_Api && m_Api->translate ? m_Api->translate->MemoryBarrierBits(type) : 0;
}

void MemoryBarriersGLES::Require(uint64_t writeSerial, gl::MemoryBarrierType type)
{
    if (writeSerial > m_IssueSerials[type])
        m_Pending |= Bits(type);
}

void MemoryBarriersGLES::DoMemoryBarriers()
{
    if (!m_Pending)
        return;
    const GLbitfield issue = m_Pending & m_Filter;
    if (issue && m_Api && m_Api->glMemoryBarrier)
        m_Api->glMemoryBarrier(issue);
    for (int t = 0; t < gl::kMemoryBarrierTypeCount; ++t)
    {
        const GLbitfield bits = Bits((gl::MemoryBarrierType)t);
        if (bits && (issue & bits) == bits)
        {
            m_IssueSerials[t] = m_RunningSerial;
            m_Pending &= ~bits;
        }
    }
    ++m_RunningSerial;
    m_Filter = kDrawFilter;
}

void MemoryBarriersGLES::MemoryBarrierImmediate(uint64_t serial, gl::MemoryBarrierType type)
{
    if (serial <= m_IssueSerials[type])
        return;
    const GLbitfield bits = Bits(type);
    if (m_Api && m_Api->glMemoryBarrier)
        m_Api->glMemoryBarrier(bits);
    m_IssueSerials[type] = m_RunningSerial++;
    m_Pending &= ~bits;
}

void MemoryBarriersGLES::Reset()
{
    *this = MemoryBarriersGLES{m_Api};
}
