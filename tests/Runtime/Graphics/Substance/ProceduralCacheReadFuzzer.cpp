// Mutated cache files through ReadCachedTexture: a verdict, never a crash or an over-read. A file
// taken as valid holds exactly the chain its header states, and every byte of it is readable.

#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "tests/Shared/TestPaths.h"

#include <cstdio>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static std::string s_Folder = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        FileSystem::Start();
        return korvotest::MakeTempDir("procedural-cache-fuzz");
    }();
    if (size > (1u << 20))
        return 0;
    {
        std::ofstream out(s_Folder + "/10.cache", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    }
    ProceduralMaterialData data;
    ProceduralTextureData output;
    output.textureInstanceID = 3;
    output.substanceTextureUID = uint64_t(10) << 32;
    SubstanceResults results;
    const bool checked = data.ReadCachedTexture(s_Folder, output, results, true);
    const bool read = data.ReadCachedTexture(s_Folder, output, results, false);
    if (read && !checked)
        __builtin_trap();
    if (read != (results.count(3) == 1))
        __builtin_trap();
    for (auto& entry : results)
    {
        const SubstanceTexture_& t = entry.second.texture;
        const int levels = t.mipmapCount != 0 ? t.mipmapCount : CalculateMipMapCount3D(t.level0Width, t.level0Height, 1);
        const int chain = CalculateMipMapOffset(t.level0Width, t.level0Height,
                                                SubstanceResultFormatToTextureFormat(t.pixelFormat), levels);
        if (chain <= 0 || entry.second.bytes != size_t(chain))
            __builtin_trap();
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < entry.second.bytes; ++i)
            sum = uint8_t(sum + static_cast<const uint8_t*>(t.buffer)[i]);
        SubstanceSystem::OnFree(t.buffer);
    }
    return 0;
}
