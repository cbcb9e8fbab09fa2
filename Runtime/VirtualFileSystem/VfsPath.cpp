#include "Runtime/VirtualFileSystem/VfsPath.h"

#include <cstring>

namespace vfs
{
std::string AppendPathName(const std::string& base, const std::string& name)
{
    if (base.empty())
        return name;
    if (name.empty())
        return base;
    size_t baseEnd = base.size();
    while (baseEnd > 0 && base[baseEnd - 1] == '/')
        --baseEnd;
    size_t nameBegin = 0;
    while (nameBegin < name.size() && name[nameBegin] == '/')
        ++nameBegin;
    std::string result;
    result.reserve(baseEnd + 1 + name.size() - nameBegin);
    result.append(base, 0, baseEnd);
    result += '/';
    result.append(name, nameBegin, std::string::npos);
    return result;
}

std::string AppendPathNameExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty())
        return path;
    return path + "." + extension;
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string GetLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* FilenameOfPath(const char* path)
{
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

void ConvertSeparatorsToKorvo(char* path)
{
    for (; *path; ++path)
        if (*path == '\\')
            *path = '/';
}

std::string StandardizePathName(const std::string& path)
{
    std::string result = path;
    for (char& c : result)
        if (c == '\\')
            c = '/';
    while (!result.empty() && result.back() == '/')
        result.pop_back();
    return result;
}

const char* SkipPathPrefix(const char* path, const char* prefix)
{
    const char* found = std::strstr(path, prefix);
    if (!found)
        return path;
    const char* p = found + std::strlen(prefix);
    while (*p == '/')
        ++p;
    return p;
}

std::string ToLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

static inline char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const unsigned char ca = static_cast<unsigned char>(LowerAscii(*a));
        const unsigned char cb = static_cast<unsigned char>(LowerAscii(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

bool EndsWithCaseInsensitive(const char* text, const char* suffix)
{
    const size_t n = std::strlen(text), m = std::strlen(suffix);
    return m <= n && StrICmp(text + n - m, suffix) == 0;
}
}
