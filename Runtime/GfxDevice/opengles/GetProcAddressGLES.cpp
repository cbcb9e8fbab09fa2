#include "Runtime/GfxDevice/opengles/GetProcAddressGLES.h"

#include <EGL/egl.h>
#include <dlfcn.h>

#include <mutex>

namespace gles
{
void* GetProcAddressProcess(const char* name)
{
    static void* s_Handle = nullptr;
    static std::once_flag s_Once;
    std::call_once(s_Once, [] { s_Handle = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL); });
    return s_Handle && name ? dlsym(s_Handle, name) : nullptr;
}

void* GetProcAddress(const char* name)
{
    if (!name)
        return nullptr;
    if (void* symbol = GetProcAddressProcess(name))
        return symbol;
    return (void*)eglGetProcAddress(name);
}

void* GetProcAddress_core(const char* name) { return GetProcAddress(name); }
}
