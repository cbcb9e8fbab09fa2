#include "Platform/ScriptRuntime/ScriptingAllocations.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

namespace ScriptRuntime
{
namespace Detail
{
std::atomic<bool> g_CountingAllocations{false};
}

namespace
{
// A fixed table, so that counting allocates nothing itself; classes beyond it count as one row.
constexpr size_t kCountedClasses = 64;

struct ClassCount
{
    const ScriptingClass* klass;
    uint64_t count;
};

struct Counts
{
    std::mutex lock;
    std::array<ClassCount, kCountedClasses> classes{};
    size_t used = 0;
    uint64_t total = 0;
    uint64_t others = 0;
};
constinit Counts s_Counts;
}

void Detail::CountAllocation(const ScriptingClass* klass) noexcept
{
    std::lock_guard<std::mutex> guard(s_Counts.lock);
    ++s_Counts.total;
    for (size_t i = 0; i < s_Counts.used; ++i)
        if (s_Counts.classes[i].klass == klass)
        {
            ++s_Counts.classes[i].count;
            return;
        }
    if (s_Counts.used < kCountedClasses)
        s_Counts.classes[s_Counts.used++] = ClassCount{klass, 1};
    else
        ++s_Counts.others;
}

void SetAllocationCounting(bool on)
{
    std::lock_guard<std::mutex> guard(s_Counts.lock);
    if (on)
    {
        s_Counts.used = 0;
        s_Counts.total = 0;
        s_Counts.others = 0;
    }
    Detail::g_CountingAllocations.store(on, std::memory_order_relaxed);
}

bool IsCountingAllocations() { return Detail::g_CountingAllocations.load(std::memory_order_relaxed); }

uint64_t CountedAllocations()
{
    std::lock_guard<std::mutex> guard(s_Counts.lock);
    return s_Counts.total;
}

uint64_t CountedAllocations(const ScriptingClass* klass)
{
    std::lock_guard<std::mutex> guard(s_Counts.lock);
    for (size_t i = 0; i < s_Counts.used; ++i)
        if (s_Counts.classes[i].klass == klass)
            return s_Counts.classes[i].count;
    return 0;
}

std::string DescribeCountedAllocations()
{
    std::array<ClassCount, kCountedClasses> rows;
    size_t used;
    uint64_t others;
    {
        std::lock_guard<std::mutex> guard(s_Counts.lock);
        rows = s_Counts.classes;
        used = s_Counts.used;
        others = s_Counts.others;
    }
    std::stable_sort(rows.begin(), rows.begin() + ptrdiff_t(used),
                     [](const ClassCount& a, const ClassCount& b) { return a.count > b.count; });
    std::string text;
    for (size_t i = 0; i < used; ++i)
    {
        if (!text.empty())
            text += ", ";
        text += (rows[i].klass ? FullName(rows[i].klass) : std::string("(no class)")) + " " + std::to_string(rows[i].count);
    }
    if (others > 0)
        text += (text.empty() ? "" : ", ") + std::string("other classes ") + std::to_string(others);
    return text;
}
}
