#pragma once
// A mixer asset as loaded from a file that holds a described constant (see
// tools/serialized-file-writer/AudioMixerAssetWriter.h), with its snapshot objects and its group
// objects in the description's order (the first is the master), each group carrying its GUID.
//
//   LoadMixer(d, name, made)  the woken mixer; `made` gets every object made, newest first, so
//                             that destroying them in order leaves the mixer last

#include "tests/Shared/AudioMixerConstantBuilder.h"

#include <vector>

namespace korvotest
{
using LoadedMixer = MixerAssetObjects;

// `stored`, when given, is the stored constant in place of the description's.
inline LoadedMixer LoadMixer(const MixerDescription& d, const char* name, std::vector<Object*>& made,
                             const dynamic_array<uint8_t>* stored = nullptr)
{
    LoadedMixer loaded = MakeMixerAsset(d, name, made, stored);
    loaded.mixer->CheckConsistency();
    loaded.mixer->AwakeFromLoad(kDefaultAwakeFromLoad);
    return loaded;
}
} // namespace korvotest
