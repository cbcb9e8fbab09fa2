#pragma once
// A movie played into an engine texture with its sound fed to a clip, over the video player's
// texture path. Each Update (once a frame) takes the frame the player's time has reached and binds
// its native texture to the target texture's device texture, as camera frames are bound; the sound
// decoded on the way is appended to the clip's audio queue, which the clip's movie sound reads
// (16-bit mono at 22,050 Hz). A play that fails leaves the target as it was; at the end of the
// movie the target shows its own pixels again. The texture and the clip are held by instance ID,
// so either may be destroyed while the movie plays. Main thread only.

#include "Classes/VideoPlayer.h"

#include <cstdint>
#include <string>

class AudioClip;
class Texture;

class MoviePlayback : public VideoPlayerDelegate
{
public:
    MoviePlayback();
    ~MoviePlayback() override;
    MoviePlayback(const MoviePlayback&) = delete;
    MoviePlayback& operator=(const MoviePlayback&) = delete;

    // The clip becomes this movie's clip (AudioClip::InitStream); null feeds no clip.
    void SetAudioClip(AudioClip* clip);
    void SetTargetTexture(Texture* texture);

    // The player's load; ready some turns of the main queue later (IsReady).
    bool LoadMovie(const std::string& url);
    bool IsReady() const { return m_Player->readyToPlay(); }
    // The player's playToTexture: false (with the player's error) for a movie that does not decode.
    bool PlayToTexture();
    void Update();
    void Stop();

    // The native texture bound to the target; 0 when none is.
    intptr_t GetBoundTexture() const { return m_Bound; }
    int GetFramesShown() const { return m_FramesShown; }
    VideoPlayer* GetPlayer() const { return m_Player; }
    // The last error the player reported, empty when none.
    const std::string& GetLastError() const { return m_LastError; }

    void onPlayerReady() override {}
    void onPlayerDidFinishPlayingVideo() override {}
    void onPlayerError(const VideoPlayerError* error) override;

private:
    void Unbind();

    VideoPlayer* m_Player;
    int m_TextureInstanceID = 0;
    int m_ClipInstanceID = 0;
    int32_t m_BoundTextureID = 0; // the device texture the native one is bound to
    intptr_t m_Bound = 0;
    int m_FramesShown = 0;
    std::string m_LastError;
};
