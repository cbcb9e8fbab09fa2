#include "Runtime/Shaders/ShaderPassContext.h"

RuntimeStatic<ShaderPassContext> g_SharedPassContextHolder(kMemShader, 16);

namespace
{
struct SharedPassContextSetup
{
    SharedPassContextSetup() { g_SharedPassContextHolder.Setup("", "", kInitializeWithRegistry, -1); }
};
SharedPassContextSetup s_SharedPassContextSetup;
} // namespace

ShaderPassContext& GetSharedPassContext()
{
    if (g_SharedPassContextHolder.IsNull())
        g_SharedPassContextHolder.Initialize();
    return *g_SharedPassContextHolder;
}

void ResetSharedPassContextForTests()
{
    g_SharedPassContextHolder.Destroy();
    g_SharedPassContextHolder.Initialize();
}
