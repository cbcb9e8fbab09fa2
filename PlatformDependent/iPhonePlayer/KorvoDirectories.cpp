#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"

#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct Directories
{
    std::mutex lock;
    bool computed = false;
    std::string applicationOverride, homeOverride;
    std::string application, documents, library, caches;
};
Directories s_Dirs;

std::string ExecutableDir()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return ".";
    std::string path(buf, (size_t)n);
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

void MakeDirs(const std::string& path)
{
    for (size_t p = 1; p <= path.size(); ++p)
        if (p == path.size() || path[p] == '/')
            mkdir(path.substr(0, p).c_str(), 0755);
}

Directories& Computed()
{
    std::lock_guard<std::mutex> guard(s_Dirs.lock);
    if (!s_Dirs.computed)
    {
        const char* env = getenv("KORVO_APPLICATION_DIR");
        s_Dirs.application = !s_Dirs.applicationOverride.empty() ? s_Dirs.applicationOverride
                             : env && *env                        ? std::string(env)
                                                                  : ExecutableDir();
        std::string home;
        env = getenv("KORVO_HOME_DIR");
        if (!s_Dirs.homeOverride.empty())
            home = s_Dirs.homeOverride;
        else if (env && *env)
            home = env;
        else
        {
            const char* h = getenv("HOME");
            home = std::string(h && *h ? h : "/tmp") + "/.local/share/korvo";
        }
        s_Dirs.documents = home + "/Documents";
        s_Dirs.library = home + "/Library";
        s_Dirs.caches = home + "/Library/Caches";
        MakeDirs(s_Dirs.documents);
        MakeDirs(s_Dirs.caches);
        s_Dirs.computed = true;
    }
    return s_Dirs;
}
}

const char* KorvoApplicationDir() { return Computed().application.c_str(); }
const char* KorvoDocumentsDir() { return Computed().documents.c_str(); }
const char* KorvoLibraryDir()
{
    Directories& d = Computed();
    return d.library.empty() ? nullptr : d.library.c_str();
}
const char* KorvoCachesDir() { return Computed().caches.c_str(); }

void SetKorvoDirectoryRoots(const char* applicationDir, const char* homeDir)
{
    std::lock_guard<std::mutex> guard(s_Dirs.lock);
    s_Dirs.applicationOverride = applicationDir ? applicationDir : "";
    s_Dirs.homeOverride = homeDir ? homeDir : "";
    s_Dirs.computed = false;
}
