#pragma once
// Game objects with transforms, audio sources and listeners over an audio manager on the silent
// output (manual mixing), and clips of constant samples over sample banks on disk.

#include "tests/Runtime/Audio/sound/SoundTestFixture.h"

#include "Runtime/GameCode/GameObjectUtility.h"

#include <string>
#include <vector>

class AudioSceneTest : public SoundTest
{
protected:
    void TearDown() override
    {
        for (int id : m_Objects)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectHighLevel(object);
        for (AudioClip* clip : m_Clips)
            DestroySingleObject(clip);
    }
    Korvo::GameObject* MakeObject(const Vector3f& position, bool active = true)
    {
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        Transform* transform = ProduceObject<Transform>();
        go->AddComponentInternal(transform);
        transform->SetPosition(position);
        if (active)
            go->Activate();
        m_Objects.push_back(go->GetInstanceID());
        return go;
    }
    AudioSource* AddSource(Korvo::GameObject& go, AudioClip* clip = nullptr)
    {
        AudioSource* source = ProduceObject<AudioSource>();
        source->Reset();
        source->SetPlayOnAwake(false);
        source->SetAudioClip(clip);
        go.AddComponentInternal(source);
        source->AwakeFromLoad(kDefaultAwakeFromLoad);
        return source;
    }
    AudioSource* MakeSource(const Vector3f& position = Vector3f(0, 0, 0), AudioClip* clip = nullptr)
    {
        return AddSource(*MakeObject(position), clip);
    }
    AudioListener* MakeListener(const Vector3f& position)
    {
        Korvo::GameObject* go = MakeObject(position);
        AudioListener* listener = ProduceObject<AudioListener>();
        go->AddComponentInternal(listener);
        listener->AwakeFromLoad(kDefaultAwakeFromLoad);
        return listener;
    }
    // A decompressed mono clip of constant samples, opened now (or in the background, held).
    AudioClip* MakeClip(float value = 0.25f, int frames = 48000, bool background = false, int compression = 0)
    {
        static int s_Count = 0;
        AudioClip* clip = ProduceObject<AudioClip>();
        m_Clips.push_back(clip);
        clip->m_Resource = WriteSoundFile("source-clip-" + std::to_string(++s_Count) + ".bank",
                                          FMODKit::WriteSampleBank({MakeSamples(std::vector<float>(size_t(frames), value))}));
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        clip->m_Length = float(frames) / 48000.0f;
        clip->m_LoadInBackground = background;
        clip->m_CompressionFormat = compression;
        clip->AwakeFromLoad(kDefaultAwakeFromLoad);
        return clip;
    }
    // One audio frame as the module runs it (the manager's update: schedules, sources, the kit's
    // update; then the sound manager's), then `frames` samples.
    std::vector<float> Frame(unsigned frames = 1024)
    {
        audio->Update();
        Sounds().Update();
        return RenderLeft(frames);
    }
    int KitChannelsPlaying()
    {
        int count = 0;
        Kit()->getChannelsPlaying(&count);
        return count;
    }
    static std::string GroupName(FMOD::ChannelGroup* group)
    {
        char name[64] = {};
        if (group != nullptr)
            group->getName(name, sizeof(name));
        return name;
    }
    static FMOD::ChannelGroup* Parent(FMOD::ChannelGroup* group)
    {
        FMOD::ChannelGroup* parent = nullptr;
        if (group != nullptr)
            group->getParentGroup(&parent);
        return parent;
    }

    std::vector<int> m_Objects;
    std::vector<AudioClip*> m_Clips;
};

// The same with a time manager, whose frame delta the velocities are measured over.
class AudioSceneWithTimeTest : public AudioSceneTest
{
protected:
    void SetUp() override
    {
        AudioSceneTest::SetUp();
        time = ProduceObject<TimeManager>();
        time->Reset();
        time->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kTimeManager, time);
    }
    void TearDown() override
    {
        AudioSceneTest::TearDown();
        SetManagerPtrInContext(kTimeManager, nullptr);
        DestroySingleObject(time);
    }
    TimeManager* time = nullptr;
};
