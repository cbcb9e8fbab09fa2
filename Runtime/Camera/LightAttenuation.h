#pragma once
// The lights' attenuation over the normalised squared distance d (0 at the light, 1 at its range):
// 1 / (1 + 25 d), faded linearly to 0 between d = 0.64 and 1, and 0 beyond.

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
