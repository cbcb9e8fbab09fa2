#include "tests/Shared/game/kit/ui/GameParticles.h"

#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

namespace GameUITests
{
namespace
{
// The native particle classes beside the UI world's; the one extra-class hook of the program.
const bool s_ParticleClasses = (UILibraryTests::UIExtraClasses() =
                                    [] {
                                        RegisterClass_Renderer();
                                        RegisterClass_QualitySettings();
                                        RegisterClass_ParticleSystem();
                                        RegisterClass_ParticleSystemRenderer();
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
