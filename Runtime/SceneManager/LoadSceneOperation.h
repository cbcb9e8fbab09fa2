#pragma once
// LoadSceneOperation: the loading-queue operation that loads one scene. The loading thread reads
// the preload list of the shared-assets file (its object with file ID 1), the shared assets and
// the scene file; the main thread replaces (single, first scene) or extends (additive) the running
// game scene, awakes the scene objects together and makes the record loaded. Textures, meshes,
// animation clips and objects with pending uploads integrate time-sliced before that.
//
// SceneLoadServices are the calls a load makes into subsystems that are stand-ins here (device
// state, renderers, quality level, keyboard, video textures, physics); tests install a recorder.

#include "Runtime/PreloadManager/LoadOperation.h"
#include "Runtime/Serialize/SerializedFile/AwakeFromLoadQueue.h"

#include <string>

class KorvoScene;

class SceneLoadServices
{
public:
    virtual ~SceneLoadServices() {}

    virtual void HideOnScreenKeyboard() {}
    // Forwards to the audio module when one is installed.
    virtual void PauseVideoTextures();
    virtual void ResetInput();
    // Releases the render buffers unused for that many frames.
    virtual void RenderBufferGarbageCollect(int framesUnused);
    virtual void InvalidateGraphicsState();
    virtual void ClearRepeatedLogMessages();
    virtual void CollectScriptHeap();
    virtual void UpdateAllRenderers();
    virtual void DelayedCallUpdate(int mask);
    // Applies the quality level again (index -1: the current one).
    virtual void ApplyQualityLevel(int index, bool applyExpensiveChanges) {}
    // Awakes the physics manager (manager slot 9) again when one exists.
    virtual void AwakePhysicsManager();
};

// Null restores the default services.
void SetSceneLoadServices(SceneLoadServices* services);
SceneLoadServices& GetSceneLoadServices();

class LoadSceneOperation : public LoadOperation
{
public:
    // Mode: 0 single, 1 additive, 2 first scene.
    LoadSceneOperation(KorvoScene& scene, const std::string& filePath, int mode, bool mustCompleteNextFrame);
    // Removes the record when its scene is still loading.
    ~LoadSceneOperation() override;

    bool GetAllowSceneActivation() override { return m_AllowSceneActivation.load(std::memory_order_relaxed); }
    void SetAllowSceneActivation(bool allow) override { m_AllowSceneActivation.store(allow, std::memory_order_relaxed); }
    void Perform() override;
    bool IntegrateTimeSliced(int budgetMs) override;
    void IntegrateMainThread() override;
    bool MustCompleteNextFrame() override { return m_MustCompleteNextFrame; }

    int GetMode() const { return m_Mode; }
    const std::string& GetFilePath() const { return m_FilePath; }

private:
    void PlayerLoadSceneFromThread();
    void CompletePreloadManagerLoadScene();
    void CompleteAwakeSequence();
    void PostLoadSceneAdditive();
    void UnloadStreams();

    KorvoScene* m_Scene;
    int m_SceneHandle;
    std::string m_FilePath;
    std::string m_AssetPath; // copied on the main thread: the loading thread never reads the record
    AwakeFromLoadQueue m_SceneAwakeQueue;
    int m_Mode;
    std::atomic<bool> m_AllowSceneActivation{true};
    bool m_IntegratedOnce = false;
    bool m_MustCompleteNextFrame;
};

// The scene's game objects that are neither assets nor marked don't-save (hide flag 4) are
// destroyed, then every loaded scene record but the loading ones is dropped. Prints
// "UnloadTime: %f ms".
void UnloadGameScene();
// The steps that follow a single-mode or first-scene load.
void CleanupAfterLoad();

// Makes the scene manager queue LoadSceneOperations.
void InstallLoadSceneOperation();
