#include "game/features/store/DailyActivityPrefab.h"

#include "game/features/store/DailyActivities.h"

#include <limits>

namespace Game
{
int32_t DailyActivityPrefab::SortOrder(const DailyActivity& activity)
{
    using Category = DailyActivity::Category;
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    constexpr int32_t bottom = std::numeric_limits<int32_t>::min();
    switch (activity.category)
    {
    case Category::MonthlyCard:
    case Category::MonthlyCardBonus:
    case Category::MonthlyCardOffer:
    case Category::PremiumCard:
    case Category::PremiumCardBonus:
        return top;
    case Category::DailyMeta:
        return top - 1;
    case Category::DailyLogin:
        return activity.Claimable() ? top - 2 : bottom;
    case Category::BoostWindow:
        return top - 3;
    default:
        break;
    }
    if (activity.Claimable())
        return top - 4;
    if (activity.AllRewardsClaimed())
        return bottom + 1;
    return activity.sortPriority;
}

float DailyActivityPrefab::ProgressValue(const DailyActivity& activity)
{
    if (activity.IsRankActivity())
        return activity.Claimable() ? 1.0f : 0.0f;
    // A task without a goal shows an empty bar rather than a division by zero.
    if (activity.goal <= 0)
        return 0.0f;
    return static_cast<float>(activity.progress) / static_cast<float>(activity.goal);
}
}
