#include "Runtime/BaseClasses/GameManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Interfaces/IGameManagers.h"
#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

KORVO_IMPLEMENT_CLASS(GameManager, true)
KORVO_IMPLEMENT_CLASS(GlobalGameManager, true)
KORVO_IMPLEMENT_CLASS(LevelGameManager, true)

// Static initialisation clears the pointers (zero-initialised storage).
ManagerContext gContext = {};

namespace
{
const char* const kSlotClassNames[kManagerCount] = {
    "PlayerSettings",        "InputManager",          "TagManager",
    "AudioManager",          "ScriptMapper",          "ZamoManager",
    "GraphicsSettings",      "TimeManager",           "DelayedCallManager",
    "PhysicsManager",        "BuildSettings",         "QualitySettings",
    "ResourceManager",       "NetworkManager",        "MasterServerInterface",
    "NavMeshAreas",          "Physics2DSettings",     "KorvoAdsSettings",
    "ClusterInputManager",   "RuntimeInitializeOnLoadManager", "CloudWebServicesManager",
    "KorvoAnalyticsManager", "KorvoConnectSettings",  "SceneSettings",
    "RenderSettings",        "LightmapSettings",      "NavMeshSettings",
};
bool gIsWorldPlaying = true;
PreloadDataInstanceIDsFunction gPreloadDataInstanceIDs = nullptr;

// Resolves (path, file ID) through the persistent manager, which loads the object.
Object* LoadManagerObject(const std::string& path, int fileID)
{
    const int instanceID = GetPersistentManager().GetInstanceIDFromPathAndFileID(path, fileID);
    return InstanceIDToObject(instanceID);
}

// The object model's side of the player's manager services.
class ObjectModelGameManagers : public IGameManagers
{
public:
    std::string PlayerLoadSettingsAndInput(const std::string& path) override { return ::PlayerLoadSettingsAndInput(path); }
    std::string PlayerLoadGlobalManagers(const char* managersPath, const char* assetsPath, unsigned slotMask) override
    {
        return ::PlayerLoadGlobalManagers(managersPath, assetsPath, slotMask);
    }
    void SendMessageToEveryObject(const char* message, bool hasArgument, bool argument) override
    {
        ::SendMessageToEveryGameObject(message, hasArgument, argument);
    }
    bool PlayerSettingsExist() override { return IsManagerContextAvailable(kPlayerSettings); }
    bool BuildSettingsExist() override { return IsManagerContextAvailable(kBuildSettings); }
    void NetworkOnApplicationQuit() override
    {
        for (int slot : {kNetworkManager, kMasterServerInterface})
            if (GameManager* manager = dynamic_cast<GameManager*>(GetGameManagerIfExists(slot)))
                manager->NetworkOnApplicationQuit();
    }
};

ObjectModelGameManagers gObjectModelGameManagers;

// Managers a host installed before start-up (a test's recording ones, say) stay installed.
void InstallGameManagers(void*)
{
    if (!HasGameManagers())
        SetGameManagers(&gObjectModelGameManagers);
}
void UninstallGameManagers(void*)
{
    if (&GetGameManagers() == &gObjectModelGameManagers)
        SetGameManagers(nullptr);
}
RegisterRuntimeInitializeAndCleanup s_GameManagersRegistrar(InstallGameManagers, UninstallGameManagers, 0);
}

void SendMessageToEveryGameObject(const char* messageName, bool hasArgument, bool argument)
{
    const MessageHandler& handler = Korvo::GameObject::GetMessageHandler();
    const MessageIdentifier* message = handler.MessageIDToMessageIdentifier(handler.MessageNameToID(messageName));
    if (message == nullptr)
        return;
    // A handler may destroy game objects: each is looked up again before it is told.
    dynamic_array<int> ids;
    Object::FindInstanceIDsOfType(Korvo::GameObject::GetClassIDStatic(), ids, true);
    for (int id : ids)
    {
        Object* go = Object::IDToPointer(id);
        if (go == nullptr)
            continue;
        MessageData data;
        if (hasArgument)
        {
            data.type = kMessageParameterBool;
            data.data = argument ? 1 : 0;
        }
        static_cast<Korvo::GameObject*>(go)->SendMessageAny(*message, data);
    }
}

