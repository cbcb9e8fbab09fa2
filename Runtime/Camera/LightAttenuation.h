#pragma once
// The lights' attenuation law, quadratic with the scale 25 / range², and the importance bias of the
// render modes. Pure functions; culling jobs call them on worker threads.

// The vertex-lit attenuation scale: quadratic attenuation = kVertexLightAttenuationScale / range².
const float kVertexLightAttenuationScale = 25.0f;
// The importance factor of a directional light that casts shadows.
const float kShadowedLightWeight = 16.0f;

// The normalised squared distance d (0 at the light, 1 at its range): 1 / (1 + 25 d), faded
// linearly to 0 between d = 0.64 and 1, and 0 beyond.
inline float LightAttenuateNormalized(float d)
{
    const float fadeStart = 0.64f;
    if (d > 1.0f)
        return 0.0f;
    const float attenuation = 1.0f / (1.0f + 25.0f * d);
    if (d < fadeStart)
        return attenuation;
    return attenuation * (1.0f - (d - fadeStart) / (1.0f - fadeStart));
}

// 1 / (1 + 25 d² / range²) without the fade.
inline float LightAttenuateApprox(float distanceSquared, float range)
{
    return 1.0f / (1.0f + distanceSquared * kVertexLightAttenuationScale / (range * range));
}

// Per render mode: automatic 0, important 1000, not important -1000 (0 for other values).
inline float GetRenderModeSortBias(int renderMode)
{
    static const float kRenderModeSortBias[3] = {0.0f, 1000.0f, -1000.0f};
    return renderMode >= 0 && renderMode < 3 ? kRenderModeSortBias[renderMode] : 0.0f;
}
