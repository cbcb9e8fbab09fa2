#include "game/platform/CloudOnce.h"

#include "game/core/account/AccessToken.h"
#include "game/core/protocol/PlatformServicesProtocol.h"

#include "Runtime/ScriptApi/Logging.h"

#include "Kits/CloudSave/CloudSave.h"
#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

namespace Game
{
namespace
{
bool& CloudInitialized()
{
    static bool s_Initialized = false;
    return s_Initialized;
}
[[maybe_unused]] const bool s_CloudOnceReset = (ScriptRuntime::RegisterResetHook("CloudOnceDelegate", [] {
                                                    CloudInitialized() = false;
                                                    CloudSave::Provider::Current().Reset();
                                                }),
                                                true);

std::string CloudIdText(const ScriptRuntime::String& text) { return text.IsNull() ? std::string() : text.ToUTF8(); }
}

const std::array<CloudDescriptor, 10>& Achievements::All()
{
    static const std::array<CloudDescriptor, 10> s_All = [] {
        std::array<CloudDescriptor, 10> all;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = CloudDescriptor{AchievementIDs::kAll[i], AchievementIDs::kAll[i]};
        return all;
    }();
    return s_All;
}

const CloudDescriptor& Leaderboards::BestCompetitiveRank()
{
    static const CloudDescriptor s_Board{LeaderboardIDs::kBestCompetitiveRank, LeaderboardIDs::kBestCompetitiveRank};
    return s_Board;
}

bool CloudOnceDelegate::get_IsCloudInitialized() { return CloudInitialized(); }

void CloudOnceDelegate::grantAchievement(const ScriptRuntime::String& identifier, ScriptRuntime::Delegate<void(bool)> onComplete)
{
    CloudSave::Provider::Current().Unlock(CloudIdText(identifier), [onComplete](const CloudSave::Provider::UnlockResult& result) {
        if (result.value && onComplete)
            onComplete(true);
    });
}

void CloudOnceDelegate::showAchievementsOverlay()
{
    CloudSave::AchievementsService* service = CloudSave::Provider::Current().Achievements();
    if (!service)
        ScriptRuntime::ThrowCorlibException("NullReferenceException", "Object reference not set to an instance of an object");
    service->ShowOverlay();
}

void CloudOnceDelegate::submitLeaderboardScore(const ScriptRuntime::String& identifier, int64_t score)
{
    CloudSave::Provider::Current().Submit(CloudIdText(identifier), score, nullptr);
}

void CloudOnceDelegate::onCloudLoadComplete(bool success)
{
    if (!success)
        ReravUveruv::Debug::LogWarning(
            ScriptRuntime::Ref<ScriptingObject>(ScriptRuntime::String(Protocol::Cloud::kLoadFailedWarning).Get()));
    AccessToken::LoadInstance();
    CloudInitialized() = true;
}
}
