// Remote payloads as JSON from outside: read into a property list and parsed into a remote
// notification, never a crash; a read payload survives a copy unchanged and its parse keeps every
// entry beside "aps".

#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    NSPropertyList payload;
    if (!NSPropertyListFromJSON(text, payload))
        return 0;
    const NSPropertyList copy = payload;
    if (copy != payload)
        abort();
    iPhoneRemoteNotification notification(payload);
    if (payload.isDictionary())
    {
        const size_t others = payload.dictionary().size() - (payload.find("aps") ? 1 : 0);
        const size_t kept = notification.GetUserInfo() ? notification.GetUserInfo()->dictionary().size() : 0;
        if (others != kept)
            abort();
    }
    return 0;
}
