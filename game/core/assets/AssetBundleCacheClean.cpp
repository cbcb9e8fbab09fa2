// The download-cache clean: once per server-announced generation and client version.
#include "game/core/assets/AssetBundleManager.h"

#include "game/core/assets/AssetTexts.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/PlayerRecords.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/startup/BuildVersion.h"
#include "game/platform/Analytics.h"

#include "Runtime/ScriptApi/Application.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <exception>
#include <vector>

namespace Game
{
namespace Text = Protocol::Assets;

namespace
{
// The reports waiting for the account, and the one-shot handler that sends them.
struct PendingReports
{
    std::vector<KorvoCacheCleanEvent> events;
    ScriptRuntime::Delegate<void()> handler;
};
PendingReports& Pending()
{
    static PendingReports s_Pending;
    return s_Pending;
}
[[maybe_unused]] const bool s_PendingReset = (ScriptRuntime::RegisterResetHook("AssetBundleManager.cacheReports", [] { Pending() = PendingReports(); }), true);

void SendWhenAccountLoaded(KorvoCacheCleanEvent event)
{
    PendingReports& pending = Pending();
    pending.events.push_back(std::move(event));
    if (pending.handler)
        return;
    pending.handler = ScriptRuntime::Delegate<void()>::From([] {
        PendingReports& reports = Pending();
        Account::OnLoaded() -= reports.handler;
        reports.handler = ScriptRuntime::Delegate<void()>();
        const std::vector<KorvoCacheCleanEvent> events = std::move(reports.events);
        reports.events.clear();
        const Ref<Account> account = NetMsg::GetFirstAvailableInstance<Account>(String(Protocol::ObjectType::kAccount));
        const int64_t playerId = account ? account->playerId : 0;
        for (const KorvoCacheCleanEvent& each : events)
            AnalyticsTracker::get_Instance()->TrackEvent(playerId, each, false);
    });
    Account::OnLoaded() += pending.handler;
}
}

String AssetBundleManager::CacheCleanIdKey()
{
    std::string key = Text::kCacheCleanKeyFormat;
    key.replace(key.find("{0}"), 3, BuildVersion::get_ClientVersion().ToUTF8());
    return String(key);
}

bool AssetBundleManager::ShouldCleanCache(Ref<AssetConfig> config)
{
    return config && ReravUveruv::PlayerPrefs::GetInt(CacheCleanIdKey(), 0) < config->cacheCleanId;
}

void AssetBundleManager::SetCacheCleanId(Ref<AssetConfig> config)
{
    if (config)
        ReravUveruv::PlayerPrefs::SetInt(CacheCleanIdKey(), config->cacheCleanId);
}

void AssetBundleManager::CleanCacheIfNecessary(Ref<AssetConfig> config)
{
    try
    {
        if (!ShouldCleanCache(config))
            return;
        if (ReravUveruv::Caching::CleanCache())
        {
            SetCacheCleanId(config);
            TrackCacheCleanSuccess();
        }
        else
            TrackCacheCleanError(String(Text::kCacheCleanRefused));
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        TrackCacheCleanError(thrown.GetException() ? thrown.GetException()->message : String(thrown.what()));
    }
    catch (const std::exception& failure)
    {
        TrackCacheCleanError(String(failure.what()));
    }
}

void AssetBundleManager::TrackCacheCleanSuccess() { SendWhenAccountLoaded(KorvoCacheCleanEvent()); }

void AssetBundleManager::TrackCacheCleanError(String error)
{
    AssetLog::Error(Text::kCacheCleanFailed + error.ToUTF8());
    SendWhenAccountLoaded(KorvoCacheCleanEvent(error.ToUTF8()));
}
}
