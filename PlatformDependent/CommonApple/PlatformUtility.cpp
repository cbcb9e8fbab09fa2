#include "PlatformDependent/CommonApple/PlatformUtility.h"

#include "Runtime/Logging/LogAssert.h"

#include <mutex>
#include <openssl/evp.h>

namespace
{
std::mutex s_URLLock;
std::vector<std::string> s_URLRequests;
BundleInfoQuery s_BundleInfo = nullptr;
}

bool ComputeMD5Hash(const uint8_t* data, size_t length, uint8_t digest[16])
{
    unsigned int size = 16;
    return EVP_Digest(data, length, digest, &size, EVP_md5(), nullptr) == 1;
}

void OpenURL(const std::string& url)
{
    printf_console("OpenURL: %s\n", url.c_str());
    std::lock_guard<std::mutex> lock(s_URLLock);
    s_URLRequests.push_back(url);
}

const std::vector<std::string>& GetOpenURLRequests()
{
    return s_URLRequests;
}

void ClearOpenURLRequestsForTests()
{
    std::lock_guard<std::mutex> lock(s_URLLock);
    s_URLRequests.clear();
}

void SetBundleInfoQuery(BundleInfoQuery query)
{
    s_BundleInfo = query;
}

std::string ApplicationInfo::GetVersion()
{
    if (m_Version.empty() && s_BundleInfo != nullptr)
    {
        std::string value;
        if (s_BundleInfo("CFBundleVersion", value) || s_BundleInfo("CFBundleShortVersionString", value))
            SetVersion(value);
    }
    return m_Version;
}

ApplicationInfo& GetApplicationInfo()
{
    static ApplicationInfo s_Info;
    return s_Info;
}
