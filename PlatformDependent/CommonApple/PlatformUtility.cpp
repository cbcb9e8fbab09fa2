#include "PlatformDependent/CommonApple/PlatformUtility.h"

#include "Platform/UIKit/NSBundle.h"
#include "Runtime/Logging/LogAssert.h"

#include <mutex>
#include <openssl/evp.h>

namespace
{
std::mutex s_URLLock;
std::vector<std::string> s_URLRequests;
BundleInfoQuery s_BundleInfo = nullptr;

bool MainBundleInfo(const char* key, std::string& value)
{
    if (!NSBundleMain::hasInfo(key))
        return false;
    value = NSBundleMain::infoString(key);
    return true;
}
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

bool QueryBundleInfo(const char* key, std::string& value)
{
    return (s_BundleInfo != nullptr ? s_BundleInfo : &MainBundleInfo)(key, value);
}

std::string ApplicationInfo::GetVersion()
{
    if (m_Version.empty())
    {
        std::string value;
        if (QueryBundleInfo("CFBundleVersion", value) || QueryBundleInfo("CFBundleShortVersionString", value))
            SetVersion(value);
    }
    return m_Version;
}

ApplicationInfo& GetApplicationInfo()
{
    static ApplicationInfo s_Info;
    return s_Info;
}

// [SECTION] Strings and dictionaries

bool IsWellFormedUTF8(const char* text, size_t length)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    const uint8_t* end = p + length;
    while (p < end)
    {
        const uint8_t lead = *p++;
        if (lead < 0x80)
            continue;
        // The continuation count and the allowed range of the first continuation byte.
        int more;
        uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            more = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
            return false;
        if (end - p < more || p[0] < low || p[0] > high)
            return false;
        for (int i = 1; i < more; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += more;
    }
    return true;
}

std::string MakeString(const std::string* platformString)
{
    return platformString != nullptr ? MakeNSString(*platformString) : std::string();
}

std::string MakeNSString(const char* text)
{
    return text != nullptr ? MakeNSString(std::string(text)) : std::string();
}

std::string MakeNSString(const std::string& text)
{
    return IsWellFormedUTF8(text.data(), text.size()) ? text : std::string();
}

std::string CreateCppStringFromNSString(const std::string* platformString)
{
    return platformString != nullptr ? *platformString : std::string();
}

NSMutableDictionary CreateDictWithCapacity(size_t)
{
    return NSMutableDictionary();
}

void AddKeyValuePair(NSMutableDictionary& dictionary, const char* key, const char* value)
{
    dictionary[MakeNSString(key)] = MakeNSString(value);
}
