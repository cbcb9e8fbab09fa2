#include "tests/Runtime/Graphics/SpriteTestSupport.h"

#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace spritetest
{
void RegisterSpriteWorldClasses()
{
    RegisterShaderAssetClasses();
    RegisterClass_Transform();
    RegisterClass_Renderer();
    RegisterClass_Sprite();
    RegisterClass_SpriteRenderer();
}
} // namespace spritetest
