#pragma once
// One entry of the daily activities screen: the entry's sort class and its progress bar's value.
//
//   std::sort(entries..., [](a, b) { return DailyActivityPrefab::SortOrder(*a) > DailyActivityPrefab::SortOrder(*b); });

#include <cstdint>

namespace Game
{
class DailyActivity;

class DailyActivityPrefab
{
public:
    // Monthly cards first, then the daily meta task, a claimable login reward, the boost window
    // and the other claimable entries; a login reward not claimable and fully claimed entries last.
    static int32_t SortOrder(const DailyActivity& activity);
    // 0 to 1: rank activities by claimability, others progress over goal (empty without a goal).
    static float ProgressValue(const DailyActivity& activity);
};
}
