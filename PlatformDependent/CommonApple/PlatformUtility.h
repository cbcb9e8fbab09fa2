#pragma once
// Small pieces that join the engine to the platform: string and dictionary conversion, MD5 through
// the system's cryptography library, opening a URL, and the application's version.
//
// The platform layer's strings are UTF-8 std::string values (a null pointer is a null string) and its
// dictionaries are string-to-string maps.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef std::map<std::string, std::string> NSMutableDictionary;

// Whether the bytes are well-formed UTF-8 (the standard's table: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF).
bool IsWellFormedUTF8(const char* text, size_t length);

// The string's text; empty for a null string or one that is not well-formed UTF-8.
std::string MakeString(const std::string* platformString);
// A platform string from UTF-8 text; a null pointer or ill-formed text gives the empty string.
std::string MakeNSString(const char* text);
std::string MakeNSString(const std::string& text);
// The text; empty for a null string.
std::string CreateCppStringFromNSString(const std::string* platformString);
// A new dictionary; capacity is a hint.
NSMutableDictionary CreateDictWithCapacity(size_t capacity);
// dictionary[key] = value.
void AddKeyValuePair(NSMutableDictionary& dictionary, const char* key, const char* value);

// The 16-byte MD5 digest of the data; true.
bool ComputeMD5Hash(const uint8_t* data, size_t length, uint8_t digest[16]);

// Asks the application to open the URL. Headless, the request is recorded (and logged), nothing is
// opened.
void OpenURL(const std::string& url);
const std::vector<std::string>& GetOpenURLRequests();
void ClearOpenURLRequestsForTests();

// The main bundle's information entries: true with the value when present. Null (the default)
// reads the main bundle's information dictionary; tests install their own.
typedef bool (*BundleInfoQuery)(const char* key, std::string& value);
void SetBundleInfoQuery(BundleInfoQuery query);
// One entry through the installed query (else the main bundle's dictionary).
bool QueryBundleInfo(const char* key, std::string& value);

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
