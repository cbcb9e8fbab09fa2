#include "External/GameKit/GcAchievement.h"

#include "Runtime/Graphics/Texture2D.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace GameCenter
{
namespace
{
// Identifier to achievement; null until the first load or report.
typedef std::map<std::string, GKAchievementRef> AchievementCache;
std::mutex s_CacheMutex;
std::shared_ptr<AchievementCache> achievementCache;
std::mutex s_AchievementWrapperMutex;
std::shared_ptr<AchievementWrapper> m_AchievementWrapper;

using AchievementArray = ScriptRuntime::Array<GcAchievementData>;

void reportSingleAchievement(const GKAchievementRef& achievement)
{
    achievement->reportAchievementWithCompletionHandler(
        [](NSErrorRef error) { TriggerCallbackOnMainThread("ProgressCallbackWrapper", error ? 0 : 1); });
}

void reportProgressWithCache(double progress, const std::string& identifier)
{
    GKAchievementRef toReport;
    {
        std::lock_guard<std::mutex> lock(s_CacheMutex);
        if (!achievementCache)
            achievementCache = std::make_shared<AchievementCache>();
        auto found = achievementCache->find(identifier);
        if (found != achievementCache->end())
        {
            GKAchievementRef cached = found->second;
            if (cached->percentComplete < 100.0 && cached->percentComplete < progress)
            {
                cached->showsCompletionBanner = GcAchievement::s_ShowBanner;
                cached->percentComplete = progress;
                toReport = cached;
            }
        }
        else
        {
            GKAchievementRef created = std::make_shared<GKAchievement>(identifier);
            created->percentComplete = progress;
            created->showsCompletionBanner = GcAchievement::s_ShowBanner;
            (*achievementCache)[created->identifier] = created;
            toReport = created;
        }
    }
    if (toReport)
        reportSingleAchievement(toReport);
    else
        TriggerCallbackOnMainThread("ProgressCallbackWrapper", 0);
}

struct ImageCount
{
    int total = 0;
    std::atomic<int> done{0};
};
}

namespace GcAchievement
{
std::atomic<bool> s_ShowBanner{false};
}

// [SECTION] Descriptions
void GcAchievementDescription::LoadAchievementDescriptions()
{
    if (!QueryGKAchievementDescriptionClass())
        return;
    GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(
        [](std::vector<GKAchievementDescriptionRef> descriptions, NSErrorRef error) {
            if (error)
            {
                PlatformLog("Failed to load achievement descriptions %@\n", {error->localizedDescription});
                TriggerCallbackOnMainThread("ClearAchievementDescriptions", 0);
                TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
                return;
            }
            const int n = int(descriptions.size());
            InvokeGameCenterCallback("ClearAchievementDescriptions", n);
            if (n == 0)
            {
                TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
                return;
            }
            auto count = std::make_shared<ImageCount>();
            count->total = n;
            for (int i = 0; i < n; ++i)
            {
                const GKAchievementDescriptionRef& description = descriptions[size_t(i)];
                GcAchievementDescriptionData record{};
                if (description)
                {
                    record.m_AchievementId = ScriptRuntime::String(MakeString(description->identifier));
                    record.m_TitleText = ScriptRuntime::String(MakeString(description->title));
                    record.m_AchievedText = ScriptRuntime::String(MakeString(description->achievedDescription));
                    record.m_UnachievedText = ScriptRuntime::String(MakeString(description->unachievedDescription));
                    record.m_IsHidden = description->hidden ? 1 : 0;
                    record.m_MaxPoints = description->maximumPoints;
                }
                InvokeGameCenterCallback("SetAchievementDescription", &record, i);
                auto finishOne = [count] {
                    if (count->done.fetch_add(1) + 1 == count->total)
                        TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
                };
                if (!description)
                {
                    finishOne();
                    continue;
                }
                description->loadImageWithCompletionHandler([i, finishOne](UIImageRef image, NSErrorRef imageError) {
                    if (!imageError)
                        InvokeGameCenterCallback("SetAchievementDescriptionImage",
                                                 ScriptObjectOf(GCImageToTexture2D(image)), i);
                    finishOne();
                });
            }
        });
}

// [SECTION] Achievements
void GcAchievement::LoadAchievements()
{
    if (!QueryGKAchievementClass())
        return;
    GKAchievement::loadAchievementsWithCompletionHandler([](std::vector<GKAchievementRef> achievements, NSErrorRef error) {
        ScriptRuntime::Ref<AchievementArray> array;
        if (error)
        {
            PlatformLog("Failed to load achievements %@\n", {error->localizedDescription});
            array = ScriptRuntime::NewArray<GcAchievementData>(0);
        }
        else
        {
            array = ScriptRuntime::NewArray<GcAchievementData>(achievements.size());
            auto cache = std::make_shared<AchievementCache>();
            for (size_t i = 0; i < achievements.size(); ++i)
            {
                const GKAchievementRef& achievement = achievements[i];
                if (!achievement)
                    continue;
                PlatformLog("Nr %d: %@ - %d - %@\n",
                            {std::to_string(i), achievement->identifier, achievement->isCompleted() ? "1" : "0",
                             achievement->lastReportedDate ? achievement->lastReportedDate->description() : "(null)"});
                (*cache)[achievement->identifier] = achievement;
                GcAchievementData& element = (*array)[i];
                element.m_AchievementId = ScriptRuntime::String(MakeString(achievement->identifier));
                element.m_Percent = achievement->percentComplete;
                element.m_IsCompleted = achievement->isCompleted() ? 1 : 0;
                element.m_IsHidden = achievement->hidden ? 1 : 0;
                element.m_ReportedSeconds = SecondsOf(achievement->lastReportedDate);
            }
            std::lock_guard<std::mutex> lock(s_CacheMutex);
            achievementCache = cache;
        }
        InvokeGameCenterCallback("AchievementCallbackWrapper", array.Get());
    });
}

void GcAchievement::ReportProgress(const std::string& identifier, double progress)
{
    bool cached;
    {
        std::lock_guard<std::mutex> lock(s_CacheMutex);
        cached = achievementCache != nullptr;
    }
    if (cached)
    {
        reportProgressWithCache(progress, identifier);
        return;
    }
    if (!QueryGKAchievementClass())
        return;
    GKAchievement::loadAchievementsWithCompletionHandler(
        [progress, identifier](std::vector<GKAchievementRef> achievements, NSErrorRef error) {
            if (error)
            {
                TriggerCallbackOnMainThread("ProgressCallbackWrapper", 0);
                return;
            }
            {
                std::lock_guard<std::mutex> lock(s_CacheMutex);
                if (!achievementCache)
                {
                    achievementCache = std::make_shared<AchievementCache>();
                    for (const GKAchievementRef& each : achievements)
                        if (each)
                            (*achievementCache)[each->identifier] = each;
                }
            }
            reportProgressWithCache(progress, identifier);
        });
}

void GcAchievement::ResetAllAchievements()
{
    if (!QueryGKAchievementClass())
        return;
    GKAchievement::resetAchievementsWithCompletionHandler(
        [](NSErrorRef error) { TriggerCallbackOnMainThread("TriggerResetAchievementCallback", error ? 0 : 1); });
}

void GcAchievement::ShowDefaultAchievementBanner(bool flag) { s_ShowBanner = flag; }

double GcAchievement::CachedPercentForTests(const std::string& identifier)
{
    std::lock_guard<std::mutex> lock(s_CacheMutex);
    if (!achievementCache)
        return -1;
    auto found = achievementCache->find(identifier);
    return found == achievementCache->end() ? -1 : found->second->percentComplete;
}

bool GcAchievement::HasCacheForTests()
{
    std::lock_guard<std::mutex> lock(s_CacheMutex);
    return achievementCache != nullptr;
}

void GcAchievement::ResetForTests()
{
    {
        std::lock_guard<std::mutex> lock(s_CacheMutex);
        achievementCache.reset();
    }
    s_ShowBanner = false;
    std::lock_guard<std::mutex> lock(s_AchievementWrapperMutex);
    m_AchievementWrapper.reset();
}

// [SECTION] The achievements view
void GcAchievementDescription::ShowAchievementsUI()
{
    std::shared_ptr<AchievementWrapper> wrapper;
    {
        std::lock_guard<std::mutex> lock(s_AchievementWrapperMutex);
        if (!m_AchievementWrapper)
            m_AchievementWrapper = std::make_shared<AchievementWrapper>();
        wrapper = m_AchievementWrapper;
    }
    wrapper->showAchievementsUI();
}

void AchievementWrapper::showAchievementsUI()
{
    if (!QueryGKGameCenterViewControllerClass())
        return;
    m_AchievementsView = std::make_shared<GKGameCenterViewController>();
    m_AchievementsView->gameCenterDelegate = shared_from_this();
    m_AchievementsView->viewState = 1;
    if (UIViewController* root = RootViewController())
        root->presentViewController(m_AchievementsView, true);
    SetGameCenterPlayerFocus(false);
}

void AchievementWrapper::gameCenterViewControllerDidFinish(GKGameCenterViewController& controller)
{
    std::shared_ptr<AchievementWrapper> self = shared_from_this(); // alive to the end of the call
    {
        std::lock_guard<std::mutex> lock(s_AchievementWrapperMutex);
        if (m_AchievementWrapper.get() == this)
            m_AchievementWrapper.reset();
    }
    controller.dismissViewControllerAnimated(true);
    SetGameCenterPlayerFocus(true);
}

std::shared_ptr<AchievementWrapper> OpenAchievementWrapper()
{
    std::lock_guard<std::mutex> lock(s_AchievementWrapperMutex);
    return m_AchievementWrapper;
}
}
