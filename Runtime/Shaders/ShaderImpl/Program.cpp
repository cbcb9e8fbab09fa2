#include "Runtime/Shaders/ShaderImpl/Program.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/StartupTimings.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderGlobals.h"

#include <climits>

namespace Vistrel
{
bool DeviceRefusalsCount()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device && device->GetRenderer() != kGfxRendererNone;
}

// [SECTION] SubProgram
SubProgram::SubProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& data, PropertyNamesSet* names)
    : m_Parameters(new GpuProgramParameters()), m_ProgramType(type), m_DebugName(g_LastParsedShaderName),
      m_PropertyNames(names)
{
    m_ProgramData.assign(data.begin(), data.end());
}

SubProgram::~SubProgram()
{
    DestroyGpuProgram();
    delete m_Parameters;
}

void SubProgram::EnsureCompiled()
{
    // Without a device (a process that only loads data) it compiles at its first use on one.
    if (m_GpuProgram || !IsGfxDevice())
        return;
    StartupTiming timing(kStartupShaders);
    CreateGpuProgramOutput output;
    output.names = m_PropertyNames;
    output.shaderName = &m_DebugName;
    m_GpuProgram = GetGfxDevice().CreateGpuProgram(m_ProgramType, m_ProgramData, output);
    if (m_GpuProgram && m_GpuProgram->IsSupported())
        GetGfxDevice().SetGpuProgramName(m_GpuProgram, m_DebugName.c_str());
    if (output.params)
    {
        delete m_Parameters;
        m_Parameters = output.params;
        output.params = nullptr;
    }
    if (output.channelAssigns)
        m_Channels = *output.channelAssigns;
    if (m_GpuProgram)
    {
        m_ProgramData.clear();
        m_DebugName.clear();
        m_DebugName.shrink_to_fit();
    }
}

void SubProgram::DestroyGpuProgram()
{
    if (!m_GpuProgram)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DestroyGpuProgram(m_GpuProgram);
    else
        delete m_GpuProgram;
    m_GpuProgram = nullptr;
}

// [SECTION] Match cache
const ShaderKeywordSet& KeywordMatchCache::EmptyKey()
{
    static const ShaderKeywordSet s_Empty = [] {
        ShaderKeywordSet set;
        for (int i = 0; i < 64; ++i)
            set.Enable(i);
        return set;
    }();
    return s_Empty;
}

namespace
{
inline bool IsEmptyMarker(const ShaderKeywordSet& s)
{
    return s.GetWord(0) == 0xFFFFFFFFu && s.GetWord(1) == 0xFFFFFFFFu && s.GetWord(2) == 0 && s.GetWord(3) == 0;
}
} // namespace

uint32_t KeywordMatchCache::Hash(const ShaderKeywordSet& key)
{
    const uint64_t k = uint64_t(key.GetWord(0)) | (uint64_t(key.GetWord(1)) << 32);
    const uint64_t k2 = k + (k << 12) + 0x7ED55D16u;
    uint32_t h = uint32_t(k2 ^ (k2 >> 19));
    h ^= 0xC761C23Cu;
    return h * 33u + 0x165667B1u;
}

size_t KeywordMatchCache::Slot(const ShaderKeywordSet& key) const
{
    // The top bits of a Fibonacci product pick the bucket: the low bits of the hash do not depend on
    // keywords 32-63 at all, so masking them would put every user-keyword set in one bucket.
    const size_t mask = m_Buckets.size() - 1;
    size_t pos = size_t((Hash(key) * 2654435769u) >> m_Shift) & mask;
    for (size_t step = 1;; ++step)
    {
        const Entry& e = m_Buckets[pos];
        if (e.key == key || IsEmptyMarker(e.key))
            return pos;
        pos = (pos + step) & mask;
    }
}

bool KeywordMatchCache::Find(const ShaderKeywordSet& key, SubProgram*& value) const
{
    if (m_Count == 0 || IsEmptyMarker(key))
        return false;
    const Entry& e = m_Buckets[Slot(key)];
    if (e.key != key)
        return false;
    value = e.value;
    return true;
}

void KeywordMatchCache::Grow()
{
    std::vector<Entry> old;
    old.swap(m_Buckets);
    m_Buckets.assign(old.empty() ? 16 : old.size() * 2, Entry{EmptyKey(), nullptr});
    m_Shift = 32 - __builtin_ctzll(m_Buckets.size());
    for (const Entry& e : old)
        if (!IsEmptyMarker(e.key))
            m_Buckets[Slot(e.key)] = e;
}

void KeywordMatchCache::Insert(const ShaderKeywordSet& key, SubProgram* value)
{
    if (IsEmptyMarker(key))
        return;
    if ((m_Count + 1) * 2 > m_Buckets.size())
        Grow();
    Entry& e = m_Buckets[Slot(key)];
    if (e.key != key)
    {
        e.key = key;
        ++m_Count;
    }
    e.value = value;
}

void KeywordMatchCache::Clear()
{
    m_Buckets.clear();
    m_Count = 0;
}

// [SECTION] Best match
namespace
{
// Bit count without a library call (the target may lack a population-count instruction).
inline int CountBits64(uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555ull);
    x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return int((x * 0x0101010101010101ull) >> 56);
}

