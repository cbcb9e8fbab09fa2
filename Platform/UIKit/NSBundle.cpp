#include "Platform/UIKit/NSBundle.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>

namespace
{
const size_t kMaxInfoBytes = 1 << 20;

struct InfoCache
{
    bool loaded = false;
    std::string path;
    std::map<std::string, std::string> values;
};
InfoCache s_Info;

std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return std::string();
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

const std::map<std::string, std::string>& Info()
{
    const std::string bundle = NSBundleMain::bundlePath();
    if (s_Info.loaded && s_Info.path == bundle)
        return s_Info.values;
    s_Info = InfoCache();
    s_Info.loaded = true;
    s_Info.path = bundle;
    std::ifstream file(bundle + "/Info.txt", std::ios::binary);
    if (!file)
        return s_Info.values;
    std::string text(kMaxInfoBytes, '\0');
    file.read(&text[0], (std::streamsize)text.size());
    text.resize((size_t)file.gcount());
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        const size_t eq = trimmed.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = Trim(trimmed.substr(0, eq));
        if (!key.empty())
            s_Info.values[key] = Trim(trimmed.substr(eq + 1));
    }
    return s_Info.values;
}
}

namespace NSBundleMain
{
std::string bundlePath()
{
    const char* dir = getenv("KORVO_APPLICATION_DIR");
    return dir && *dir ? dir : ".";
}

std::string pathForResource(const std::string& name, const std::string& type)
{
    if (name.empty() || name.find('/') != std::string::npos || type.find('/') != std::string::npos)
        return std::string();
    const std::string path = bundlePath() + "/" + name + (type.empty() ? "" : "." + type);
    return IsFile(path) ? path : std::string();
}

std::string catalogImagePath(const std::string& name)
{
    if (name.empty() || name.find('/') != std::string::npos)
        return std::string();
    const std::string path = bundlePath() + "/Assets/" + name + ".png";
    return IsFile(path) ? path : std::string();
}

bool hasInfo(const std::string& key) { return Info().count(key) != 0; }

std::string infoString(const std::string& key)
{
    auto it = Info().find(key);
    return it == Info().end() ? std::string() : it->second;
}

std::vector<std::string> infoList(const std::string& key)
{
    std::vector<std::string> items;
    std::string value = infoString(key);
    if (value.size() >= 2 && value.front() == '[' && value.back() == ']')
        value = value.substr(1, value.size() - 2);
    std::istringstream in(value);
    std::string item;
    while (in >> item)
        items.push_back(item);
    return items;
}

bool infoBool(const std::string& key, bool fallback)
{
    if (!hasInfo(key))
        return fallback;
    const std::string v = infoString(key);
    return !strcasecmp(v.c_str(), "true") || !strcasecmp(v.c_str(), "yes") || v == "1";
}

void ResetForTests() { s_Info = InfoCache(); }
}
