#pragma once
// The transform type: a bit set describing an object matrix. kTransformOddNegativeScale marks a
// mirroring transform, for which the graphics device flips its backface mode.

typedef int TransformType;
enum
{
    kTransformNoScale = 0,
    kTransformUniformScale = 1,
    kTransformNonUniformScale = 2,
    kTransformOddNegativeScale = 4,
};
