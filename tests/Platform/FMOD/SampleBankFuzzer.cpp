// Any bytes as a sample bank, then through the kit's open and a short render: a bank is read or
// refused with a code, never read past its end; what it gives renders.

#include "tests/Shared/AudioKitTestSupport.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<FMODKit::PCMData> subs;
    const FMOD_RESULT result = FMODKit::ReadSampleBank(data, size, &subs);
    if (result != FMOD_OK && !subs.empty())
        abort();
    static ManualKit* s_Kit = new ManualKit();
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    FMOD::Sound* sound = s_Kit->FromMemory(bytes);
    if ((sound != nullptr) != (result == FMOD_OK) && bytes.size() >= 4 && memcmp(data, "KSB1", 4) == 0)
        abort();
    if (sound)
    {
        FMOD::Sound* sub = nullptr;
        if (sound->getSubSound(0, &sub) == FMOD_OK)
        {
            FMOD::Channel* channel = nullptr;
            s_Kit->system->playSound(FMOD_CHANNEL_FREE, sub, false, &channel);
            s_Kit->system->render(64);
        }
        sound->release();
        s_Kit->system->update();
    }
    return 0;
}
