// Mutated clips through every reader, and mutated compressed rotation records through
// DecompressCurves: no crash or sanitizer report, and the queries run over whatever was accepted.
//
// The first byte picks the mode: 0 streamed, 1 byte-swapped, 2 tolerant with the clip's own type
// tree, 3 tolerant with that tree patched by the next 7 bytes (node, which member, value), 4 a
// vector of "CompressedAnimationCurve" records read and decompressed into a clip, 5 a streamed clip
// whose stored bindings are bound through the binding cache to a game object with a Transform
// (with a handler in every custom slot) and their values written and read.

#include "tests/Runtime/Animation/AnimationClipTestSupport.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <cstring>

namespace
{
const TypeTree& ClipTree()
{
    static TypeTree* s_Tree = [] {
        TypeTree* tree = new TypeTree();
        AnimationClip* shape = ProduceObject<AnimationClip>();
        cliptest::GenerateTree(*shape, *tree);
        DestroySingleObject(shape);
        return tree;
    }();
    return *s_Tree;
}

void SafeRead(AnimationClip& clip, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    clip.VirtualRedirectTransfer(reader);
}

// Accepts every attribute and binds every curve as a float it keeps to itself.
class AnyHandler final : public Korvo::Animation::IAnimationBinding
{
public:
    float GetFloatValue(const Korvo::Animation::BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const Korvo::Animation::BoundCurve&, float) const override {}
    void SetPPtrValue(const Korvo::Animation::BoundCurve&, int) const override {}
    int GetPPtrValue(const Korvo::Animation::BoundCurve&) const override { return 0; }
    bool GenerateBinding(const char*, bool, Korvo::Animation::GenericBinding&) const override { return true; }
    int BindValue(Object&, const Korvo::Animation::GenericBinding&, Korvo::Animation::BoundCurve&) const override
    {
        return Korvo::Animation::kBindResultFloat;
    }
};

void BindStoredCurves(AnimationClip& clip)
{
    using namespace Korvo::Animation;
    static AnyHandler s_Handler;
    static bool s_Cache = [] {
        InitializeGenericAnimationBindingCache();
        for (int slot = 20; slot <= 25; ++slot)
            GetGenericAnimationBindingCache().RegisterIAnimationBinding(4, slot, &s_Handler);
        return true;
    }();
    (void)s_Cache;
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    Transform* transform = ProduceObject<Transform>();
    go->AddComponentInternal(transform);
    go->Activate();
    GenericAnimationBindingCache& cache = GetGenericAnimationBindingCache();
    for (const GenericBinding& binding : clip.GetBindingConstant().genericBindings)
    {
        BoundCurve bound;
        const int result = binding.isPPtrCurve ? cache.BindPPtrGeneric(binding, *transform, bound)
                                               : cache.BindGeneric(binding, *transform, bound);
        if (result == kUnbound)
            continue;
        SetBoundCurveFloatValue(bound, 0.5f);
        GetBoundCurveFloatValue(bound);
        SetBoundCurveIntValue(bound, clip.GetInstanceID());
        GetBoundCurveIntValue(bound);
    }
    DestroyObjectHighLevel(go);
}

void UseLoadedClip(AnimationClip& clip)
{
    clip.AwakeFromLoad(kDefaultAwakeFromLoad);
    clip.GetRange();
    clip.GetLength();
    clip.IsHumanMotion();
    clip.IsLooping();
    clip.GetApparentSpeed();
    AnimationClipStats stats;
    clip.GetStats(stats);
    std::vector<CompressedAnimationCurve> packed;
    clip.CompressCurves(packed);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_Quiet = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        cliptest::StartUp();
        return true;
    }();
    (void)s_Quiet;
    if (size < 1)
        return 0;
    const uint8_t mode = data[0] % 6;
    const uint8_t* rest = data + 1;
    size_t restSize = size - 1;
    AnimationClip* clip = ProduceObject<AnimationClip>();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    switch (mode)
    {
        case 0:
            cliptest::Read<false>(*clip, rest, restSize);
            break;
        case 1:
            cliptest::Read<true>(*clip, rest, restSize);
            break;
        case 2:
            bytes.assign(rest, rest + restSize);
            SafeRead(*clip, ClipTree(), bytes);
            break;
        case 3:
        {
            if (restSize < 7)
                break;
            TypeTree tree = ClipTree();
            uint16_t index;
            std::memcpy(&index, rest, 2);
            TypeTreeNode& node = tree.GetNode(size_t(index) % tree.GetNodeCount());
            uint32_t value;
            std::memcpy(&value, rest + 3, 4);
            switch (rest[2] % 5)
            {
                case 0: node.m_Version = uint16_t(value); break;
                case 1: node.m_TypeStrOffset = value; break;
                case 2: node.m_NameStrOffset = value; break;
                case 3: node.m_ByteSize = int32_t(value); break;
                default: node.m_MetaFlag = value; break;
            }
            bytes.assign(rest + 7, rest + restSize);
            SafeRead(*clip, tree, bytes);
            break;
        }
        case 5:
            if (cliptest::Read<false>(*clip, rest, restSize))
                BindStoredCurves(*clip);
            break;
        default:
        {
            bytes.assign(rest, rest + restSize);
            MemoryCacheReader cacher(bytes);
            StreamedBinaryRead<false> reader(0);
            reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
            std::vector<CompressedAnimationCurve> packed;
            reader.Transfer(packed, "m_CompressedRotationCurves");
            reader.GetCachedReader().End();
            if (!reader.HasError())
                clip->DecompressCurves(packed);
            break;
        }
    }
    UseLoadedClip(*clip);
    DestroySingleObject(clip);
    return 0;
}
