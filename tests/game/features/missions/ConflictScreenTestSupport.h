#pragma once
// What the conflict screens' tests share on the UI harness: the renderer and particle classes the
// UI world does not register by itself.
#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"

namespace GameTests
{
inline const bool s_ConflictScreenClasses = (UILibraryTests::UIExtraClasses() =
                                                 [] {
                                                     RegisterClass_Renderer();
                                                     RegisterClass_MeshFilter();
                                                     RegisterClass_MeshRenderer();
                                                     RegisterClass_SpriteRenderer();
                                                     RegisterClass_ParticleSystem();
                                                     RegisterClass_ParticleSystemRenderer();
                                                 },
                                             true);

inline bool ConflictErrorLogged(const std::string& text)
{
    return UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, text);
}
}
