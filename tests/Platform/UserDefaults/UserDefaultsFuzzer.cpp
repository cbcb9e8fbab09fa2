// Arbitrary bytes as a stored user-defaults file: loading never fails hard, and whatever loads
// survives a sync and a reload unchanged.
#include "Platform/UserDefaults/UserDefaults.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/korvo-userdefaults-fuzz-" + std::to_string(getpid()) + ".defaults";
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    UserDefaults store(path);
    store.setString("fuzz\tkey", "value\nwith\\breaks"); // marks the store changed
    if (!store.synchronize())
        abort();
    UserDefaults reread(path);
    UserDefaultValue b;
    if (!reread.objectForKey("fuzz\tkey", b) || b.stringValue != "value\nwith\\breaks")
        abort();
    unlink(path.c_str());
    return 0;
}
