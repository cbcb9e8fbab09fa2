#pragma once
// Achievements: the descriptions with their images, the local player's achievements, progress
// reported through a cache that suppresses reports that would not raise it, the reset, the
// completion banner and the system view on its achievements page. The cache is guarded by a lock;
// each description load counts its own image completions.

#include "External/GameKit/GameCenter.h"

#include <atomic>
#include <map>
#include <string>

namespace GameCenter
{
namespace GcAchievementDescription
{
void LoadAchievementDescriptions();
void ShowAchievementsUI();
}

namespace GcAchievement
{
void LoadAchievements();
void ReportProgress(const std::string& identifier, double progress);
void ResetAllAchievements();
void ShowDefaultAchievementBanner(bool flag);
extern std::atomic<bool> s_ShowBanner; // read by reports on the kit's thread

// Tests: the cached progress of an identifier (-1 when not cached), whether a cache exists.
double CachedPercentForTests(const std::string& identifier);
bool HasCacheForTests();
void ResetForTests();
}

// The owner of the open achievements view (null when none is open).
class AchievementWrapper : public GKGameCenterControllerDelegate, public std::enable_shared_from_this<AchievementWrapper>
{
public:
    void showAchievementsUI();
    void gameCenterViewControllerDidFinish(GKGameCenterViewController& controller) override;
    std::shared_ptr<GKGameCenterViewController> m_AchievementsView;
};
std::shared_ptr<AchievementWrapper> OpenAchievementWrapper();
}
