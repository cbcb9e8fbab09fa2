#pragma once
// Small pieces that join the engine to the platform: MD5 through the system's cryptography
// library, opening a URL, and the application's version.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The 16-byte MD5 digest of the data; true.
bool ComputeMD5Hash(const uint8_t* data, size_t length, uint8_t digest[16]);

// Asks the application to open the URL. Headless, the request is recorded (and logged), nothing is
// opened.
void OpenURL(const std::string& url);
const std::vector<std::string>& GetOpenURLRequests();
void ClearOpenURLRequestsForTests();

// The main bundle's information entries: true with the value when present. Installed by the shell;
// without one no entry is present.
typedef bool (*BundleInfoQuery)(const char* key, std::string& value);
void SetBundleInfoQuery(BundleInfoQuery query);

class ApplicationInfo
{
public:
    // The cached version; when empty, "CFBundleVersion", else "CFBundleShortVersionString", cached.
    // Empty when neither exists.
    std::string GetVersion();
    void SetVersion(const std::string& version) { m_Version = version; }

private:
    std::string m_Version;
};

ApplicationInfo& GetApplicationInfo();
