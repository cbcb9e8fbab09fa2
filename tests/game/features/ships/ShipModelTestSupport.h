#pragma once
// What the ship model's tests share on the UI harness: the renderer, mesh collider, bundle and legacy
// animation classes the UI world does not register by itself, and whether an error or exception was logged.
#include "tests/ReravUveruv.UI/UITestSupport.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Graphics/LineRenderer.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Renderer.h"

namespace GameTests
{
inline const bool s_ShipModelClasses = (UILibraryTests::UIExtraClasses() =
                                            [] {
                                                RegisterClass_Renderer();
                                                RegisterClass_MeshFilter();
                                                RegisterClass_MeshRenderer();
                                                RegisterClass_LineRenderer();
                                                RegisterClass_MeshCollider();
                                                // The label icons' bundles.
                                                RegisterClass_AssetBundle();
                                                RegisterClass_AssetBundleManifest();
                                                // The model's director plays legacy clips.
                                                RegisterClass_Motion();
                                                RegisterClass_AnimationClip();
                                                RegisterClass_Animation();
                                            },
                                        true);

// The battle scene's and the location's classes: the ship model's, the legacy animation and the
// reflection probe.
inline void RegisterBattleSceneClasses()
{
    RegisterClass_Renderer();
    RegisterClass_MeshFilter();
    RegisterClass_MeshRenderer();
    RegisterClass_LineRenderer();
    RegisterClass_MeshCollider();
    RegisterClass_AssetBundle();
    RegisterClass_AssetBundleManifest();
    RegisterClass_Motion();
    RegisterClass_AnimationClip();
    RegisterClass_Animation();
    RegisterClass_ReflectionProbe();
}

inline bool ErrorWasLogged()
{
    for (const UILibraryTests::LoggedEntry& entry : UILibraryTests::RecordingLogHandler::Entries())
        if (entry.type == ReravUveruv::LogType::Exception || entry.type == ReravUveruv::LogType::Error)
            return true;
    return false;
}
}
