#include "PlatformDependent/CommonApple/PlayerPrefs.h"

#include "Platform/UserDefaults/UserDefaults.h"

namespace
{
UserDefaults* s_TestDefaults = nullptr;

UserDefaults& Defaults()
{
    return s_TestDefaults != nullptr ? *s_TestDefaults : UserDefaults::standardUserDefaults();
}
}

std::string GetPreferencesKey(const std::string& key)
{
    std::string mapped = key;
    for (char& c : mapped)
        if (c == '@')
            c = '_';
    return mapped;
}

namespace PlayerPrefs
{
bool SetInt(const std::string& key, int value)
{
    Defaults().setInteger(GetPreferencesKey(key), value);
    return true;
}

bool SetString(const std::string& key, const std::string& value)
{
    Defaults().setString(GetPreferencesKey(key), value);
    return true;
}

int GetInt(const std::string& key, int defaultValue)
{
    UserDefaultValue value;
    if (!Defaults().objectForKey(GetPreferencesKey(key), value))
        return defaultValue;
    return value.kind == kUserDefaultInt || value.kind == kUserDefaultBool ? value.intValue : defaultValue;
}

std::string GetString(const std::string& key, const std::string& defaultValue)
{
    UserDefaultValue value;
    if (!Defaults().objectForKey(GetPreferencesKey(key), value) || value.kind != kUserDefaultString)
        return defaultValue;
    return value.stringValue;
}

bool HasKey(const std::string& key)
{
    return Defaults().hasKey(GetPreferencesKey(key));
}

void DeleteKey(const std::string& key)
{
    Defaults().removeObjectForKey(GetPreferencesKey(key));
}

void Sync()
{
    Defaults().synchronize();
}

std::string FilePath() { return Defaults().filePath(); }

void SetUserDefaultsForTests(UserDefaults* defaults)
{
    s_TestDefaults = defaults;
}
}
