// Arbitrary bytes as another player's label icon (a path, a newline, a bundle name): the icon's
// names are accepted or refused, never read out of bounds, and an accepted name has no "..",
// backslash, colon or empty segment; the label's set-up loads none of them without a manifest.
#include "tests/Shared/game/kit/GameFuzzWorld.h"

#include "game/features/ships/SpaceShipModel.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameTests::FuzzWorld::Enter();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find('\n');
    Game::LabelIcon icon;
    icon.path = ScriptRuntime::String(bytes.substr(0, split).c_str());
    if (split != std::string::npos)
        icon.bundleName = ScriptRuntime::String(bytes.substr(split + 1).c_str());
    ScriptRuntime::String asset, bundle;
    if (Game::SpaceShipModel::GetAssetBundleNames(icon, asset, bundle))
    {
        const std::string name = "/" + bundle.ToUTF8() + "/";
        if (name.size() == 2 || name.find("/../") != std::string::npos || name.find('\\') != std::string::npos ||
            name.find(':') != std::string::npos || asset.ToUTF8().empty())
            std::abort();
    }
    if (Game::SpaceShipModel::ResolveLabelIcon(icon, asset, bundle) || !asset.IsEmpty() || !bundle.IsEmpty())
        std::abort();
    GameTests::FuzzWorld::Leave();
    return 0;
}
