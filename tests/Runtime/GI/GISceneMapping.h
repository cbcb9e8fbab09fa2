#pragma once
// Scene mappings for the GI runtime's tests and benchmarks: one system per hash, each in a square
// atlas of its own, with one renderer entry (instance IDs 1000, 1002, ... that name no object);
// the input-system hash is the radiosity hash. The probe sets are listed after.

#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Serialize/SerializedHash128.h"
#include "Runtime/Utilities/Hash128.h"

#include <vector>

namespace gitest
{
inline void MapOneSystemPerAtlas(EnlightenSceneMapping& m, const std::vector<Hash128>& systems, int atlasSize,
                                 const std::vector<Hash128>& probeSets = {})
{
    m.Clear();
    for (size_t k = 0; k < systems.size(); ++k)
    {
        EnlightenRendererInformation r;
        r.renderer.SetInstanceID(int(1000 + 2 * k));
        r.systemId = int(k);
        m.m_Renderers.push_back(r);
        EnlightenSystemInformation s;
        s.rendererIndex = uint32_t(k);
        s.rendererSize = 1;
        s.atlasIndex = int(k);
        s.inputSystemHash = s.radiositySystemHash = systems[k];
        m.m_Systems.push_back(s);
        EnlightenSystemAtlasInformation a;
        a.atlasSize = atlasSize;
        a.firstSystemId = int(k);
        m.m_SystemAtlases.push_back(a);
    }
    for (const Hash128& p : probeSets)
        m.m_Probesets.push_back(SerializedHash128{p});
    m.BuildRemapTables();
}
} // namespace gitest
