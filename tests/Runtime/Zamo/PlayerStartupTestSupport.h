#pragma once
// The player started as the shell starts it, on the bundled data beside the test binary, with a
// game assembly of the test's own: for the tests and benchmarks that load scenes with scripts.

#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Interfaces/IScriptRuntime.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingRuntimeStartup.h"
#include "Runtime/VirtualFileSystem/File.h"

#include "ReravUveruv.UI/UILibrary.h"
#include "Samples/DefaultSceneScripts.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <climits>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace zamotest
{
// The "Data" folder beside the running binary.
inline std::string BundledDataFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    std::string self(buf, n > 0 ? size_t(n) : 0);
    return self.substr(0, self.rfind('/') + 1) + "Data";
}

// The script runtime first, with the engine image; the engine core without graphics (with its
// graphics steps but no device when asked: the message handlers come with them), the global
// managers and the first scene. Then registerGame registers the game's classes and the assembly
// joins the ones the global managers named. Another data folder (one whose managers already name
// the assembly and preload its scripts' assets) gets the game registered before its managers load.
inline EngineCore& StartPlayerWithGame(const char* assembly, const std::function<void()>& registerGame,
                                       bool graphicsSteps = false, std::string data = "")
{
    const bool ownData = !data.empty();
    if (!ownData)
        data = BundledDataFolder();
    InstallScriptRuntime();
    InitializeScriptRuntimeFromMain(data.c_str(), data.c_str(), 0, nullptr);
    // The images the bundled scene's components come from, as the player has them.
    ReravUveruv::UI::RegisterUILibraryClasses();
    KorvoSamples::RegisterSampleClasses();
    if (ownData)
        registerGame();
    RuntimeInitialize();
    EngineCore& core = InstallEngineCore();
    InitPathNamePersistentManager();
    File::SetCurrentDirectory(data);
    core.InitializeEngineNoGraphics();
    PlayerLoadSettingsAndInput(kGlobalGameManagersPath);
    if (graphicsSteps)
        core.InitializeEngineGraphics(false);
    PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, ~0u);
    PlayerStartFirstScene(false);
    if (ownData)
        return core;
    registerGame();
    std::vector<std::string> names = GetZamoManager().GetAssemblyNames();
    names.push_back(assembly);
    GetZamoManager().SetAssemblyNames(names);
    GetZamoManager().LoadAssemblies();
    return core;
}

// The same with an image of the assembly's name, registered once.
inline EngineCore& StartPlayerWithGameImage(const char* assembly,
                                            void (*registerClasses)(ScriptRuntime::ImageBuilder& image))
{
    return StartPlayerWithGame(assembly, [&] {
        if (!ScriptRuntime::FindImage(assembly))
            ScriptRuntime::RegisterImage(assembly, registerClasses);
    });
}

inline void StopPlayer(EngineCore& core)
{
    core.CleanupEngine();
    CleanupPersistentManager();
    SetEngineCore(nullptr);
    SetPersistentManagerFactory(nullptr);
    RuntimeCleanup();
    CleanupScriptRuntime();
    SetScriptRuntime(nullptr);
}
} // namespace zamotest
