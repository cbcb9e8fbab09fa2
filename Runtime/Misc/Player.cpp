#include "Runtime/Misc/Player.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IClock.h"
#include "Runtime/Interfaces/IEngineCore.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Interfaces/IScriptRuntime.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/Misc/PlayerLoopServices.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/KorvoVersion.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveFileSystem.h"
#include "Runtime/VirtualFileSystem/File.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"

#include <cstdlib>
#include <cstring>

const char* const kPlayerDataBundleFilename = "data.korvo3d";
const char* const kGlobalGameManagersPath = "globalgamemanagers";
const char* const kGlobalGameManagersAssetPath = "globalgamemanagers.assets";

namespace
{
PlayerPause gPlayerPause = kPlayerRunning;
bool s_RuntimeInitialized = false;
int s_FocusEventSupported = -1; // decided once per process: -1 not yet, 0 no, 1 yes

std::string JoinPath(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a.back() == '/' ? a + b : a + "/" + b;
}

void StaticInitializePlayer(void*) {}
void StaticCleanupPlayer(void*) {}
RegisterRuntimeInitializeAndCleanup s_PlayerRegistrar(StaticInitializePlayer, StaticCleanupPlayer, 0);

// The logging core's repeating-message set lives between the runtime start and teardown.
void InitializeLogMessages(void*) { InitializeRepeatingLogMessages(); }
void CleanupLogMessages(void*) { CleanupRepeatingLogMessages(); }
RegisterRuntimeInitializeAndCleanup s_LogMessagesRegistrar(InitializeLogMessages, CleanupLogMessages, 0);
}

PlayerCallbacks& PlayerCallbacks::Get()
{
    static PlayerCallbacks s_Callbacks;
    return s_Callbacks;
}

// [SECTION] Runtime start and teardown
void RuntimeInitialize()
{
    if (s_RuntimeInitialized)
        return;
    Thread::RecordMainThread();
    s_RuntimeInitialized = true;
    MemoryManager::StaticInitialize();
    FileSystem::Start();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

void RuntimeCleanup()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    // The file class first: its clean-up goes through the file system, which must still exist
    // (after the shutdown it would be started again and never freed).
    File::CleanupClass();
    FileSystem::Shutdown();
    GetMemoryManager().FrameMaintenance(true);
    ReleaseLogHandlers();
    MemoryManager::StaticDestroy();
}

bool IsRuntimeInitialized() { return s_RuntimeInitialized; }