IGameManagers& GetObjectModelGameManagers()
{
    return gObjectModelGameManagers;
}

void GameManager::MainThreadCleanup()
{
    for (int i = 0; i < kManagerCount; ++i)
        if (gContext.m_Managers[i] == this)
            gContext.m_Managers[i] = nullptr;
    Super::MainThreadCleanup();
}

const char* ManagerContext::GetSlotClassName(int slot)
{
    return slot >= 0 && slot < kManagerCount ? kSlotClassNames[slot] : "";
}

void ManagerContext::InitializeClasses()
{
    for (int i = 0; i < kManagerCount; ++i)
        m_ManagerClassIDs[i] = -1;
    for (int i = 0; i < kManagerCount; ++i)
        m_ManagerClassIDs[i] = Object::StringToClassID(kSlotClassNames[i]);
}

ManagerContext& GetManagerContext()
{
    return gContext;
}

void ManagerContextInitializeClasses()
{
    gContext.InitializeClasses();
}

Object* GetManagerFromContext(int slot)
{
    return gContext.m_Managers[slot];
}

Object* GetGameManagerIfExists(int slot)
{
    return gContext.m_Managers[slot];
}

void SetManagerPtrInContext(int slot, Object* manager)
{
    gContext.m_Managers[slot] = manager;
}

bool IsManagerContextAvailable(int slot)
{
    return gContext.m_Managers[slot] != nullptr;
}

bool IsWorldPlaying()
{
    return gIsWorldPlaying;
}

void SetIsWorldPlaying(bool playing)
{
    gIsWorldPlaying = playing;
}

void SetPreloadDataInstanceIDsFunction(PreloadDataInstanceIDsFunction function)
{
    gPreloadDataInstanceIDs = function;
}

std::string PlayerLoadSettingsAndInput(const std::string& path)
{
    static const int kEarlySlots[] = {kPlayerSettings, kInputManager,    kBuildSettings,
                                      kGraphicsSettings, kQualitySettings, kRuntimeInitializeOnLoadManager};
    for (int slot : kEarlySlots)
    {
        Object* manager = LoadManagerObject(path, slot + 1);
        SetManagerPtrInContext(slot, manager);
        const int classID = gContext.m_ManagerClassIDs[slot];
        if (manager == nullptr || classID < 0 || !manager->IsDerivedFrom(classID))
            return Format("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built with "
                          "mismatching\r\neditor and platform support versions.",
                          kSlotClassNames[slot], slot);
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const char* managersPath, const char* assetsPath, unsigned slotMask)
{
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        if ((slotMask & (1u << slot)) == 0 || gContext.m_ManagerClassIDs[slot] == -1)
            continue;
        Object* manager = LoadManagerObject(managersPath, slot + 1);
        // A manager of the wrong class would be read as another type by its accessor: leave it out.
        manager = CheckResolvedClass(manager, gContext.m_ManagerClassIDs[slot]);
        SetManagerPtrInContext(slot, manager);
    }

    Object* preload = LoadManagerObject(assetsPath, 1);
    if (preload == nullptr || !preload->IsDerivedFrom(150))
        return "PreloadData is missing. It should always be there.";

    dynamic_array<int> instanceIDs;
    if (gPreloadDataInstanceIDs != nullptr)
        gPreloadDataInstanceIDs(*preload, instanceIDs);
    IPersistentManager& pm = GetPersistentManager();
    pm.LoadObjectsThreaded(instanceIDs.data(), int(instanceIDs.size()));
    if (pm.LoadFileCompletely(assetsPath) != 0)
        return "PlayerInitEngineGraphics: Loading game manager assets failed";
    pm.DoneLoadingManagers();
    // The counter moves even when the persistent manager's own step does not call back.
    Object::DoneLoadingManagers();
    return std::string();
}
