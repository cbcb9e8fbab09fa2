#pragma once
// Vistrel::Program: the compiled variants of one shader stage of a pass, one SubProgram per
// keyword combination. A request for a keyword set is answered from a cache when seen before,
// else by the best-scoring variant (a missing wanted keyword costs 1, an unwanted one 16).
// Variants become device programs the first time they are chosen.
//
//   ShaderKeywordSet used;
//   ShaderSnippetResult result;
//   SubProgram* variant = program->GetMatchingSubProgram(shader, pass, context.keywords, used, result);

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Threads/ThreadSharedObject.h"

#include <cstdint>
#include <string>
#include <vector>

class GpuProgram;
class GpuProgramParameters;
class PropertyNamesSet;
class Shader;

namespace Vistrel
{
class Pass;
struct ParserProgram;
struct ParserSubProgram;

enum ShaderSnippetResult : int32_t
{
    kShaderSnippetOk = 0,      // a variant was found, or none exists
    kShaderSnippetRefused = 2, // the chosen variant was refused by the device
};

class SubProgram
{
public:
    SubProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& data, PropertyNamesSet* names);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    // A variant from the parse (its code from the owner's blob entry when it names one); null
    // when the device cannot use its program type.
    static SubProgram* CreateFromParsedSubProgram(const ParserSubProgram& parsed, PropertyNamesSet* names,
                                                  const Shader* owner);

    // Creates the device program when there is none; the compiled bytes go once it exists.
    void EnsureCompiled();
    void DestroyGpuProgram();

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    GpuProgramParameters& GetParameters() { return *m_Parameters; }
    const GpuProgramParameters& GetParameters() const { return *m_Parameters; }
    const ChannelAssigns& GetChannels() const { return m_Channels; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    void SetKeywords(const ShaderKeywordSet& keywords) { m_Keywords = keywords; }
    void SetChannels(const ChannelAssigns& channels) { m_Channels = channels; }
    ShaderGpuProgramType GetProgramType() const { return m_ProgramType; }
    const dynamic_array<unsigned char>& GetProgramData() const { return m_ProgramData; }
    const std::string& GetDebugName() const { return m_DebugName; }

private:
    GpuProgramParameters* m_Parameters;
    ChannelAssigns m_Channels;
    GpuProgram* m_GpuProgram = nullptr;
    ShaderKeywordSet m_Keywords;
    ShaderGpuProgramType m_ProgramType;
    dynamic_array<unsigned char> m_ProgramData = dynamic_array<unsigned char>(kMemShader);
    std::string m_DebugName;
    PropertyNamesSet* m_PropertyNames;
};

// Requested keyword set -> chosen variant (null: none fits). Open addressing over a power-of-two
// table; the set with bits 0-63 set and 64-127 clear marks empty buckets and is never stored.
class KeywordMatchCache
{
public:
    bool Find(const ShaderKeywordSet& key, SubProgram*& value) const;
    void Insert(const ShaderKeywordSet& key, SubProgram* value);
    void Clear();
    size_t Size() const { return m_Count; }

    static uint32_t Hash(const ShaderKeywordSet& key);
    static const ShaderKeywordSet& EmptyKey();

private:
    struct Entry
    {
        ShaderKeywordSet key;
        SubProgram* value;
    };
    size_t Slot(const ShaderKeywordSet& key) const;
    void Grow();

    std::vector<Entry> m_Buckets;
    size_t m_Count = 0;
    int m_Shift = 32;
};

// Index of the best candidate for wanted (score = matched - 16 * extra; the earliest of equal
// scores; never one in excluded), or -1.
int FindBestMatchingShaderKeywordSet(const ShaderKeywordSet& wanted, const dynamic_array<ShaderKeywordSet>& candidates,
                                     const dynamic_array<ShaderKeywordSet>* excluded);

class Program : public ThreadSharedObject
{
public:
    Program(int capacity, ShaderType type);
    // Holds one reference; only the first variant is compiled here.
    static Program* CreateFromParsedProgram(const ParserProgram& parsed, ShaderType type, int gpuProgramID,
                                            PropertyNamesSet* names, const Shader* owner);

    // Takes ownership of sp (a refused compiled variant is destroyed and its keywords remembered).
    void AddSubProgram(SubProgram* sp);
    SubProgram* GetMatchingSubProgram(Shader* shader, Pass* pass, const ShaderKeywordSet& wanted,
                                      ShaderKeywordSet& used, ShaderSnippetResult& result);
    void MarkVariantAsUnsupported(const ShaderKeywordSet& set);
    // Empties the cache and destroys every variant compiled for one of the sets.
    void RemoveVariants(const dynamic_array<ShaderKeywordSet>& sets);
    void ComputeSupportsShadows();
    bool IsSupported(const Shader* shader) const { return m_HasSubPrograms && !m_SubPrograms.empty(); }

    int GetSubProgramCount() const { return int(m_SubPrograms.size()); }
    bool HasSubProgram(const SubProgram* sp) const;
    SubProgram* GetSubProgram(int i) const { return m_SubPrograms[i]; }
    const dynamic_array<ShaderKeywordSet>& GetKeywordSets() const { return m_KeywordSets; }
    const dynamic_array<ShaderKeywordSet>& GetUnsupportedKeywordSets() const { return m_UnsupportedKeywordSets; }
    const KeywordMatchCache& GetMatchCache() const { return m_MatchCache; }
    int GetGpuProgramID() const { return m_GpuProgramID; }
    void SetGpuProgramID(int id) { m_GpuProgramID = id; }
    ShaderType GetShaderType() const { return m_ShaderType; }
    bool GetSupportsShadows() const { return m_SupportsShadows; }
    // Best-match scans run so far (a cache hit runs none).
    int GetScanCount() const { return m_ScanCount; }

protected:
    ~Program() override;

private:
    dynamic_array<SubProgram*> m_SubPrograms = dynamic_array<SubProgram*>(kMemShader);
    dynamic_array<ShaderKeywordSet> m_KeywordSets = dynamic_array<ShaderKeywordSet>(kMemShader);
    KeywordMatchCache m_MatchCache;
    int m_GpuProgramID = -1;
    ShaderType m_ShaderType;
    dynamic_array<ShaderKeywordSet> m_UnsupportedKeywordSets = dynamic_array<ShaderKeywordSet>(kMemShader);
    bool m_HasSubPrograms = false;
    bool m_SupportsShadows = false;
    int m_ScanCount = 0;
};

// True when a refusal by the current device counts (the null device refuses nothing).
bool DeviceRefusalsCount();
} // namespace Vistrel
