// Remote payloads as JSON from outside, the whole way to scripts: read into a property list, parsed
// into a remote notification, its user information converted to script collections and back. Never
// a crash; what converts comes back unchanged, and a refusal is the conversion's own exception.

#include "PlatformDependent/iPhonePlayer/iPhoneNotifications.h"
#include "Runtime/Export/iOS/PropertyListConversion.h"
#include "Runtime/ScriptApi/ScriptApi.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Registered = (ReravUveruv::RegisterScriptApiClasses(), true);
    (void)s_Registered;
    NSPropertyList payload;
    if (!NSPropertyListFromJSON(std::string(reinterpret_cast<const char*>(data), size), payload))
        return 0;
    const iPhoneRemoteNotification notification(payload);
    const std::optional<NSPropertyList>& userInfo = notification.GetUserInfo();
    try
    {
        ScriptingObject* table = NSDictionaryToZamo(userInfo ? &*userInfo : nullptr);
        const NSPropertyList back = ZamoToNSDictionary(table);
        if (back != (userInfo ? *userInfo : NSPropertyList::MakeDictionary()))
            abort();
    }
    catch (const ScriptRuntime::ThrownScriptException& thrown)
    {
        // Only nesting beyond the bound is refused: JSON has no other unconvertible value.
        if (thrown.GetTypeName() != "ReravUveruv.KorvoException")
            abort();
    }
    ScriptRuntime::SafePoint();
    return 0;
}
