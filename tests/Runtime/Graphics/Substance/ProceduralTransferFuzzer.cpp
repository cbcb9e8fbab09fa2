// Mutated procedural materials (class 185) and textures (186) through the readers (the first byte
// picks the class, the byte order and the exact or tolerant reader), then their wake against the
// recording device. A read never crashes; afterwards a material's flags have bit 19 set and bits 0
// and 17 clear, every input is modified and its hint bit is clear, and a texture's Format is at
// most 3.

#include "Runtime/Logging/LogAssert.h"
#include "tests/Runtime/Graphics/Substance/SubstanceTestSupport.h"
#include "tests/Shared/FuzzInput.h"
#include "tests/Shared/StoredObjectRead.h"

#include <cstdio>

using namespace substancetest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static bool s_Started = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        StartSubstanceObjectsOnce();
        return true;
    }();
    (void)s_Started;
    if (size > (1u << 16))
        return 0;
    korvotest::FuzzInput in{bytes, size};
    const uint8_t mode = in.Take<uint8_t>();
    const dynamic_array<uint8_t> input = korvotest::StoredBytes(in);
    const bool swap = (mode & 2) != 0, tolerant = (mode & 4) != 0;
    if (mode & 1)
    {
        ProceduralTexture* texture = ProduceObject<ProceduralTexture>();
        texture->Reset();
        korvotest::ReadStoredObject(*texture, input, swap, tolerant, 0);
        if (texture->GetOutputData().format > 3)
            __builtin_trap();
        texture->AwakeFromLoad(AwakeFromLoadMode(2));
        DestroySingleObject(texture);
    }
    else
    {
        ProceduralMaterial* material = ProduceObject<ProceduralMaterial>();
        material->Reset();
        korvotest::ReadStoredObject(*material, input, swap, tolerant, 0);
        const uint32_t flags = material->GetFlags();
        if ((flags & kProceduralFlagRegenerateAll) == 0 ||
            (flags & (kProceduralFlagLegacyGenerate | kProceduralFlagInputsChangedAfterCache)) != 0)
            __builtin_trap();
        for (const SubstanceInput& item : material->GetData().inputs)
            if ((item.flags & kSubstanceInputModified) == 0 || (item.flags & kSubstanceInputHintPending) != 0)
                __builtin_trap();
        material->AwakeFromLoad(AwakeFromLoadMode(2));
        DestroySingleObject(material);
    }
    return 0;
}
