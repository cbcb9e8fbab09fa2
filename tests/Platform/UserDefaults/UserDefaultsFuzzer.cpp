// Arbitrary bytes as a stored user-defaults file: loading never fails hard, and whatever loads
// survives a sync and a reload unchanged. A file over the size bound is neither read nor replaced.
#include "Platform/UserDefaults/UserDefaults.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
// Low enough that the corpus has files on both sides of it.
const size_t kFuzzMaxFileSize = 16384;

std::string ReadAll(const std::string& path)
{
    std::string bytes;
    if (FILE* f = fopen(path.c_str(), "rb"))
    {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0)
            bytes.append(buffer, n);
        fclose(f);
    }
    return bytes;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/korvo-userdefaults-fuzz-" + std::to_string(getpid()) + ".defaults";
    UserDefaults::SetMaxFileSizeForTests(kFuzzMaxFileSize);
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    UserDefaults store(path);
    store.setString("fuzz\tkey", "value\nwith\\breaks\r"); // marks the store changed
    if (size > kFuzzMaxFileSize)
    {
        if (store.synchronize() || ReadAll(path) != std::string((const char*)data, size))
            abort();
        unlink(path.c_str());
        return 0;
    }
    if (!store.synchronize())
        abort();
    UserDefaults reread(path);
    UserDefaultValue b;
    if (!reread.objectForKey("fuzz\tkey", b) || b.stringValue != "value\nwith\\breaks\r")
        abort();
    unlink(path.c_str());
    return 0;
}
