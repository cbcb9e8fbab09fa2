#include "Platform/URLLoading/URLLoadingSettings.h"

#include <mutex>

static std::mutex s_SettingsMutex;
static URLLoadingSettings s_Settings;

URLLoadingSettings GetURLLoadingSettings()
{
    std::lock_guard<std::mutex> lock(s_SettingsMutex);
    return s_Settings;
}

void SetURLLoadingSettings(const URLLoadingSettings& settings)
{
    std::lock_guard<std::mutex> lock(s_SettingsMutex);
    s_Settings = settings;
}
