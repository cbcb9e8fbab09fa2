#include "PlatformDependent/CommonApple/GlobalPreferences.h"

#include "PlatformDependent/CommonApple/PlayerPrefs.h"

std::string GetGlobalPreference(const char* key)
{
    return PlayerPrefs::GetString(key, std::string());
}

void SetGlobalPreference(const char* key, const std::string& value)
{
    PlayerPrefs::SetString(key, value);
}

bool GetGlobalBoolPreference(const char* key, bool defaultValue)
{
    const std::string value = GetGlobalPreference(key);
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetGlobalBoolPreference(const char* key, bool value)
{
    SetGlobalPreference(key, value ? "yes" : "no");
}
