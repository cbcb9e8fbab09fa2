#include "Classes/MoviePlayback.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture.h"

MoviePlayback::MoviePlayback() : m_Player(new VideoPlayer())
{
    m_Player->delegate = this;
    m_Player->setAudioSink([this](const int16_t* samples, size_t count) {
        // Looked up for each block: the clip may have gone.
        AudioClip* clip = m_ClipInstanceID ? dynamic_cast<AudioClip*>(Object::IDToPointer(m_ClipInstanceID)) : nullptr;
        if (!clip)
        {
            m_ClipInstanceID = 0;
            return;
        }
        clip->QueueAudioData(samples, uint32_t(count * sizeof(int16_t)));
    });
}

MoviePlayback::~MoviePlayback()
{
    Unbind();
    m_Player->setAudioSink(nullptr);
    m_Player->delegate = nullptr;
    m_Player->Release();
}

void MoviePlayback::SetAudioClip(AudioClip* clip)
{
    m_ClipInstanceID = clip ? clip->GetInstanceID() : 0;
    if (clip)
        clip->InitStream(nullptr, this, false, false, 0);
}

void MoviePlayback::SetTargetTexture(Texture* texture)
{
    Unbind();
    m_TextureInstanceID = texture ? texture->GetInstanceID() : 0;
}

bool MoviePlayback::LoadMovie(const std::string& url)
{
    m_LastError.clear();
    return m_Player->loadVideo(url);
}

bool MoviePlayback::PlayToTexture()
{
    m_LastError.clear();
    return m_Player->playToTexture();
}

void MoviePlayback::onPlayerError(const VideoPlayerError* error)
{
    if (m_LastError.empty())
        m_LastError = error ? error->description : "The movie could not be played";
}

void MoviePlayback::Update()
{
    const intptr_t frame = m_Player->curFrameTexture();
    if (frame == m_Bound)
        return;
    if (frame == 0)
    {
        // The player freed the texture it had made: the target must not keep it.
        Unbind();
        return;
    }
    Texture* texture = m_TextureInstanceID ? dynamic_cast<Texture*>(Object::IDToPointer(m_TextureInstanceID)) : nullptr;
    if (!texture)
    {
        m_TextureInstanceID = 0;
        return;
    }
    if (!IsGfxDevice())
        return;
    // The texture's own device texture goes while the movie shows in its place (as video
    // textures are stopped), and comes back from its pixels at the end.
    if (m_Bound == 0)
        texture->UnloadFromGfxDevice(false);
    m_BoundTextureID = texture->GetTextureID();
    GetGfxDevice().RegisterNativeTexture(texture->GetTextureID(), frame, kTexDim2D);
    m_Bound = frame;
    ++m_FramesShown;
}

void MoviePlayback::Stop()
{
    Unbind();
    m_Player->unloadPlayer();
}

void MoviePlayback::Unbind()
{
    if (m_Bound == 0)
        return;
    m_Bound = 0;
    // Only while the texture still exists: its device texture goes with it.
    Texture* texture = m_TextureInstanceID ? dynamic_cast<Texture*>(Object::IDToPointer(m_TextureInstanceID)) : nullptr;
    if (texture && IsGfxDevice() && texture->GetTextureID() == m_BoundTextureID)
    {
        GetGfxDevice().UnregisterNativeTexture(texture->GetTextureID());
        texture->UploadToGfxDevice();
    }
}
