// Arbitrary bytes as a command stream read through a read-only view: the worker performs each
// command or stops with its error, and never reads outside the bytes. Commands that carry
// addresses (records, caller memory) are trusted data of the writing process, so the run stops
// before the first of them; every other id, reserved and unknown ones included, is read.
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace
{
bool CarriesAddresses(uint32_t id, const uint8_t* payload, size_t available)
{
    static const std::set<uint32_t> valueOnly = {
        10001, 10003, 10004, 10005, 10006, 10007, 10008, 10017, 10018, 10019, 10020, 10021, 10022, 10023, 10024,
        10025, 10026, 10027, 10028, 10033, 10034, 10035, 10039, 10041, 10042, 10043, 10060, 10062, 10065, 10067,
        10068, 10069, 10070, 10072, 10073, 10074, 10075, 10076, 10077, 10078, 10079, 10080, 10085, 10086, 10087,
        10088, 10089, 10090, 10091, 10093, 10094, 10104, 10106, 10116, 10117, 10127, 10129, 10131, 10132, 10133,
        10134, 10140, 10141, 10144, 10146, 10147, 10150, 10151, 10152, 10153, 10156, 10160, 10161, 10162};
    // Uploads carry a pointer instead of their bytes when bit 0 of their flags is set.
    const size_t flagsAt = id == 10063 ? 24 : 28;
    if (id == 10061 || id == 10063 || id == 10064)
    {
        uint32_t flags = 1;
        if (flagsAt + 4 <= available)
            std::memcpy(&flags, payload + flagsAt, 4);
        return (flags & 1) != 0;
    }
    return !IsGfxCommandReserved(id) && valueOnly.count(id) == 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RecordingGfxDevice* device = [] {
        RecordingGfxDevice* made = new RecordingGfxDevice();
        made->SetLogging(false);
        return made;
    }();
    // A copy of exactly the input's size, so any read past it is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    ThreadedStreamBuffer view;
    view.CreateReadOnly(bytes.data(), uint32_t(bytes.size()));
    GfxDeviceWorker worker(device);
    for (int command = 0; command < 256; ++command)
    {
        const size_t at = view.GetReadTotal();
        if (at + 4 > bytes.size())
            break;
        uint32_t id = 0;
        std::memcpy(&id, bytes.data() + at, 4);
        if (CarriesAddresses(id, bytes.data() + at + 4, bytes.size() - at - 4))
            break;
        const bool performed = worker.RunCommand(view);
        if (view.GetReadTotal() > bytes.size())
            abort();
        if (!performed)
            break;
    }
    return 0;
}
