#pragma once
// ShaderVariantCollection (class 200): shader variants listed by keyword set and pass type. Its
// warm-up draws each listed variant once with a dummy triangle, so that the driver compiles the
// programs before they are first needed. Main thread only.
//
//   collection->WarmupShaders(); // once per loaded collection; later calls do nothing

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTraitsMap.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class ChannelAssigns;
class DynamicVBO;
class Shader;
struct DynamicVBOChunkHandle;

namespace Vistrel
{
class Pass;
}

class ShaderVariantCollection : public NamedObject
{
    KORVO_DECLARE_OBJECT(ShaderVariantCollection, NamedObject, 200)
    KORVO_DECLARE_SERIALIZE
public:
    struct VariantInfo
    {
        ShaderKeywordSet keywords; // stored as the keyword names joined by spaces
        int passType = 0;          // the light mode of the pass to warm

        static const char* GetTypeString() { return "VariantInfo"; }
        static constexpr bool kMightContainPPtr = false;
        bool operator<(const VariantInfo& o) const;
        bool operator==(const VariantInfo& o) const { return passType == o.passType && keywords == o.keywords; }

        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            std::string names;
            if constexpr (!TransferFunction::IsReading())
                keywords::KeywordSetToString(keywords, names);
            transfer.Transfer(names, "keywords");
            if constexpr (TransferFunction::IsReading())
            {
                keywords.Reset();
                keywords::StringToKeywordSet(names, keywords);
            }
            transfer.Transfer(passType, "passType");
        }
    };
    struct ShaderInfo
    {
        // Sorted without duplicates when built here; a read keeps the stored order.
        std::vector<VariantInfo> variants;

        static const char* GetTypeString() { return "ShaderInfo"; }
        static constexpr bool kMightContainPPtr = false;
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(variants, "variants");
        }
    };
    struct ShaderLess
    {
        bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };
    typedef std::map<PPtr<Shader>, ShaderInfo, ShaderLess> Shaders;

    // A warm-up step: applies the pass for the variant's keywords, draws the chunk when the pass
    // gave channel assignments and a chunk is there.
    typedef void (*WarmFunction)(Shader& shader, Vistrel::Pass& pass, const VariantInfo& variant, DynamicVBO* vbo,
                                 DynamicVBOChunkHandle* chunk);

    ShaderVariantCollection(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~ShaderVariantCollection() override = default;

    // Nothing beyond the base.
    void AwakeFromLoad(AwakeFromLoadMode mode) override { NamedObject::AwakeFromLoad(mode); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Once per collection: draws every listed variant (see WarmupShadersImpl) inside a frame,
    // with the device's matrices and the shared pass context's keywords put back afterwards.
    void WarmupShaders();
    // The walk over the listed variants: for each resolving shader with a parsed form, each
    // variant of pass type 0..11 finds the first pass of that light mode in the first subshader
    // (within the global LOD) that has one, and warms it when it is a normal pass.
    void WarmupShadersImpl(WarmFunction warm, DynamicVBO* vbo, DynamicVBOChunkHandle* chunk);

    Shaders& GetShaders() { return m_Shaders; }
    const Shaders& GetShaders() const { return m_Shaders; }
    bool IsWarmedUp() const { return warmedUp; }

private:
    Shaders m_Shaders;
    bool warmedUp = false;
};

void RegisterClass_ShaderVariantCollection();

template <class TransferFunction>
void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, RemapPPtrTransfer>)
    {
        // Remapped keys may change their order: the map is rebuilt from the remapped pairs.
        std::vector<std::pair<PPtr<Shader>, ShaderInfo>> entries(m_Shaders.begin(), m_Shaders.end());
        for (auto& entry : entries)
            transfer.Transfer(entry.first, "first");
        m_Shaders.clear();
        for (auto& entry : entries)
            m_Shaders.emplace(std::move(entry));
    }
    else
    {
        transfer.Transfer(m_Shaders, "m_Shaders");
    }
}