// [SECTION] Engine start
void AddPathRemapsForBuiltinResources(const std::string& applicationFolder)
{
    IPersistentManager& pm = GetPersistentManager();
    pm.SetPathRemap("library/korvo default resources", JoinPath(applicationFolder, "Data/korvo default resources"));
    pm.SetPathRemap("resources/korvo_builtin_extra", "Resources/korvo_builtin_extra");
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder)
{
    IEngineCore& core = GetEngineCore();
    // The scripts' generator starts from the process clock's wall time, not the system's: a run on
    // a virtual clock draws the same numbers every time.
    GetScriptingRand().SetSeed(uint32_t(int64_t(GetClock().GetWallTime().utcSeconds)));
    // A missing data folder is reported by the settings check below.
    File::SetCurrentDirectory(dataFolder);
    InitPathNamePersistentManager();
    AddPathRemapsForBuiltinResources(applicationFolder);

    if (!core.InitializeEngineNoGraphics())
    {
        printf_console("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    FileSystem::SetDataArchiveMountFunction(MountDataArchiveFileSystem);
    GetFileSystem().MountDataFolderFileSystem(dataFolder.c_str(),
                                              JoinPath(dataFolder, kPlayerDataBundleFilename).c_str());

    if (!IsFileCreated(JoinPath(dataFolder, kGlobalGameManagersPath).c_str()))
    {
        printf_console("No GlobalGameManagers file was found, quitting player!\n");
        return false;
    }
    std::string error = GetGameManagers().PlayerLoadSettingsAndInput(kGlobalGameManagersPath);
    if (!error.empty())
    {
        printf_console("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    PlayerCallbacks::Get().initializedPreloadedPlugins.Invoke();
    return true;
}

bool PlayerInitEngineGraphics(bool batchMode)
{
    if (!GetEngineCore().InitializeEngineGraphics(batchMode))
    {
        printf_console("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    // Without the built-in resources nothing can draw, not even what stands in for a broken shader:
    // the run would present empty frames and report success.
    if (!GetEngineCore().HasDefaultShader())
    {
        printf_console("PlayerInitEngineGraphics: the built-in resources \"Data/korvo default resources\" are "
                       "missing or damaged\n");
        return false;
    }
    const std::string gpuError = IsGfxDevice() ? GetGraphicsCaps().CheckGPUSupported() : "no graphics device";
    if (!gpuError.empty())
    {
        printf_console("PlayerInitEngineGraphics: GPU not supported; %s\n", gpuError.c_str());
        return false;
    }
    GetPlatformServices().ReportHardwareInfo();
    std::string error =
        GetGameManagers().PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, ~0u);
    if (!error.empty())
    {
        printf_console("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    Vistrel::UpdateGlobalShaderProperties(-1.0f);
    return true;
}

// [SECTION] First scene
void PlayerLoadFirstScene()
{
    GetEngineCore().PrepareNewBootstrapScene();
    // No device interface loads the first scene itself in this system.
    PlayerStartFirstScene(false);
}

void* PlayerStartFirstScene(bool async)
{
    IEngineCore& core = GetEngineCore();
    core.ClearObjectsKeptAcrossLoad();
    IGameManagers& managers = GetGameManagers();
    managers.ResetTime(true);
    if (IPlayerLoopTime* time = GetPlayerLoopTime())
        time->ResetTime(true);
    std::vector<std::string> scenes = managers.GetBuildSettingsScenes();
    // No scene list means no first scene: nothing is loaded, rather than reading past the list.
    if (scenes.empty())
    {
        ErrorString("The build settings list no scene: no first scene to load.");
        return nullptr;
    }
    void* operation = core.LoadScene(scenes[0], "level0", "sharedassets0.assets", 0, 2, async);
    return async ? operation : nullptr;
}

// [SECTION] Pause and focus
void SetPausePlayerAudio(PlayerPause pause)
{
    // No application interface exists here: running means not paused.
    if (IAudio* audio = GetIAudio())
        audio->SetApplicationPause(pause != kPlayerRunning);
}

void SetPlayerPause(PlayerPause pause, bool notify)
{
    if (pause == gPlayerPause || (pause == kPlayerPausing && gPlayerPause == kPlayerPaused))
        return;
    if (!GetGameManagers().BuildSettingsExist())
        return;
    // No device interface overrides the state in this system.
    SetPausePlayerAudio(pause);
    GetGameManagers().SetTimePause(pause == kPlayerPaused);
    if (IPlayerLoopTime* time = GetPlayerLoopTime())
        time->SetPause(pause == kPlayerPaused);
    if (pause == kPlayerPaused)
    {
        GetScreenManager().SetCursorInsideWindow(false);
        GetScreenManager().SetAllowCursorLock(false);
    }
    else if (pause == kPlayerRunning)
        GetPlatformServices().ResetInputAfterPause();
    gPlayerPause = pause;
    if (pause != kPlayerPausing && notify)
        PlayerCallbacks::Get().playerPauseChanged.Invoke(pause == kPlayerPaused);
}

PlayerPause GetPlayerPause() { return gPlayerPause; }

void SetPlayerFocus(bool focused)
{
    IGameManagers& managers = GetGameManagers();
    if (!managers.BuildSettingsExist())
        return;
    if (!focused)
        GetPlatformServices().ResetInput();
    if (s_FocusEventSupported < 0)
        s_FocusEventSupported = GetNumericVersion(managers.GetBuildSettingsVersion()) > GetNumericVersion("2.6.1f3");
    if (s_FocusEventSupported)
        managers.SendMessageToEveryObject(kPlayerFocusMessage, true, focused);
}

// [SECTION] Quit and shutdown
bool NotifyPlayerQuit(bool forceQuit)
{
    IGameManagers& managers = GetGameManagers();
    if (!managers.PlayerSettingsExist())
        return true;
    IPlatformServices& platform = GetPlatformServices();
    platform.SetQuitFlag(true);
    managers.SendMessageToEveryObject(kPlayerQuitMessage, false, false);
    if (!forceQuit && !platform.GetQuitFlag())
        return false;
    if (IAudio* audio = GetIAudio())
        audio->StopVideoTextures();
    managers.NetworkOnApplicationQuit();
    ScreenManager& screen = GetScreenManager();
    screen.SetShowCursor(true);
    screen.SetCursorInsideWindow(false);
    screen.SetLockCursor(0);
    screen.SetAllowCursorLock(false);
    GetEngineCore().StopPreloadManager();
    return true;
}

bool PlayerCleanup(bool forceQuit)
{
    gPlayerPause = kPlayerPaused;
    if (!NotifyPlayerQuit(forceQuit))
    {
        gPlayerPause = kPlayerRunning;
        return false;
    }
    PlayerCallbacks::Get().beforeCleanup.Invoke();
    IEngineCore& core = GetEngineCore();
    core.ReleasePreloadManager();
    GetPlatformServices().SyncPlayerPrefs();
    core.CleanupEngine();
    CleanupScriptRuntime();
    GetPlatformServices().InputShutdown();
    CleanupPersistentManager();
    GetPlatformServices().ShutdownHardwareInfo();
    return true;
}

void SceneLoadingLoop() { Thread::Sleep(0.01); }

void ResetPlayerStateForTests()
{
    gPlayerPause = kPlayerRunning;
    s_FocusEventSupported = -1;
}
