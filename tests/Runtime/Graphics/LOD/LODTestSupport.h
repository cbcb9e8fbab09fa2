#pragma once
// The LOD test fixture: the renderer world with LOD groups, the global LOD manager made anew for
// each test, a virtual clock for the manager's camera times and the log lines with the instance ID
// each was attached to. Each test leaves no manager, no objects and an empty renderer scene.

#include "tests/Runtime/Graphics/LOD/LODWorld.h"
#include "tests/Runtime/Graphics/RendererTestSupport.h"

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Interfaces/IClock.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace lodtest
{
inline uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A perspective camera at `position` with a 90 degree field of view: relative distance = 2 x distance.
inline CullingParameters Perspective(const Vector3f& position, float fieldOfView = 90.0f)
{
    CullingParameters p;
    p.isOrthographic = false;
    p.lodPosition = position;
    p.lodFieldOfView = fieldOfView;
    return p;
}

inline CullingParameters Orthographic(const Vector3f& position, float size)
{
    CullingParameters p;
    p.isOrthographic = true;
    p.lodPosition = position;
    p.orthoSize = size;
    return p;
}

struct LoggedLine
{
    std::string message;
    int instanceID;
};

inline std::vector<LoggedLine>& LoggedLines()
{
    static std::vector<LoggedLine> s_Lines;
    return s_Lines;
}

inline void RecordLoggedLine(const std::string& message, std::string&, std::string&, int, std::string&, int*, int,
                             int instanceID)
{
    LoggedLines().push_back({message, instanceID});
}

// Starts the LOD world before the renderer fixture starts the renderer world.
struct WorldStarted
{
    WorldStarted() { StartWorld(); }
};
} // namespace lodtest

class LODWorldFixture : private lodtest::WorldStarted, public RendererWorldFixture
{
protected:
    LODWorldFixture()
    {
        SetClock(&clock);
        InitializeLODGroupManager();
        lodtest::LoggedLines().clear();
        RegisterLogPreprocessor(&lodtest::RecordLoggedLine);
    }
    ~LODWorldFixture() override
    {
        for (Korvo::GameObject* go : objects)
            DestroyObjectHighLevel(go, true);
        objects.clear();
        for (Object* o : loose)
            DestroySingleObject(o);
        RegisterLogPreprocessor(nullptr);
        CleanupLODGroupManager();
        SetClock(nullptr);
    }

    static LODGroupManager& Manager() { return GetLODGroupManager(); }
    static RendererScene& Scene() { return Korvo::GetRendererScene(); }

    // A renderer on its own active game object, in the renderer scene.
    MeshRenderer* MakeRenderer(const char* name = "R")
    {
        MeshRenderer* renderer = Add<MeshRenderer>(*MakeObject(name));
        Renderer::UpdateAllRenderersInternal(true);
        EXPECT_TRUE(renderer->IsInScene());
        return renderer;
    }
    // A group on a new active game object with these LODs, registered with them.
    LODGroup* MakeGroup(const std::vector<LODGroup::LOD>& lods, const char* name = "G", float size = 1.0f,
                        int fadeMode = 0, bool animate = false, bool enabled = true)
    {
        Korvo::GameObject* go = MakeObject(name);
        LODGroup* group = Add<LODGroup>(*go);
        group->SetLODs(lods);
        group->SetSize(size);
        group->SetFadeMode(fadeMode);
        group->SetAnimateCrossFading(animate);
        group->SetEnabled(enabled);
        group->AwakeFromLoad(kDefaultAwakeFromLoad);
        return group;
    }
    static const SceneNode& NodeOf(const Renderer& renderer) { return Scene().GetNode(renderer.GetSceneHandle()); }
    // Log lines containing `text`.
    static std::vector<lodtest::LoggedLine> Logged(const std::string& text)
    {
        std::vector<lodtest::LoggedLine> out;
        for (const lodtest::LoggedLine& line : lodtest::LoggedLines())
            if (line.message.find(text) != std::string::npos)
                out.push_back(line);
        return out;
    }

    VirtualClock clock;
    std::vector<Object*> loose; // objects without a game object, destroyed after the game objects
};
