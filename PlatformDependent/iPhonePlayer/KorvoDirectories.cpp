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
// Never destroyed: threads still running while the process exits (a cache index walk) may ask for
// a folder after static destruction has begun.
Directories& Dirs()
{
    static Directories* s_Dirs = new Directories();
    return *s_Dirs;
}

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
    Directories& d = Dirs();
    std::lock_guard<std::mutex> guard(d.lock);
    if (!d.computed)
    {
        const char* env = getenv("KORVO_APPLICATION_DIR");
        d.application = !d.applicationOverride.empty() ? d.applicationOverride
                        : env && *env                  ? std::string(env)
                                                       : ExecutableDir();
        std::string home;
        env = getenv("KORVO_HOME_DIR");
        if (!d.homeOverride.empty())
            home = d.homeOverride;
        else if (env && *env)
            home = env;
        else
        {
            const char* h = getenv("HOME");
            home = std::string(h && *h ? h : "/tmp") + "/.local/share/korvo";
        }
        d.documents = home + "/Documents";
        d.library = home + "/Library";
        d.caches = home + "/Library/Caches";
        MakeDirs(d.documents);
        MakeDirs(d.caches);
        d.computed = true;
    }
    return d;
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
    Directories& d = Dirs();
    std::lock_guard<std::mutex> guard(d.lock);
    d.applicationOverride = applicationDir ? applicationDir : "";
    d.homeOverride = homeDir ? homeDir : "";
    d.computed = false;
}
