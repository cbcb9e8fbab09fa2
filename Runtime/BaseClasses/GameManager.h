#pragma once
// Game managers and the manager context: 27 numbered slots from which every subsystem fetches its
// settings and services. Slots 0-22 hold the global managers loaded from "globalgamemanagers";
// slots 23-26 come with each scene.

#include "Runtime/BaseClasses/BaseObject.h"

#include <string>
#include <vector>

class GameManager : public Object
{
    KORVO_DECLARE_OBJECT(GameManager, Object, 9)
public:
    GameManager(MemLabelIdentifier label, ObjectCreationMode mode) : Object(label, mode) {}
    // Clears every context slot that points to this manager.
    void MainThreadCleanup() override;
    virtual bool ShouldWriteForBuild() const { return true; }
    virtual void NetworkOnApplicationQuit() {}
    virtual void NetworkUpdate() {}
};

class GlobalGameManager : public GameManager
{
    KORVO_DECLARE_OBJECT(GlobalGameManager, GameManager, 6)
public:
    GlobalGameManager(MemLabelIdentifier label, ObjectCreationMode mode) : GameManager(label, mode) {}
    const char* GetName() const override { return GetClassName(); }
};

class LevelGameManager : public GameManager
{
    KORVO_DECLARE_OBJECT(LevelGameManager, GameManager, 3)
public:
    LevelGameManager(MemLabelIdentifier label, ObjectCreationMode mode) : GameManager(label, mode) {}
    const char* GetName() const override { return GetClassName(); }
};

enum ManagerContextSlot
{
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kZamoManager = 5,
    kGraphicsSettings = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettings = 10,
    kQualitySettings = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshAreas = 15,
    kPhysics2DSettings = 16,
    kKorvoAdsSettings = 17,
    kClusterInputManager = 18,
    kRuntimeInitializeOnLoadManager = 19,
    kCloudWebServicesManager = 20,
    kKorvoAnalyticsManager = 21,
    kKorvoConnectSettings = 22,
    kGlobalManagerCount = 23,
    kSceneSettings = 23,
    kRenderSettings = 24,
    kLightmapSettings = 25,
    kNavMeshSettings = 26,
    kManagerCount = 27,
};

struct ManagerContext
{
    Object* m_Managers[kManagerCount];
    int m_ManagerClassIDs[kManagerCount];

    // Fills the class-ID column from the slot names (-1 for a class this system does not register).
    void InitializeClasses();
    static const char* GetSlotClassName(int slot);
};

ManagerContext& GetManagerContext();
void ManagerContextInitializeClasses();
// The slot index is trusted (0-26).
Object* GetManagerFromContext(int slot);
extern ManagerContext gContext;
inline Object* GetManagerPtrFromContext(int slot) { return gContext.m_Managers[slot]; }
Object* GetGameManagerIfExists(int slot);
void SetManagerPtrInContext(int slot, Object* manager);
bool IsManagerContextAvailable(int slot);

// Error texts, empty on success.
std::string PlayerLoadSettingsAndInput(const std::string& path);
std::string PlayerLoadGlobalManagers(const char* managersPath, const char* assetsPath, unsigned slotMask);

class IGameManagers;
// The object model's implementation of the player's manager services; the runtime start installs it.
IGameManagers& GetObjectModelGameManagers();

// The instance IDs a preload-data asset (class 150) lists; installed by the asset-loading module.
typedef void (*PreloadDataInstanceIDsFunction)(Object& preloadData, dynamic_array<int>& out);
void SetPreloadDataInstanceIDsFunction(PreloadDataInstanceIDsFunction function);

// The player always plays; edit mode exists only for the code paths that refuse it (and their tests).
bool IsWorldPlaying();
void SetIsWorldPlaying(bool playing);

// Sends a message, by name, to every game object (in ascending instance-ID order), with a boolean argument or
// none; an unknown name sends nothing.
void SendMessageToEveryGameObject(const char* messageName, bool hasArgument, bool argument);

void RegisterClass_GameManager();
void RegisterClass_GlobalGameManager();
void RegisterClass_LevelGameManager();
