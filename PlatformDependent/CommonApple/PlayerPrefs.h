#pragma once
// Player preferences: the engine's persistent key-value store for small settings, a thin layer over
// the application's standard user defaults (one flat namespace shared with everything else stored
// there). Keys and strings are UTF-8.
//
// The stored key is the caller's with every '@' replaced by '_', so "a@b" and "a_b" name one entry.
// Integers are stored as 32-bit integers and strings as strings; a value of another kind reads as the
// caller's default. Sync writes pending changes to storage: the script API's Save, every pause and
// resume, and player clean-up call it. Main thread.

#include <string>

class UserDefaults;

namespace PlayerPrefs
{
bool SetInt(const std::string& key, int value);
bool SetString(const std::string& key, const std::string& value);
// The stored value when it is of an integer kind (booleans included), else defaultValue.
int GetInt(const std::string& key, int defaultValue = 0);
// The stored value when it is a string, else defaultValue.
std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
bool HasKey(const std::string& key);
void DeleteKey(const std::string& key);
void Sync();
// The file the preferences are kept in.
std::string FilePath();

// Tests point the preferences at their own store (null: the standard user defaults).
void SetUserDefaultsForTests(UserDefaults* defaults);
}

std::string GetPreferencesKey(const std::string& key);
