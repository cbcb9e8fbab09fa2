// Arbitrary bytes through the response parser, from a buffer of exactly their size, so a read past
// it is caught: no crash, no hang.
#include "game/core/json/ResponseParser.h"

#include "Runtime/ScriptApi/ScriptApi.h"
#include "ReravUveruv.UI/UILibrary.h"

#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Registered = [] {
        ReravUveruv::RegisterScriptApiClasses();
        ReravUveruv::UI::RegisterUILibraryClasses();
        return true;
    }();
    (void)s_Registered;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    Game::Json::Deserialize(copy.get(), size);
    return 0;
}
