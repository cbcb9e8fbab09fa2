// Stored time settings of any content, then frames of any length: after the consistency check the
// settings are in range, game time stays a number and the fixed steps per frame stay bounded by
// the maximum step.

#include "tests/Runtime/Input/TimeTestSupport.h"

#include "Runtime/Serialize/TransferUtility.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static VirtualTimeFixture* s_Fixture = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        return new VirtualTimeFixture();
    }();
    TimeManager* time = s_Fixture->time;
    time->Reset();
    dynamic_array<uint8_t> bytes;
    bytes.resize_uninitialized(size < 12 ? size : 12);
    if (!bytes.empty())
        memcpy(bytes.data(), data, bytes.size());
    ReadObjectFromVector(time, bytes);
    time->CheckConsistency();
    time->AwakeFromLoad(kDefaultAwakeFromLoad);

    const float step = time->GetFixedDeltaTime();
    if (!(step >= 0.0001f && step <= 10.0f) || !(time->GetMaximumTimestep() >= step) ||
        !(time->GetTimeScale() >= 0.0f && time->GetTimeScale() <= 100.0f))
        abort();

    time->ResetTime(true);
    // Each following byte is one frame of up to 0.255 s of real time. Game time advances at most
    // min(real, maximum step) x scale (or one default step), so the steps it makes due are bounded.
    const double scale = time->GetTimeScale() > 1.0f ? time->GetTimeScale() : 1.0;
    for (size_t i = 12; i < size && i < 12 + 16; ++i)
    {
        const double real = data[i] * 0.001;
        s_Fixture->Frame(real);
        const double advance = std::fmin(real, (double)time->GetMaximumTimestep()) + 0.03;
        const long maxSteps = (long)std::ceil(advance * scale / step) + 3;
        long steps = 0;
        while (time->StepFixedTime())
            if (++steps > maxSteps)
                abort();
        if (std::isnan(time->GetCurTime()))
            abort();
    }
    return 0;
}
