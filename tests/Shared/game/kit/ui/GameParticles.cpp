#include "tests/Shared/game/kit/ui/GameParticles.h"

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/TextRendering/TextMesh.h"

namespace GameUITests
{
namespace
{
// The native particle classes beside the UI world's, with the mesh renderer, the text mesh (text
// in the UI camera's space) and the legacy animation; the one extra-class hook of the program.
const bool s_ParticleClasses = (UILibraryTests::UIExtraClasses() =
                                    [] {
                                        RegisterClass_Renderer();
                                        RegisterClass_Light();
                                        RegisterClass_MeshRenderer();
                                        TextRenderingPrivate::RegisterClass_TextMesh();
                                        RegisterClass_QualitySettings();
                                        RegisterClass_ParticleSystem();
                                        RegisterClass_ParticleSystemRenderer();
                                        RegisterClass_Motion();
                                        RegisterClass_AnimationClip();
                                        RegisterClass_Animation();
                                    },
                                true);
} // namespace

GameParticles::GameParticles()
{
    (void)s_ParticleClasses;
    InitializeParticleSystemModule();
    SetIsWorldPlaying(true);
}

GameParticles::~GameParticles()
{
    ParticleSystem::SyncJobs(true);
    CleanupParticleSystemModule();
}
} // namespace GameUITests
