#pragma once
// The canvas and picture classes (canvas, canvas group, canvas renderer, mesh, shader, material,
// textures, sprites) added to the classes the script component world registers, after those added
// before; call before the world starts. A second call adds nothing.

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/SpriteFrame.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"

#include "tests/Runtime/Zamo/ScriptComponentTestSupport.h"

namespace GameTests
{
inline void AddCanvasClasses()
{
    static void (*s_Earlier)() = nullptr;
    if (s_Earlier)
        return;
    s_Earlier = ScriptComponentTests::ScriptComponentExtraClasses();
    ScriptComponentTests::ScriptComponentExtraClasses() = [] {
        s_Earlier();
        UI::RegisterClass_Canvas();
        UI::RegisterClass_CanvasGroup();
        UI::RegisterClass_CanvasRenderer();
        RegisterClass_Mesh();
        RegisterClass_Shader();
        Korvo::RegisterClass_Material();
        RegisterClass_Texture();
        RegisterClass_Texture2D();
        RegisterClass_Sprite();
    };
}
} // namespace GameTests
