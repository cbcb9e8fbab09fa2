#pragma once
// The start-up content in a bundle world, as the test and the benchmark run it: the first and the
// login scene made by the content build's own functions and listed in the build settings, the
// content's configuration texts pointed at the doubles (kept through single-mode scene loads, as
// they live only in memory), its bundles in the served folder, the shader bundle's shaders listed by
// name, and the canned player reply.

#include "tests/Shared/game/doubles/GameServerDouble.h"

#include <functional>
#include <string>

class BuildSettings;
class ScriptMapper;

namespace GameTests
{
class StartupContent
{
public:
    using AddText = std::function<void(const std::string& path, const std::string& text)>;
    static constexpr char kToken[] = "tok-1";

    // The scene files go into the folder, the bundles and their manifest into the served one. False
    // when a scene or a bundle cannot be made.
    bool Install(const std::string& folder, const std::string& served, const std::string& contentBase, const std::string& gameBase,
                 const AddText& addText);
    void Uninstall();
    // The game double answers the player request with the account (1) and its captain (2), and asks
    // for the token the client then holds.
    static void CannedPlayerReply(GameServerDouble& game);
    // The captain's location: the content's map bundle in a system of the navigation map.
    static void PlaceCaptainOnTheMap();
    static bool SceneLoaded(const char* name);

private:
    BuildSettings* m_Build = nullptr;
    ScriptMapper* m_Mapper = nullptr; // made when the context has none
    std::string m_PreviousDirectory;
};
}
