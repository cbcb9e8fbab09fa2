#include "Runtime/Utilities/PathNameUtility.h"

#include <cstring>

std::string AppendPathName(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    const bool aSlash = a.back() == '/';
    const bool bSlash = b.front() == '/';
    if (aSlash && bSlash)
        return a + b.substr(1);
    if (aSlash || bSlash)
        return a + b;
    std::string out;
    out.reserve(a.size() + 1 + b.size());
    out.append(a).append(1, '/').append(b);
    return out;
}

std::string AppendPathNameExtension(const std::string& path, const std::string& ext)
{
    if (ext.empty())
        return path;
    return path + "." + ext;
}

// The position of the extension's ".", or npos.
static size_t ExtensionDot(const std::string& path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return dot;
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > dot)
        return std::string::npos;
    return dot;
}

std::string GetPathNameExtension(const std::string& path)
{
    const size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

std::string DeletePathNameExtension(const std::string& path)
{
    const size_t dot = ExtensionDot(path);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetLastPathNameComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DeleteFirstPathNameComponent(const std::string& path)
{
    const size_t slash = path.find('/');
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

std::string DeleteLastPathNameComponent(const std::string& path)
{
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/')
        --end;
    if (end == 0)
        return std::string();
    const size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos)
        return std::string();
    size_t keep = slash;
    while (keep > 0 && path[keep - 1] == '/')
        --keep;
    if (keep == 0)
        return "/";
    return path.substr(0, keep);
}

std::string StandardizePathName(const std::string& path)
{
    if (path.size() > 1 && path[0] == '/' && path[1] != '/')
        return path.substr(1);
    return path;
}

std::vector<std::string> FindSeparatedPathComponents(const char* text, size_t length, char separator)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        if (i == length || text[i] == separator)
        {
            if (i > start)
                out.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return out;
}

const char* SkipPathPrefix(const char* path, const char* prefix, size_t prefixLength, bool mustBeAtStart)
{
    const char* position = path;
    if (prefixLength > 0)
    {
        if (mustBeAtStart)
        {
            if (strncmp(path, prefix, prefixLength) == 0)
                position = path + prefixLength;
        }
        else
        {
            const size_t pathLength = strlen(path);
            for (size_t i = 0; i + prefixLength <= pathLength; ++i)
            {
                if (memcmp(path + i, prefix, prefixLength) == 0)
                {
                    position = path + i + prefixLength;
                    break;
                }
            }
        }
    }
    while (*position == '/')
        ++position;
    return position;
}

void ConvertSeparatorsToKorvo(char* path)
{
    for (; *path; ++path)
    {
        if (*path == '\\')
            *path = '/';
    }
}

void ConvertSeparatorsToKorvo(std::string& path)
{
    for (char& c : path)
    {
        if (c == '\\')
            c = '/';
    }
}
