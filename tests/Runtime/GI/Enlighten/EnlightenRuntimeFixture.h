#pragma once
// The GI runtime manager's test fixture: a renderer world on the recording device with lightmap
// and render settings in their slots, realtime GI on, the manager installed over a temporary GI
// folder, and scene mappings of one system (and atlas) per hash.

#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GI/Enlighten/EnlightenUpdateWorkers.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/GI/GIHelpers.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Graphics/TextureFormat/TextureFormat.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Modules/PlayerLoopCallbacks.h"
#include "Runtime/SceneManager/SceneManager.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include "PlatformDependent/iPhonePlayer/KorvoDirectories.h"
#include "tests/Runtime/GI/GIDataFixtures.h"
#include "tests/Runtime/GI/GISceneMapping.h"
#include "tests/Runtime/Graphics/RendererTestSupport.h"
#include "tests/Shared/ConsoleCapture.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace girtest
{
inline void RegisterGIRuntimeTestClasses()
{
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_LightProbes();
    RegisterClass_LightmapSettings();
    RegisterClass_RenderSettings();
    RegisterClass_ScriptMapper();
    RegisterClass_TimeManager();
    RegisterClass_DelayedCallManager();
}

struct GIWorldStarter
{
    GIWorldStarter() { renderertest::StartWorld(&RegisterGIRuntimeTestClasses); }
};
} // namespace girtest

class EnlightenRuntimeManagerTest : private girtest::GIWorldStarter, public RendererWorldFixture
{
protected:
    EnlightenRuntimeManagerTest()
    {
        m_Root = korvotest::MakeTempDir("gi-runtime");
        SetKorvoDirectoryRoots((m_Root + "/app").c_str(), (m_Root + "/home").c_str());
        FileSystem::Start();
        builtintex::GenerateBuiltinTextures();
        settings = ProduceObject<LightmapSettings>();
        SetManagerPtrInContext(kLightmapSettings, settings);
        settings->GetGISettings().m_EnableRealtimeLightmaps = true;
        settings->SetRuntimeCPUUsage(25);
        render = ProduceObject<RenderSettings>();
        SetManagerPtrInContext(kRenderSettings, render);
        render->m_AmbientMode = RenderSettings::kAmbientFlat;
        folder = m_Root + "/GI/Scene";
        EnlightenRuntimeManager::InitializeClass();
        manager = EnlightenRuntimeManager::Get();
        manager->SetProcessorCountForTests(4);
    }
    ~EnlightenRuntimeManagerTest() override
    {
        EnlightenRuntimeManager::CleanupClass();
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        SetManagerPtrInContext(kRenderSettings, nullptr);
        DestroySingleObject(settings);
        DestroySingleObject(render);
        builtintex::CleanupBuiltinTextures();
        FileSystem::Shutdown();
    }

    // One system per hash in a 16 x 16 atlas of its own (GISceneMapping.h).
    void MapSystems(const std::vector<Hash128>& systems, const std::vector<Hash128>& probeSets = {})
    {
        gitest::MapOneSystemPerAtlas(settings->GetEnlightenSceneMapping(), systems, 16, probeSets);
    }

    // Light probes of `total` positions whose probe set takes `size` of them from `offset`, in the
    // lightmap settings; the caller destroys them.
    LightProbes* HoldProbes(const Hash128& probeSet, int total, int offset, int size)
    {
        LightProbes* probes = ProduceObject<LightProbes>();
        probes->GetData().m_Positions.resize_initialized(size_t(total), Vector3f(0, 0, 0));
        ProbeSetIndex index;
        index.m_Hash = probeSet;
        index.m_Offset = offset;
        index.m_Size = size;
        probes->GetData().m_ProbeSets.push_back(index);
        settings->SetLightProbes(probes);
        return probes;
    }

    size_t KitCommands(Enlighten::CommandKind kind) const
    {
        size_t n = 0;
        for (const Enlighten::RecordedCommand& c : manager->GetUpdateManager()->GetCommands())
            n += c.m_Kind == kind;
        return n;
    }

    std::string m_Root;
    std::string folder;
    LightmapSettings* settings = nullptr;
    RenderSettings* render = nullptr;
    EnlightenRuntimeManager* manager = nullptr;
};
