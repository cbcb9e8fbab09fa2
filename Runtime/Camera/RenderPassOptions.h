#pragma once
// The render options a pass may require and the current quality level grants: bit 0 is the quality
// level's soft-vegetation switch.

namespace Korvo
{
class Material;
}

enum RenderOptionBits
{
    kRenderOptionSoftVegetation = 1 << 0,
};

// The options the current quality level grants.
int GetCurrentRenderOptions();
// Whether the pass of that index in the active subshader of the material's shader may render: every
// option it requires is granted. A pass the shader does not have renders nothing but is not refused
// here.
bool CheckShouldRenderPass(int passIndex, Korvo::Material& material);
