#pragma once
// The audio module's interface pointer, as far as the player uses it. Null until the audio module
// registers; callers skip a null interface.

class IAudio
{
public:
    virtual ~IAudio() {}
    virtual void SetApplicationPause(bool paused) = 0;
    virtual void StopVideoTextures() = 0;
    // The frame's audio steps: each fixed step, after late update, and before the director's image.
    virtual void SetListenerPause(bool) {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void UpdateVideoTextures() {}
};

IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
