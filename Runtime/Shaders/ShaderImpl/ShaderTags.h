#pragma once
// shadertag: the process-wide registry of shader tag words (tag names and tag values share it).
// Words compare without regard to ASCII case and keep the spelling first registered; ids are
// dense and fixed for the life of the registry. The first twelve ids are the built-in words
// ("LIGHTMODE" = 0 ... "SHADOWSUPPORT" = 11). Guarded by a mutex: materials read on the loading
// thread register their tag words too.

#include <string>

namespace shadertag
{
enum
{
    kLightMode = 0,
    kShadowCaster = 1,
    kShadowCollector = 2,
    kVertex = 3,
    kVertexLM = 4,
    kVertexLMRGBM = 5,
    kTrue = 6,
    kQueue = 7,
    kRequireOptions = 8,
    kForceNoShadowCasting = 9,
    kIgnoreProjector = 10,
    kShadowSupport = 11,
    kBuiltinTagCount = 12,
};

void Initialize();
void Cleanup();
// Test support: back to the twelve built-in words.
void ResetForTests();

// The word's id, registering it when new.
int GetShaderTagID(const std::string& word);
// The stored spelling of the id, or "<unknown tag>".
std::string GetShaderTagName(int id);
} // namespace shadertag
