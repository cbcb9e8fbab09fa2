#pragma once
// The canvas and picture classes (canvas, canvas group, canvas renderer, mesh, shader, material,
// textures, sprites) added to the classes the script component world registers, after those added
// before, and then the program's own (more); call before the world starts. A second call adds
// nothing.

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
inline void AddCanvasClasses(void (*more)() = nullptr)
{
    static void (*s_Earlier)() = nullptr;
    static void (*s_More)() = nullptr;
    if (s_Earlier)
        return;
    s_Earlier = ScriptComponentTests::ScriptComponentExtraClasses();
    s_More = more;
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
        if (s_More)
            s_More();
    };
}
} // namespace GameTests
