#pragma once
// A member of the clothing scene: a cloth whose simulated particles are read back into its skinned
// buffers after each clothing step (also after a frame that did not step).

class ClothingSceneCloth
{
public:
    virtual ~ClothingSceneCloth() = default;
    virtual void ReadBackSkinnedBuffers() = 0;
};
