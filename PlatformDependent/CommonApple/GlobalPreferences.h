#pragma once
// Global preferences: engine strings kept in the player preferences. The boolean form stores the
// exact texts "yes" and "no"; any other stored text reads as the caller's default.

#include <string>

std::string GetGlobalPreference(const char* key);
void SetGlobalPreference(const char* key, const std::string& value);
bool GetGlobalBoolPreference(const char* key, bool defaultValue);
void SetGlobalBoolPreference(const char* key, bool value);