inline uint64_t LowBits(const ShaderKeywordSet& s) { return uint64_t(s.GetWord(0)) | (uint64_t(s.GetWord(1)) << 32); }
inline uint64_t HighBits(const ShaderKeywordSet& s) { return uint64_t(s.GetWord(2)) | (uint64_t(s.GetWord(3)) << 32); }
} // namespace

int FindBestMatchingShaderKeywordSet(const ShaderKeywordSet& wanted, const dynamic_array<ShaderKeywordSet>& candidates,
                                     const dynamic_array<ShaderKeywordSet>* excluded)
{
    const uint64_t wantedLow = LowBits(wanted), wantedHigh = HighBits(wanted);
    int best = -1;
    int bestScore = INT_MIN; // below every score: -2048 is the lowest
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const ShaderKeywordSet& c = candidates[i];
        const uint64_t low = LowBits(c), high = HighBits(c);
        const int matched = CountBits64(low & wantedLow) + CountBits64(high & wantedHigh);
        const int extra = CountBits64(low & ~wantedLow) + CountBits64(high & ~wantedHigh);
        const int score = matched - 16 * extra;
        if (score <= bestScore)
            continue;
        bool isExcluded = false;
        if (excluded)
            for (const ShaderKeywordSet& x : *excluded)
                if (x == c)
                {
                    isExcluded = true;
                    break;
                }
        if (isExcluded)
            continue;
        best = int(i);
        bestScore = score;
    }
    return best;
}

// [SECTION] Program
Program::Program(int capacity, ShaderType type) : m_ShaderType(type)
{
    if (capacity > 0)
    {
        m_SubPrograms.reserve(size_t(capacity));
        m_KeywordSets.reserve(size_t(capacity));
    }
}

Program::~Program()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    for (SubProgram* sp : m_SubPrograms)
    {
        if (!sp)
            continue;
        if (device)
            device->DestroySubProgram(sp);
        else
            delete sp;
    }
}

void Program::AddSubProgram(SubProgram* sp)
{
    m_HasSubPrograms = true;
    if (sp->GetGpuProgram() && !sp->GetGpuProgram()->IsSupported() && DeviceRefusalsCount())
    {
        m_UnsupportedKeywordSets.push_back(sp->GetKeywords());
        GetGfxDevice().DestroySubProgram(sp);
        return;
    }
    m_SubPrograms.push_back(sp);
    m_KeywordSets.push_back(sp->GetKeywords());
}

SubProgram* Program::GetMatchingSubProgram(Shader*, Pass*, const ShaderKeywordSet& wanted, ShaderKeywordSet& used,
                                           ShaderSnippetResult& result)
{
    result = kShaderSnippetOk;
    used = wanted;
    if (m_GpuProgramID == -1 && m_SubPrograms.empty())
        return nullptr;

    SubProgram* cached = nullptr;
    if (m_MatchCache.Find(wanted, cached))
    {
        if (cached)
            used = cached->GetKeywords();
        return cached;
    }

    ++m_ScanCount;
    const int index = FindBestMatchingShaderKeywordSet(wanted, m_KeywordSets, &m_UnsupportedKeywordSets);
    SubProgram* candidate = index >= 0 ? m_SubPrograms[size_t(index)] : nullptr;
    if (candidate)
    {
        used = candidate->GetKeywords();
        candidate->EnsureCompiled();
        GpuProgram* gpu = candidate->GetGpuProgram();
        if ((!gpu || !gpu->IsSupported()) && DeviceRefusalsCount())
        {
            MarkVariantAsUnsupported(wanted);
            MarkVariantAsUnsupported(candidate->GetKeywords());
            result = kShaderSnippetRefused;
            m_HasSubPrograms = true;
            return candidate;
        }
    }
    m_MatchCache.Insert(wanted, candidate);
    return candidate;
}

bool Program::HasSubProgram(const SubProgram* sp) const
{
    for (const SubProgram* own : m_SubPrograms)
        if (own == sp)
            return true;
    return false;
}

void Program::MarkVariantAsUnsupported(const ShaderKeywordSet& set)
{
    for (const ShaderKeywordSet& s : m_UnsupportedKeywordSets)
        if (s == set)
            return;
    m_UnsupportedKeywordSets.push_back(set);
}

void Program::RemoveVariants(const dynamic_array<ShaderKeywordSet>& sets)
{
    m_MatchCache.Clear();
    for (const ShaderKeywordSet& set : sets)
    {
        for (size_t i = 0; i < m_SubPrograms.size();)
        {
            if (m_KeywordSets[i] != set)
            {
                ++i;
                continue;
            }
            GetGfxDevice().DestroySubProgram(m_SubPrograms[i]);
            const size_t last = m_SubPrograms.size() - 1;
            m_SubPrograms[i] = m_SubPrograms[last];
            m_KeywordSets[i] = m_KeywordSets[last];
            m_SubPrograms.resize_uninitialized(last);
            m_KeywordSets.resize_uninitialized(last);
        }
    }
}

void Program::ComputeSupportsShadows()
{
    m_SupportsShadows = false;
    for (const ShaderKeywordSet& set : m_KeywordSets)
        if (set.IsEnabled(6) || set.IsEnabled(7) || set.IsEnabled(8))
            m_SupportsShadows = true;
}
} // namespace Vistrel
