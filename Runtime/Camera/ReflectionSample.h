#pragma once
// ReflectionSample: the one or two reflection probes a renderer samples and how they blend; a
// fixed-size value compared byte for byte. A new sample is all zero.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstdint>

struct ReflectionProbeSampleEntry
{
    Vector3f boxCenter = Vector3f(0, 0, 0);
    Vector3f boxExtent = Vector3f(0, 0, 0);
    TextureID textureID = 0;
    Vector4f hdrDecode = Vector4f(0, 0, 0, 0);
    Vector4f probePosition = Vector4f(0, 0, 0, 0); // w: box projection 1 or 0
};

struct ReflectionSample
{
    ReflectionProbeSampleEntry probes[2];
    float blend = 0.0f; // the weight of probe 0 against probe 1
};
