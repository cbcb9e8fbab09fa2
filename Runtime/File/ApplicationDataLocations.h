#pragma once
// The folders the script API reports and the download cache uses.

#include <string>

// The application folder joined with "Data".
std::string GetAppDataPath();
// The platform's persistent data folder, created with its missing parents when it does not exist
// yet; empty when the platform has none or it cannot be created.
std::string GetPersistentDataPathApplicationSpecific();
// "Shared": the download cache's folder when the application names none.
std::string GetDefaultApplicationIdentifierForCache();
