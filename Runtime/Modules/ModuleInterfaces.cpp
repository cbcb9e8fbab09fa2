#include "Runtime/Modules/ModuleInterfaces.h"

#include "Runtime/Geometry/Intersection.h"

#include <cmath>

namespace
{
IAnimation* s_Animation = nullptr;
IAnimationStateNetworkProvider* s_AnimationNetworkProvider = nullptr;
IEnlighten* s_Enlighten = nullptr;
IIMGUI* s_IMGUI = nullptr;
IParticleSystem* s_ParticleSystem = nullptr;
IPhysics* s_Physics = nullptr;
IPhysics2D* s_Physics2D = nullptr;
IRaycast* s_Raycast = nullptr;
TextRendering::ITextRendering* s_TextRendering = nullptr;
PlayerPause s_LastVRPauseState = kPlayerRunning;
}

IAnimation* GetIAnimation() { return s_Animation; }
void SetIAnimation(IAnimation* module) { s_Animation = module; }
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider() { return s_AnimationNetworkProvider; }
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider) { s_AnimationNetworkProvider = provider; }
IEnlighten* GetIEnlighten() { return s_Enlighten; }
void SetIEnlighten(IEnlighten* module) { s_Enlighten = module; }
IIMGUI* GetIIMGUI() { return s_IMGUI; }
void SetIIMGUI(IIMGUI* module) { s_IMGUI = module; }
IParticleSystem* GetIParticleSystem() { return s_ParticleSystem; }
void SetIParticleSystem(IParticleSystem* module) { s_ParticleSystem = module; }
IPhysics* GetIPhysics() { return s_Physics; }
void SetIPhysics(IPhysics* module) { s_Physics = module; }
IPhysics2D* GetIPhysics2D() { return s_Physics2D; }
void SetIPhysics2D(IPhysics2D* module) { s_Physics2D = module; }
IRaycast* GetRaycastInterface() { return s_Raycast; }
void SetRaycastInterface(IRaycast* raycast) { s_Raycast = raycast; }
TextRendering::ITextRendering* TextRendering::GetITextRendering() { return s_TextRendering; }
void TextRendering::SetITextRendering(ITextRendering* module) { s_TextRendering = module; }

IApplication* GetIApplication() { return nullptr; }
IClusterRenderer* GetIClusterRenderer() { return nullptr; }
ITerrainManager* GetITerrainManager() { return nullptr; }
IUmbra* GetIUmbra() { return nullptr; }
IVRDevice* GetIVRDevice() { return nullptr; }

MinMaxAABB IRaycast::ComputeBatchAABB(const BatchedRaycast* rays, int count)
{
    MinMaxAABB box;
    for (int i = 0; i < count; ++i)
    {
        box.Encapsulate(rays[i].from);
        box.Encapsulate(rays[i].to);
    }
    return box;
}

bool IRaycast::IntersectAny(const BatchedRaycast& ray, const AABB* boxes, int count)
{
    const Vector3f center = (ray.from + ray.to) * 0.5f;
    const Vector3f extent(std::fabs(ray.to.x - ray.from.x) * 0.5f, std::fabs(ray.to.y - ray.from.y) * 0.5f,
                          std::fabs(ray.to.z - ray.from.z) * 0.5f);
    const AABB segment(center, extent);
    for (int i = 0; i < count; ++i)
        if (IntersectAABBAABBInclusive(segment, boxes[i]))
            return true;
    return false;
}

PlayerPause GetVRPlayerPauseState(PlayerPause pause) { return GetVRPlayerPauseState(pause, GetIVRDevice()); }

PlayerPause GetVRPlayerPauseState(PlayerPause pause, const IVRDevice* device)
{
    if (device == nullptr || !device->HandlesFocus())
        return pause;
    if (pause != kPlayerRunning)
        s_LastVRPauseState = pause;
    if (device->HasLostFocus())
        return kPlayerRunning;
    return s_LastVRPauseState;
}
