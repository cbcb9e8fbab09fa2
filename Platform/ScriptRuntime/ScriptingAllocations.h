#pragma once
// Counting of the script objects the runtime allocates (instances, strings, arrays, boxes), for the
// tests and benchmarks that hold a frame to making none. Off by default; off, an allocation pays one
// relaxed load. Thread-safe; one count for the process.
//
//   ScriptRuntime::SetAllocationCounting(true);        // starts again from zero
//   RunFrame();
//   EXPECT_EQ(ScriptRuntime::CountedAllocations(), 0u) << ScriptRuntime::DescribeCountedAllocations();

#include "Platform/ScriptRuntime/ScriptingTypes.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace ScriptRuntime
{
// On clears the counts; off keeps them for reading.
void SetAllocationCounting(bool on);
bool IsCountingAllocations();
// Allocations since counting was last switched on.
uint64_t CountedAllocations();
// Those of one class (a class beyond the table's 64 rows counts as none here).
uint64_t CountedAllocations(const ScriptingClass* klass);
// The same by class, the most frequent first ("System.String 3, ReravUveruv.WaitForSeconds 1");
// empty when there were none.
std::string DescribeCountedAllocations();

namespace Detail
{
extern std::atomic<bool> g_CountingAllocations;
void CountAllocation(const ScriptingClass* klass) noexcept;
}

// Called by every allocation of a script object.
inline void NoteAllocation(const ScriptingClass* klass) noexcept
{
    if (Detail::g_CountingAllocations.load(std::memory_order_relaxed)) [[unlikely]]
        Detail::CountAllocation(klass);
}
}
