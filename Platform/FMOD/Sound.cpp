// Opening sounds: a bank, a WAV, raw PCM or a user sound, from a file (the system's or the
// sound's file callbacks, else the local file system) or from memory, at once or in steps.

#include "Platform/FMOD/KitInternal.h"

#include <cstdio>
#include <cstring>

namespace FMODKit
{
namespace
{
constexpr uint64_t kMaxSoundBytes = uint64_t(1) << 30;

FMOD_RESULT StdOpen(const char* name, int, unsigned* size, void** handle, void**)
{
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return FMOD_ERR_FILE_NOTFOUND;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    *size = length < 0 ? 0 : unsigned(length);
    *handle = file;
    return FMOD_OK;
}
FMOD_RESULT StdClose(void* handle, void*) { return std::fclose(static_cast<FILE*>(handle)) == 0 ? FMOD_OK : FMOD_ERR_FILE_BAD; }
FMOD_RESULT StdRead(void* handle, void* buffer, unsigned size, unsigned* read, void*)
{
    *read = unsigned(std::fread(buffer, 1, size, static_cast<FILE*>(handle)));
    return *read < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
}
FMOD_RESULT StdSeek(void* handle, unsigned position, void*)
{
    return std::fseek(static_cast<FILE*>(handle), long(position), SEEK_SET) == 0 ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

FMOD_SOUND_TYPE Detect(const uint8_t* data, size_t size)
{
    if (size >= 4 && memcmp(data, "KSB1", 4) == 0)
        return FMOD_SOUND_TYPE_BANK;
    if (size >= 12 && memcmp(data, "RIFF", 4) == 0 && memcmp(data + 8, "WAVE", 4) == 0)
        return FMOD_SOUND_TYPE_WAV;
    if ((size >= 3 && memcmp(data, "ID3", 3) == 0) || (size >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0))
        return FMOD_SOUND_TYPE_MPEG;
    if ((size >= 4 && memcmp(data, "IMPM", 4) == 0) || (size >= 17 && memcmp(data, "Extended Module: ", 17) == 0) ||
        (size >= 48 && memcmp(data + 44, "SCRM", 4) == 0) || (size >= 1084 && memcmp(data + 1080, "M.K.", 4) == 0))
        return FMOD_SOUND_TYPE_MOD;
    return FMOD_SOUND_TYPE_UNKNOWN;
}

void CloseFile(SoundImpl::Opening& opening)
{
    if (opening.opened && opening.close)
        opening.close(opening.handle, opening.fileUserData);
    opening.opened = false;
    opening.handle = nullptr;
}

void SetWholeLoop(SoundImpl* sound)
{
    const uint32_t frames = sound->Frames();
    sound->loopStart = 0;
    sound->loopEnd = frames > 0 ? frames - 1 : 0;
}

FMOD_RESULT Parse(SoundImpl* sound, const uint8_t* data, size_t size)
{
    SoundImpl::Opening& o = sound->opening;
    if (sound->mode & FMOD_OPENRAW)
    {
        const int bytes = BytesPerSample(o.rawFormat);
        if (bytes == 0 || o.rawChannels <= 0 || o.rawChannels > kMaxSoundChannels || o.rawRate <= 0)
            return FMOD_ERR_INVALID_PARAM;
        const uint32_t frames = uint32_t(size / (size_t(bytes) * o.rawChannels));
        sound->pcm.format = o.rawFormat;
        sound->pcm.channels = o.rawChannels;
        sound->pcm.rate = o.rawRate;
        sound->pcm.samples.resize(size_t(frames) * o.rawChannels);
        DecodePCM(data, size, o.rawFormat, o.rawChannels, frames, sound->pcm.samples.data());
        sound->type = FMOD_SOUND_TYPE_RAW;
        SetWholeLoop(sound);
        return FMOD_OK;
    }
    const FMOD_SOUND_TYPE type = Detect(data, size);
    if (o.suggested != FMOD_SOUND_TYPE_UNKNOWN && o.suggested != type)
        return FMOD_ERR_FORMAT;
    sound->type = type;
    if (type == FMOD_SOUND_TYPE_WAV)
    {
        const FMOD_RESULT result = ReadWAV(data, size, &sound->pcm);
        SetWholeLoop(sound);
        return result;
    }
    if (type != FMOD_SOUND_TYPE_BANK)
        return FMOD_ERR_FORMAT; // compressed and tracker formats are not decoded here
    std::vector<PCMData> entries;
    const FMOD_RESULT result = ReadSampleBank(data, size, &entries);
    if (result != FMOD_OK)
        return result;
    for (PCMData& entry : entries)
    {
        SoundImpl* sub = new SoundImpl();
        sub->system = sound->system;
        sub->parent = sound;
        sub->mode = sound->mode;
        sub->type = FMOD_SOUND_TYPE_BANK;
        sub->pcm = std::move(entry);
        SetWholeLoop(sub);
        MarkAlive(sub);
        sound->subSounds.push_back(sub);
    }
    return FMOD_OK;
}
}

FMOD_RESULT ContinueOpen(SoundImpl* sound)
{
    if (!sound->pending)
        return sound->openState == FMOD_OPENSTATE_ERROR ? FMOD_ERR_FILE_BAD : FMOD_OK;
    SoundImpl::Opening& o = sound->opening;
    FMOD_RESULT result = FMOD_OK;
    if (!(sound->mode & FMOD_OPENMEMORY))
    {
        if (!o.opened)
        {
            unsigned size = 0;
            result = o.open(o.userName ? o.userName : o.name.c_str(), 0, &size, &o.handle, &o.fileUserData);
            if (result == FMOD_ERR_NOTREADY)
                return result;
            if (result == FMOD_OK)
            {
                o.opened = true;
                if (o.offset > size)
                    result = FMOD_ERR_FILE_BAD;
                else
                {
                    o.wanted = size - o.offset;
                    if (o.length != 0 && o.length < o.wanted)
                        o.wanted = o.length;
                    if (o.wanted > kMaxSoundBytes)
                        result = FMOD_ERR_MEMORY;
                    else
                    {
                        o.bytes.resize(size_t(o.wanted));
                        if (o.offset != 0 && o.seek)
                            result = o.seek(o.handle, o.offset, o.fileUserData);
                    }
                }
            }
        }
        while (result == FMOD_OK && o.got < o.wanted)
        {
            unsigned read = 0;
            const unsigned ask = unsigned(o.wanted - o.got > 0x10000000u ? 0x10000000u : o.wanted - o.got);
            result = o.read(o.handle, o.bytes.data() + o.got, ask, &read, o.fileUserData);
            o.got += read > ask ? ask : read;
            if (result == FMOD_ERR_NOTREADY)
                return result; // the data comes later: the open stays pending
            if (result == FMOD_ERR_FILE_EOF || (result == FMOD_OK && read == 0))
                result = o.got < o.wanted ? FMOD_ERR_FILE_EOF : FMOD_OK;
        }
        CloseFile(o);
    }
    if (result == FMOD_OK)
        result = Parse(sound, o.bytes.data(), o.got);
    sound->pending = false;
    o.bytes.clear();
    o.bytes.shrink_to_fit();
    sound->openState = result == FMOD_OK ? FMOD_OPENSTATE_READY : FMOD_OPENSTATE_ERROR;
    return result;
}

FMOD_RESULT CreateSound(SystemImpl* system, const char* name, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* info,
                        SoundImpl** out)
{
    *out = nullptr;
    if (name == nullptr && !(mode & FMOD_OPENUSER))
        return FMOD_ERR_INVALID_PARAM;
    SoundImpl* sound = new SoundImpl();
    sound->system = system;
    sound->mode = mode;
    if (info != nullptr)
        sound->userData = info->userdata;
    if (mode & FMOD_OPENUSER)
    {
        const int bytes = info ? BytesPerSample(info->format) : 0;
        if (bytes == 0 || info->numchannels <= 0 || info->numchannels > kMaxSoundChannels ||
            info->defaultfrequency <= 0 || info->defaultfrequency > 384000)
        {
            delete sound;
            return FMOD_ERR_INVALID_PARAM;
        }
        sound->user = true;
        sound->type = FMOD_SOUND_TYPE_USER;
        sound->pcm.format = info->format;
        sound->pcm.channels = info->numchannels;
        sound->pcm.rate = info->defaultfrequency;
        sound->pcmRead = info->pcmreadcallback;
        sound->pcmSetPosition = info->pcmsetposcallback;
        sound->endless = info->length == 0xFFFFFFFFu;
        sound->userFrames = sound->endless ? ~uint64_t(0) : info->length / (unsigned(bytes) * info->numchannels);
        if (info->decodebuffersize > 0)
            sound->decodeFrames = info->decodebuffersize;
        if (!(mode & FMOD_CREATESTREAM))
        {
            // A user sample: read once, whole.
            if (sound->endless || sound->userFrames > kMaxSoundBytes)
            {
                delete sound;
                return FMOD_ERR_INVALID_PARAM;
            }
            std::vector<uint8_t> raw(size_t(sound->userFrames) * bytes * info->numchannels);
            sound->pcm.samples.assign(size_t(sound->userFrames) * info->numchannels, 0.0f);
            if (sound->pcmRead && !raw.empty())
            {
                MarkAlive(sound);
                sound->pcmRead(sound, raw.data(), unsigned(raw.size()));
                MarkDead(sound);
                DecodePCM(raw.data(), raw.size(), info->format, info->numchannels, uint32_t(sound->userFrames),
                          sound->pcm.samples.data());
            }
            sound->user = false;
        }
        SetWholeLoop(sound);
        MarkAlive(sound);
        *out = sound;
        return FMOD_OK;
    }

    SoundImpl::Opening& o = sound->opening;
    o.suggested = info ? info->suggestedsoundtype : FMOD_SOUND_TYPE_UNKNOWN;
    o.offset = info ? info->fileoffset : 0;
    o.length = info ? info->length : 0;
    if (info)
    {
        o.rawFormat = info->format;
        o.rawChannels = info->numchannels;
        o.rawRate = info->defaultfrequency;
    }
    if (mode & FMOD_OPENMEMORY)
    {
        if (info == nullptr || info->length == 0)
        {
            delete sound;
            return FMOD_ERR_INVALID_PARAM;
        }
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name) + o.offset;
        o.bytes.assign(bytes, bytes + info->length);
        o.got = o.bytes.size();
    }
    else
    {
        if (info && info->useropen && info->userread)
        {
            o.userName = name;
            o.open = info->useropen, o.close = info->userclose, o.read = info->userread, o.seek = info->userseek;
        }
        else if (system->fileOpen && system->fileRead && !(info && info->ignoresetfilesystem))
        {
            o.name = name;
            o.open = system->fileOpen, o.close = system->fileClose, o.read = system->fileRead, o.seek = system->fileSeek;
        }
        else
        {
            o.name = name;
            o.open = &StdOpen, o.close = &StdClose, o.read = &StdRead, o.seek = &StdSeek;
        }
    }
    sound->pending = true;
    sound->openState = FMOD_OPENSTATE_LOADING;
    if (mode & FMOD_NONBLOCKING)
    {
        MarkAlive(sound);
        *out = sound;
        return FMOD_OK;
    }
    const FMOD_RESULT result = ContinueOpen(sound);
    if (result != FMOD_OK)
    {
        CloseFile(o);
        DestroySound(sound);
        return result;
    }
    MarkAlive(sound);
    *out = sound;
    return FMOD_OK;
}

void DestroySound(SoundImpl* sound)
{
    CloseFile(sound->opening);
    for (SoundImpl* sub : sound->subSounds)
    {
        MarkDead(sub);
        delete sub;
    }
    MarkDead(sound);
    delete sound;
}
}
