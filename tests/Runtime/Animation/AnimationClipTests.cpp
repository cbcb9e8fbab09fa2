#include "tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Runtime/Serialize/TypeTreeTestSupport.h"

#include "tests/Shared/TestPaths.h"
#include "tools/serialized-file-writer/SerializedFileWriter.h"

#include "Runtime/Interfaces/IPersistentManager.h"
#include "Runtime/Serialize/SerializedFile/PersistentManager.h"
#include "Runtime/arkimo/generic/CRC32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

using serializetest::FindNode;
using serializetest::LogRecorder;

namespace
{
template <class T>
void Fill(OffsetPtr<T>& ptr, uint32_t& size, arkimo::memory::Allocator& alloc, std::initializer_list<T> values)
{
    arkimo::memory::BlobArrayContainer<T> array(ptr, size, &alloc);
    array.resize(values.size());
    std::copy(values.begin(), values.end(), array.begin());
}

// The constant, its clip and the two constant values with their alignment: one block.
constexpr uint32_t kMuscleClipSize =
    uint32_t(sizeof(arkimo::animation::ClipMuscleConstant) + sizeof(arkimo::animation::Clip) + 64);

class AnimationClipTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { cliptest::StartUp(); }
    ~AnimationClipTest() override
    {
        AnimationClip::SetDidModifyClipCallback(nullptr);
        for (AnimationClip* clip : m_Clips)
            DestroySingleObject(clip);
    }

    AnimationClip* Make()
    {
        m_Clips.push_back(ProduceObject<AnimationClip>());
        return m_Clips.back();
    }

    // Two position keys, a rotation curve, a float curve on the animator, an object-reference
    // curve, two events and a muscle clip with a sampled clip.
    AnimationClip* HandBuilt()
    {
        AnimationClip* clip = Make();
        clip->SetName("walk");
        clip->SetSampleRate(30.0f);
        clip->SetWrapMode(2);
        clip->SetBounds(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));

        Vector3Curve position;
        position.path = "Root/Child";
        position.curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 0, 0)));
        position.curve.AddKey(AnimationCurveVec3::Keyframe(1.0f, Vector3f(1, 2, 3)));
        clip->GetPositionCurves().push_back(position);

        QuaternionCurve rotation;
        rotation.path = "Root";
        rotation.curve.AddKey(AnimationCurveQuat::Keyframe(0.0f, Quaternionf(0, 0, 0, 1)));
        rotation.curve.AddKey(AnimationCurveQuat::Keyframe(0.5f, Quaternionf(0, 1, 0, 0)));
        clip->GetRotationCurves().push_back(rotation);

        FloatCurve motion;
        motion.attribute = "MotionQ.w";
        motion.classID = 95;
        motion.curve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f));
        clip->GetFloatCurves().push_back(motion);

        PPtrCurve sprites;
        sprites.path = "Root";
        sprites.attribute = "m_Sprite";
        sprites.classID = 212;
        sprites.script.SetInstanceID(40);
        sprites.curve.push_back(PPtrKeyframe{0.0f, PPtr<Object>()});
        sprites.curve.back().value.SetInstanceID(42);
        sprites.curve.push_back(PPtrKeyframe{0.5f, PPtr<Object>()});
        sprites.curve.back().value.SetInstanceID(44);
        clip->GetPPtrCurves().push_back(sprites);

        AnimationEvent step;
        step.time = 0.25f;
        step.functionName = "Step";
        step.data = "left";
        step.objectReferenceParameter.SetInstanceID(46);
        step.floatParameter = 1.5f;
        step.intParameter = 3;
        step.messageOptions = 1;
        clip->GetEvents().push_back(step);
        step.time = 0.75f;
        step.functionName = "Land";
        step.objectReferenceParameter.SetInstanceID(0);
        clip->GetEvents().push_back(step);

        arkimo::memory::ChainedAllocator& alloc = clip->GetClipAllocator();
        arkimo::animation::ClipMuscleConstant* constant = alloc.Construct<arkimo::animation::ClipMuscleConstant>(16);
        constant->m_StartTime = 0.25f;
        constant->m_StopTime = 1.25f;
        constant->m_LoopTime = true;
        constant->m_AverageSpeed = math::float4(3, 0, 4, 0);
        constant->m_AverageAngularSpeed = 2.0f;
        constant->m_IndexArray[20] = 0;
        arkimo::animation::Clip* sampled = alloc.Construct<arkimo::animation::Clip>(16);
        constant->m_Clip.Reset(sampled);
        Fill(sampled->m_ConstantClip.data, sampled->m_ConstantClip.dataSize, alloc, {0.5f, 0.25f});
        clip->SetMuscleClip(constant, kMuscleClipSize);

        Korvo::Animation::GenericBinding binding;
        binding.path = 0x1ff70d8a;
        binding.attribute = 1;
        binding.classID = 4;
        binding.script.SetInstanceID(48);
        clip->GetBindingConstant().genericBindings.push_back(binding);
        clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>());
        clip->GetBindingConstant().pptrCurveMapping.back().SetInstanceID(50);
        return clip;
    }

    static void ExpectSameClip(AnimationClip& a, AnimationClip& b)
    {
        EXPECT_STREQ(a.GetName(), b.GetName());
        EXPECT_EQ(a.GetSampleRate(), b.GetSampleRate());
        EXPECT_EQ(a.GetWrapMode(), b.GetWrapMode());
        EXPECT_EQ(a.IsLegacy(), b.IsLegacy());
        EXPECT_EQ(a.GetCompressed(), b.GetCompressed());
        EXPECT_TRUE(a.GetBounds() == b.GetBounds());
        ASSERT_EQ(a.GetPositionCurves().size(), b.GetPositionCurves().size());
        EXPECT_EQ(a.GetPositionCurves()[0].path, b.GetPositionCurves()[0].path);
        ASSERT_EQ(2, b.GetPositionCurves()[0].curve.GetKeyCount());
        EXPECT_EQ(3.0f, b.GetPositionCurves()[0].curve.GetKey(1).value.z);
        ASSERT_EQ(a.GetRotationCurves().size(), b.GetRotationCurves().size());
        EXPECT_EQ(a.GetRotationCurves()[0].curve.GetKey(1).value.y, b.GetRotationCurves()[0].curve.GetKey(1).value.y);
        ASSERT_EQ(1u, b.GetFloatCurves().size());
        EXPECT_EQ(a.GetFloatCurves()[0].attribute, b.GetFloatCurves()[0].attribute);
        EXPECT_EQ(95, b.GetFloatCurves()[0].classID);
        ASSERT_EQ(1u, b.GetPPtrCurves().size());
        EXPECT_EQ(44, b.GetPPtrCurves()[0].curve[1].value.GetInstanceID());
        EXPECT_EQ(212, b.GetPPtrCurves()[0].classID);
        ASSERT_EQ(2u, b.GetEvents().size());
        const AnimationEvent& e = b.GetEvents()[0];
        EXPECT_EQ(0.25f, e.time);
        EXPECT_EQ("Step", e.functionName);
        EXPECT_EQ("left", e.data);
        EXPECT_EQ(46, e.objectReferenceParameter.GetInstanceID());
        EXPECT_EQ(1.5f, e.floatParameter);
        EXPECT_EQ(3, e.intParameter);
        EXPECT_EQ(1, e.messageOptions);
        EXPECT_EQ("Land", b.GetEvents()[1].functionName);
        EXPECT_EQ(a.GetMuscleClipSize(), b.GetMuscleClipSize());
        ASSERT_NE(nullptr, b.GetMuscleClip());
        EXPECT_EQ(1.25f, b.GetMuscleClip()->m_StopTime);
        EXPECT_TRUE(b.GetMuscleClip()->m_LoopTime);
        EXPECT_EQ(0, b.GetMuscleClip()->m_IndexArray[20]);
        ASSERT_FALSE(b.GetMuscleClip()->m_Clip.IsNull());
        EXPECT_EQ(2u, b.GetMuscleClip()->m_Clip->m_ConstantClip.dataSize);
        EXPECT_EQ(0.25f, b.GetMuscleClip()->m_Clip->m_ConstantClip.data[1]);
        ASSERT_EQ(1u, b.GetBindingConstant().genericBindings.size());
        EXPECT_EQ(0x1ff70d8au, b.GetBindingConstant().genericBindings[0].path);
        EXPECT_EQ(48, b.GetBindingConstant().genericBindings[0].script.GetInstanceID());
        ASSERT_EQ(1u, b.GetBindingConstant().pptrCurveMapping.size());
        EXPECT_EQ(50, b.GetBindingConstant().pptrCurveMapping[0].GetInstanceID());
    }

    std::vector<AnimationClip*> m_Clips;
};

struct RecordingFunctor : GenerateIDFunctor
{
    std::vector<std::pair<int, TransferMetaFlags>> seen;
    int GenerateInstanceID(int id, TransferMetaFlags flags) override
    {
        seen.emplace_back(id, flags);
        return id;
    }
};
}

TEST_F(AnimationClipTest, RegisteredClassesReplaceTheStandIns)
{
    EXPECT_EQ(nullptr, Object::Produce(207, 0, kMemBaseObject, kCreateObjectDefault));
    const Object::RTTI* motion = Object::ClassIDToRTTI(207);
    ASSERT_NE(nullptr, motion);
    EXPECT_TRUE(motion->isAbstract);
    EXPECT_STREQ("Motion", motion->className);
    const Object::RTTI* clip = Object::ClassIDToRTTI(74);
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(207, clip->base->classID);
    EXPECT_EQ(sizeof(AnimationClip), size_t(clip->size));
    AnimationClip* made = Make();
    EXPECT_EQ(74, made->GetClassID());
    EXPECT_EQ(std::make_pair(0.0f, 0.0f), made->GetRange());
    std::vector<PPtr<AnimationClip>> self = made->GetAnimationClips();
    ASSERT_EQ(1u, self.size());
    EXPECT_EQ(made, static_cast<AnimationClip*>(self[0]));
}

TEST_F(AnimationClipTest, StreamedSwappedAndTolerantReadsRoundTripTheHandBuiltClip)
{
    AnimationClip* source = HandBuilt();
    const dynamic_array<uint8_t> bytes = cliptest::Write(*source);

    AnimationClip* streamed = Make();
    ASSERT_TRUE(cliptest::Read(*streamed, bytes.data(), bytes.size()));
    ExpectSameClip(*source, *streamed);

    const dynamic_array<uint8_t> swappedBytes = cliptest::Write<true>(*source);
    EXPECT_EQ(bytes.size(), swappedBytes.size());
    EXPECT_NE(0, std::memcmp(bytes.data(), swappedBytes.data(), bytes.size()));
    AnimationClip* swapped = Make();
    ASSERT_TRUE(cliptest::Read<true>(*swapped, swappedBytes.data(), swappedBytes.size()));
    ExpectSameClip(*source, *swapped);

    TypeTree tree;
    cliptest::GenerateTree(*source, tree);
    AnimationClip* tolerant = Make();
    ASSERT_TRUE(cliptest::SafeRead(*tolerant, tree, bytes));
    ExpectSameClip(*source, *tolerant);

    // The constant and its arrays lie in the reader's own clip allocator.
    arkimo::animation::ClipMuscleConstant* constant = streamed->GetMuscleClip();
    EXPECT_EQ(1u, streamed->GetClipAllocator().GetBlockCount());
    EXPECT_GE(streamed->GetClipAllocator().GetCurrentCapacity(), size_t(kMuscleClipSize));
    (void)constant;
}

TEST_F(AnimationClipTest, AFileFromTheWriterLoadsThroughThePersistentManager)
{
    const std::string dir = korvotest::MakeTempDir("clipfile");
    const std::string path = dir + "/clips.assets";
    const std::string other = dir + "/other.assets";
    InstallPathNamePersistentManager();
    InitPathNamePersistentManager();
    {
        AnimationClip* source = HandBuilt();
        SerializedFileWriter writer;
        const int external = writer.AddExternal(FileIdentifier{other, {}, 0});
        writer.MapExternalObject(44, external, 5);
        writer.MapExternalObject(46, external, 6);
        writer.AddObject(*source, 3);
        ASSERT_TRUE(writer.WriteToFile(path));
    }
    PersistentManager& pm = *GetSerializedFilePersistentManager();
    Object* loaded = InstanceIDToObject(pm.GetInstanceIDFromPathAndFileID(path, 3));
    ASSERT_NE(nullptr, loaded);
    ASSERT_TRUE(loaded->Is<AnimationClip>());
    AnimationClip& clip = *static_cast<AnimationClip*>(loaded);
    EXPECT_STREQ("walk", clip.GetName());
    EXPECT_EQ(30.0f, clip.GetSampleRate());
    EXPECT_EQ(2, clip.GetWrapMode());
    ASSERT_EQ(1u, clip.GetPositionCurves().size());
    EXPECT_EQ("Root/Child", clip.GetPositionCurves()[0].path);
    EXPECT_EQ(2, clip.GetPositionCurves()[0].curve.GetKeyCount());
    EXPECT_EQ(1u, clip.GetRotationCurves().size());
    EXPECT_EQ(1u, clip.GetFloatCurves().size());
    ASSERT_EQ(1u, clip.GetPPtrCurves().size());
    ASSERT_EQ(2u, clip.GetEvents().size());
    ASSERT_NE(nullptr, clip.GetMuscleClip());
    EXPECT_EQ(1u, clip.GetClipAllocator().GetBlockCount());
    // References to the other file come back as that file's objects.
    EXPECT_EQ(pm.GetInstanceIDFromPathAndFileID(other, 5), clip.GetPPtrCurves()[0].curve[1].value.GetInstanceID());
    EXPECT_EQ(pm.GetInstanceIDFromPathAndFileID(other, 6), clip.GetEvents()[0].objectReferenceParameter.GetInstanceID());
    // Loading awakened it: the range was invalidated.
    EXPECT_TRUE(std::isinf(clip.GetCachedRange().first));
    UnloadObject(loaded);
    CleanupPersistentManager();
    SetPersistentManagerFactory(nullptr);
}

TEST_F(AnimationClipTest, TypeTreeHasTheEighteenFieldsInOrder)
{
    AnimationClip* clip = HandBuilt();
    TypeTree tree;
    cliptest::GenerateTree(*clip, tree);
    TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("Base", root.Name());
    EXPECT_STREQ("AnimationClip", root.Type().c_str());
    EXPECT_EQ(6, root.GetNode().m_Version);
    struct Field
    {
        const char* name;
        const char* type;
        uint32_t meta; // without the bits the transferers add
    };
    const Field kFields[] = {
        {"m_Name", "string", 1},
        {"m_Legacy", "bool", 0},
        {"m_Compressed", "bool", 16},
        {"m_UseHighQualityCurve", "bool", 16},
        {"m_RotationCurves", "vector", 1},
        {"m_CompressedRotationCurves", "vector", 1},
        {"m_EulerCurves", "vector", 1},
        {"m_PositionCurves", "vector", 1},
        {"m_ScaleCurves", "vector", 1},
        {"m_FloatCurves", "vector", 1},
        {"m_PPtrCurves", "vector", 1},
        {"m_SampleRate", "float", 0},
        {"m_WrapMode", "int", 0},
        {"m_Bounds", "AABB", 0},
        {"m_MuscleClipSize", "unsigned int", 0},
        {"m_MuscleClip", "ClipMuscleConstant", 0},
        {"m_ClipBindingConstant", "AnimationClipBindingConstant", 0},
        {"m_Events", "vector", 1},
    };
    TypeTreeIterator child = root.Children();
    for (const Field& field : kFields)
    {
        ASSERT_TRUE(child) << field.name;
        EXPECT_STREQ(field.name, child.Name());
        EXPECT_STREQ(field.type, child.Type().c_str()) << field.name;
        EXPECT_EQ(field.meta, child.GetNode().m_MetaFlag & 0x1fu) << field.name;
        child = child.Next();
    }
    EXPECT_FALSE(child);
    EXPECT_EQ(2, FindNode(tree, "m_MuscleClip").GetNode().m_Version);
    EXPECT_STREQ("QuaternionCurve", FindNode(tree, "m_RotationCurves.Array.data").Type().c_str());
    EXPECT_STREQ("CompressedAnimationCurve", FindNode(tree, "m_CompressedRotationCurves.Array.data").Type().c_str());
    EXPECT_STREQ("PackedBitVector", FindNode(tree, "m_CompressedRotationCurves.Array.data.m_Times").Type().c_str());
    EXPECT_STREQ("PPtr<ZamoScript>", FindNode(tree, "m_FloatCurves.Array.data.script").Type().c_str());
    EXPECT_STREQ("GenericBinding", FindNode(tree, "m_ClipBindingConstant.genericBindings.Array.data").Type().c_str());
    EXPECT_STREQ("UInt16", FindNode(tree, "m_ClipBindingConstant.genericBindings.Array.data.classID").Type().c_str());
    EXPECT_STREQ("AnimationEvent", FindNode(tree, "m_Events.Array.data").Type().c_str());
    const char* kEventFields[] = {"time", "functionName", "data", "objectReferenceParameter", "floatParameter",
                                  "intParameter", "messageOptions"};
    TypeTreeIterator e = FindNode(tree, "m_Events.Array.data").Children();
    for (const char* name : kEventFields)
    {
        ASSERT_TRUE(e);
        EXPECT_STREQ(name, e.Name());
        e = e.Next();
    }
    EXPECT_FALSE(e);
}

TEST_F(AnimationClipTest, RemapperVisitsExactlyTheListedReferences)
{
    AnimationClip* clip = HandBuilt();
    RecordingFunctor functor;
    RemapPPtrTransfer remap(0, false);
    remap.SetGenerateIDFunctor(&functor);
    clip->VirtualRedirectTransfer(remap);
    // Float curve script (0), object curve keys 42, 44 and script 40, binding script 48, mapping
    // 50, then the events' parameters 46 and 0.
    const std::vector<std::pair<int, TransferMetaFlags>> expected = {
        {0, 1}, {42, 1}, {44, 1}, {40, 1}, {48, 0}, {50, 0}, {46, 1}, {0, 1}};
    ASSERT_EQ(expected.size(), functor.seen.size());
    for (size_t i = 0; i < expected.size(); i++)
    {
        EXPECT_EQ(expected[i].first, functor.seen[i].first) << i;
        EXPECT_EQ(expected[i].second, functor.seen[i].second & 1u) << i;
    }
}

TEST_F(AnimationClipTest, AClipWrittenWithoutMuscleDataReadsBackWithSizeZero)
{
    AnimationClip* clip = Make();
    const dynamic_array<uint8_t> bytes = cliptest::Write(*clip);
    ASSERT_NE(nullptr, clip->GetMuscleClip()); // the writer left its default constant in place
    AnimationClip* back = Make();
    ASSERT_TRUE(cliptest::Read(*back, bytes.data(), bytes.size()));
    ASSERT_NE(nullptr, back->GetMuscleClip());
    EXPECT_EQ(0u, back->GetMuscleClipSize());
    EXPECT_EQ(nullptr, back->GetRuntimeAsset());
    EXPECT_EQ(1.0f, back->GetMuscleClip()->m_StopTime);
    EXPECT_EQ(-1, back->GetMuscleClip()->m_IndexArray[154]);
    EXPECT_TRUE(back->GetMuscleClip()->m_KeepOriginalPositionY);
    EXPECT_TRUE(back->GetMuscleClip()->m_ValueArrayDelta.IsNull());
}

TEST_F(AnimationClipTest, AOneBlockConstantStaysValidWhenCopiedWithMemcpy)
{
    AnimationClip* source = HandBuilt();
    const dynamic_array<uint8_t> bytes = cliptest::Write(*source);
    AnimationClip* back = Make();
    ASSERT_TRUE(cliptest::Read(*back, bytes.data(), bytes.size()));
    ASSERT_EQ(1u, back->GetClipAllocator().GetBlockCount());
    // Everything lies in the one block, after the constant: copy that span and read the copy.
    std::vector<uint8_t> copy(kMuscleClipSize + 16);
    uint8_t* base = reinterpret_cast<uint8_t*>(back->GetMuscleClip());
    uint8_t* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(copy.data()) + 15) & ~uintptr_t(15));
    std::memcpy(aligned, base, kMuscleClipSize);
    std::memset(base, 0xcd, sizeof(arkimo::animation::ClipMuscleConstant)); // the original is gone
    const auto* moved = reinterpret_cast<const arkimo::animation::ClipMuscleConstant*>(aligned);
    EXPECT_EQ(1.25f, moved->m_StopTime);
    ASSERT_FALSE(moved->m_Clip.IsNull());
    EXPECT_EQ(0.25f, moved->m_Clip->m_ConstantClip.data[1]);
    back->ClipWasModified(true);
}

TEST_F(AnimationClipTest, BadStreamsFailTheReadWithoutCrashing)
{
    AnimationClip* source = HandBuilt();
    const dynamic_array<uint8_t> bytes = cliptest::Write(*source);
    LogRecorder log;
    for (size_t n = 0; n < bytes.size(); n++)
    {
        AnimationClip* back = Make();
        EXPECT_FALSE(cliptest::Read(*back, bytes.data(), n)) << n;
        DestroySingleObject(back);
        m_Clips.pop_back();
    }

    // The stored muscle clip size, found by a marker value.
    AnimationClip* empty = Make();
    arkimo::animation::ClipMuscleConstant* constant =
        empty->GetClipAllocator().Construct<arkimo::animation::ClipMuscleConstant>(16);
    empty->SetMuscleClip(constant, 0x5a5a5a5au);
    const dynamic_array<uint8_t> plain = cliptest::Write(*empty);
    size_t sizeAt = 0;
    for (size_t i = 0; i + 4 <= plain.size() && sizeAt == 0; i += 4)
    {
        uint32_t v;
        std::memcpy(&v, plain.data() + i, 4);
        if (v == 0x5a5a5a5au)
            sizeAt = i;
    }
    ASSERT_GT(sizeAt, 0u);
    const uint32_t justAbove = uint32_t(AnimationClip::MaxMuscleClipSize(plain.size() - sizeAt - 4) + 1);
    for (uint32_t huge : {justAbove, 0x7fffffffu, 0xffffffffu})
    {
        dynamic_array<uint8_t> bad = plain;
        std::memcpy(bad.data() + sizeAt, &huge, 4);
        AnimationClip* back = Make();
        EXPECT_FALSE(cliptest::Read(*back, bad.data(), bad.size())) << huge;
        EXPECT_EQ(0u, back->GetMuscleClipSize());
    }
}

TEST_F(AnimationClipTest, TolerantReadsConvertOlderVersions)
{
    auto readAs = [&](AnimationClip& source, int version) {
        TypeTree tree;
        cliptest::GenerateTree(source, tree);
        tree.GetNode(size_t(0)).m_Version = uint16_t(version);
        AnimationClip* back = Make();
        EXPECT_TRUE(cliptest::SafeRead(*back, tree, cliptest::Write(source)));
        return back;
    };

    AnimationClip* plain = HandBuilt();
    plain->GetBindingConstant().genericBindings.clear();
    EXPECT_EQ("RootQ.w", readAs(*plain, 3)->GetFloatCurves()[0].attribute);
    EXPECT_EQ("MotionQ.w", readAs(*plain, 5)->GetFloatCurves()[0].attribute);

    AnimationClip* human = HandBuilt();
    FloatCurve muscle;
    muscle.classID = 95;
    muscle.attribute = arkimo::animation::GetMuscleClipName(50);
    human->GetFloatCurves().push_back(muscle);
    EXPECT_EQ("MotionQ.w", readAs(*human, 3)->GetFloatCurves()[0].attribute);

    // Version 5 without "m_AnimationType": legacy.
    AnimationClip* current = HandBuilt();
    EXPECT_FALSE(readAs(*current, 6)->IsLegacy());
    EXPECT_TRUE(readAs(*current, 5)->IsLegacy());

    // Old binding constants: position (+3), rotation (+4), scale (+3), anything else (+1).
    AnimationClip* old = HandBuilt();
    old->GetBindingConstant().genericBindings.clear();
    arkimo::memory::ChainedAllocator& alloc = old->GetClipAllocator();
    arkimo::ValueArrayConstant* values = alloc.Construct<arkimo::ValueArrayConstant>();
    old->GetMuscleClip()->m_Clip->m_Binding.Reset(values);
    const uint32_t pos = arkimo::CRCKey(arkimo::ePositionX), rot = arkimo::CRCKey(arkimo::eQuaternionX),
                   scale = arkimo::CRCKey(arkimo::eScaleX);
    Fill(values->m_ValueArray, values->m_Count, alloc,
         {arkimo::ValueConstant{7, pos}, arkimo::ValueConstant{}, arkimo::ValueConstant{},
          arkimo::ValueConstant{8, rot}, arkimo::ValueConstant{}, arkimo::ValueConstant{}, arkimo::ValueConstant{},
          arkimo::ValueConstant{9, scale}, arkimo::ValueConstant{}, arkimo::ValueConstant{},
          arkimo::ValueConstant{0xabc, 1}});
    const std::vector<Korvo::Animation::GenericBinding>& bindings =
        readAs(*old, 6)->GetBindingConstant().genericBindings;
    ASSERT_EQ(4u, bindings.size());
    const uint32_t kExpected[4][3] = {{7, 1, 4}, {8, 2, 4}, {9, 3, 4}, {0, 0xabc, 95}};
    for (int i = 0; i < 4; i++)
    {
        EXPECT_EQ(kExpected[i][0], bindings[size_t(i)].path) << i;
        EXPECT_EQ(kExpected[i][1], bindings[size_t(i)].attribute) << i;
        EXPECT_EQ(kExpected[i][2], bindings[size_t(i)].classID) << i;
    }
    // The streamed readers leave the bindings as stored.
    const dynamic_array<uint8_t> bytes = cliptest::Write(*old);
    AnimationClip* streamed = Make();
    ASSERT_TRUE(cliptest::Read(*streamed, bytes.data(), bytes.size()));
    EXPECT_TRUE(streamed->GetBindingConstant().genericBindings.empty());
}

// A clip stored with the old name of "m_Compressed".
struct OldNames
{
    ConstantString m_Name;
    bool legacy = false, compressed = true;
    static const char* GetTypeString() { return "AnimationClip"; }
    template <class T>
    void Transfer(T& t)
    {
        t.SetVersion(6);
        t.Transfer(m_Name, "m_Name", 1);
        t.Transfer(legacy, "m_Legacy");
        t.Transfer(compressed, "m_UseCompression");
        t.Align();
    }
};

TEST_F(AnimationClipTest, TolerantReadsApplyTheRenamedFields)
{
    OldNames stored;
    stored.compressed = false;
    TypeTree tree;
    serializetest::GenerateTree(stored, tree);
    AnimationClip* clip = Make();
    clip->SetCompressed(true);
    ASSERT_TRUE(cliptest::SafeRead(*clip, tree, serializetest::WriteToBytes(stored)));
    EXPECT_FALSE(clip->GetCompressed());
}

TEST_F(AnimationClipTest, CompressedClipsStoreOnlyThePackedRotations)
{
    AnimationClip* clip = HandBuilt();
    clip->SetCompressed(true);
    const dynamic_array<uint8_t> bytes = cliptest::Write(*clip);
    AnimationClip* back = Make();
    ASSERT_TRUE(cliptest::Read(*back, bytes.data(), bytes.size()));
    ASSERT_EQ(1u, back->GetRotationCurves().size());
    const AnimationCurveQuat& curve = back->GetRotationCurves()[0].curve;
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_NEAR(0.5f, curve.GetKey(1).time, 0.01f);
    EXPECT_NEAR(1.0f, curve.GetKey(1).value.y, 2.0f / 511);
    EXPECT_EQ("Root", back->GetRotationCurves()[0].path);

    TypeTree tree;
    cliptest::GenerateTree(*clip, tree);
    AnimationClip* tolerant = Make();
    ASSERT_TRUE(cliptest::SafeRead(*tolerant, tree, bytes));
    EXPECT_EQ(1u, tolerant->GetRotationCurves().size());

    // The dependency walk leaves the packed field out altogether.
    const uint32_t kTracking = AnimationClip::kDependencyTrackingTransfer;
    const dynamic_array<uint8_t> tracked = cliptest::Write(*clip, kTracking);
    EXPECT_LT(tracked.size(), bytes.size());
    AnimationClip* walked = Make();
    ASSERT_TRUE(cliptest::Read(*walked, tracked.data(), tracked.size(), kTracking));
    EXPECT_TRUE(walked->GetRotationCurves().empty());
    TypeTree trackedTree;
    cliptest::GenerateTree(*clip, trackedTree, kTracking);
    EXPECT_FALSE(FindNode(trackedTree, "m_CompressedRotationCurves"));
}

TEST_F(AnimationClipTest, LifeCycleNotifiesAndReturnsEveryBlock)
{
    static int s_Calls = 0;
    static AnimationClip* s_Last = nullptr;
    AnimationClip::SetDidModifyClipCallback([](AnimationClip* clip, AnimationClip::AnimationStateList&) {
        s_Calls++;
        s_Last = clip;
    });
    AnimationClip* clip = HandBuilt();
    s_Calls = 0;
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, s_Calls);
    EXPECT_EQ(clip, s_Last);
    EXPECT_TRUE(std::isinf(clip->GetCachedRange().first));

    clip->GetRange();
    clip->ClipWasModified(false);
    EXPECT_EQ(2, s_Calls);
    EXPECT_NE(nullptr, clip->GetMuscleClip());

    clip->ClearCurves();
    EXPECT_EQ(3, s_Calls);
    EXPECT_TRUE(clip->GetRotationCurves().empty() && clip->GetPositionCurves().empty() &&
                clip->GetFloatCurves().empty() && clip->GetPPtrCurves().empty());
    EXPECT_EQ(2u, clip->GetEvents().size());
    EXPECT_EQ(nullptr, clip->GetMuscleClip());
    EXPECT_EQ(0u, clip->GetMuscleClipSize());
    EXPECT_TRUE(clip->GetBindingConstant().genericBindings.empty());
    EXPECT_TRUE(clip->GetBindingConstant().pptrCurveMapping.empty());
    EXPECT_EQ(0u, clip->GetClipAllocator().GetBlockCount());
    EXPECT_EQ(std::make_pair(0.25f, 0.75f), clip->GetRange());

    // Destruction tells the states the clip is gone.
    s_Last = clip;
    m_Clips.erase(std::find(m_Clips.begin(), m_Clips.end(), clip));
    DestroySingleObject(clip);
    EXPECT_EQ(4, s_Calls);
    EXPECT_EQ(nullptr, s_Last);
}

TEST_F(AnimationClipTest, RangeAndLengthQueries)
{
    AnimationClip* fresh = Make();
    EXPECT_EQ(std::make_pair(0.0f, 0.0f), fresh->GetRange());
    fresh->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(std::make_pair(0.0f, 1.0f), fresh->GetRange());
    fresh->SetLegacy(true);
    EXPECT_EQ(1.0f, fresh->GetLength());

    AnimationClip* objects = Make();
    objects->SetSampleRate(30.0f);
    PPtrCurve curve;
    curve.curve = {PPtrKeyframe{0.0f, {}}, PPtrKeyframe{2.0f, {}}};
    objects->GetPPtrCurves().push_back(curve);
    objects->ClipWasModified();
    const std::pair<float, float> range = objects->GetRange();
    EXPECT_EQ(0.0f, range.first);
    EXPECT_FLOAT_EQ(2.0f + 1.0f / 30.0f, range.second);

    AnimationClip* legacy = Make();
    legacy->SetLegacy(true);
    Vector3Curve scale;
    scale.curve.AddKey(AnimationCurveVec3::Keyframe(0.5f, Vector3f(1, 1, 1)));
    scale.curve.AddKey(AnimationCurveVec3::Keyframe(2.0f, Vector3f(1, 1, 1)));
    legacy->GetScaleCurves().push_back(scale);
    legacy->ClipWasModified();
    EXPECT_EQ(2.0f, legacy->GetLength());

    AnimationClip* muscle = HandBuilt();
    muscle->ClipWasModified();
    EXPECT_EQ(1.0f, muscle->GetLength());
    EXPECT_EQ(0.0f, muscle->GetRange().first);
    EXPECT_EQ(1.0f, muscle->GetRange().second);
    EXPECT_FLOAT_EQ(10.0f, muscle->GetApparentSpeed());
    EXPECT_TRUE(muscle->IsLooping());
    EXPECT_EQ(1.0f, muscle->GetAverageDuration());
}

TEST_F(AnimationClipTest, LoopingHumanMotionAndStats)
{
    AnimationClip* clip = HandBuilt();
    clip->SetMuscleClip(clip->GetMuscleClip(), 0);
    EXPECT_TRUE(clip->IsLooping());
    EXPECT_EQ(nullptr, clip->GetRuntimeAsset());

    // Transform bindings only and no muscle names: not human.
    clip->SetMuscleClip(clip->GetMuscleClip(), kMuscleClipSize);
    EXPECT_FALSE(clip->IsHumanMotion());
    Korvo::Animation::GenericBinding animator;
    animator.classID = 95;
    animator.customType = 8;
    clip->GetBindingConstant().genericBindings.push_back(animator);
    EXPECT_TRUE(clip->IsHumanMotion());

    AnimationClip* curves = Make();
    FloatCurve f;
    f.classID = 95;
    f.attribute = arkimo::animation::GetMuscleClipName(13);
    curves->GetFloatCurves().push_back(f);
    EXPECT_FALSE(curves->IsHumanMotion());
    curves->GetFloatCurves()[0].attribute = arkimo::animation::GetMuscleClipName(14);
    EXPECT_TRUE(curves->IsHumanMotion());

    Korvo::Animation::GenericBinding b;
    b.classID = 4;
    for (uint32_t attribute : {2u, 3u, 4u, 9u})
    {
        b.attribute = attribute;
        clip->GetBindingConstant().genericBindings.push_back(b);
    }
    b.classID = 114;
    clip->GetBindingConstant().genericBindings.push_back(b);
    // The muscle custom type on another class is a generic curve: muscles are the animator's.
    b.classID = 96;
    b.customType = 8;
    clip->GetBindingConstant().genericBindings.push_back(b);
    b.isPPtrCurve = 1;
    clip->GetBindingConstant().genericBindings.push_back(b);
    AnimationClipStats stats;
    clip->GetStats(stats);
    const int32_t expected[12] = {int32_t(kMuscleClipSize), 1, 1, 1, 1, 1, 2, 1, 3 + 4 + 3 + 3 + 1 + 1 + 1 + 1, 2, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, &stats, sizeof(expected)));
}

namespace
{
struct Records
{
    std::vector<CompressedAnimationCurve>& list;
    static const char* GetTypeString() { return "Records"; }
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(list, "m_CompressedRotationCurves");
    }
};
}

// Writes the fuzz seeds: KORVO_CLIP_SEED_DIR=tests/Runtime/Animation/AnimationClipCorpus
// AnimationTests --gtest_also_run_disabled_tests --gtest_filter=*WriteFuzzSeeds
TEST_F(AnimationClipTest, DISABLED_WriteFuzzSeeds)
{
    const char* dir = std::getenv("KORVO_CLIP_SEED_DIR");
    ASSERT_NE(nullptr, dir);
    auto save = [&](const char* name, uint8_t mode, const std::vector<uint8_t>& prefix, const dynamic_array<uint8_t>& bytes) {
        FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fputc(mode, f);
        std::fwrite(prefix.data(), 1, prefix.size(), f);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    AnimationClip* clip = HandBuilt();
    const dynamic_array<uint8_t> bytes = cliptest::Write(*clip);
    save("streamed", 0, {}, bytes);
    save("swapped", 1, {}, cliptest::Write<true>(*clip));
    save("tolerant", 2, {}, bytes);
    save("tolerant-version3", 3, {0, 0, 0, 3, 0, 0, 0}, bytes);
    clip->SetCompressed(true);
    save("compressed", 0, {}, cliptest::Write(*clip));
    std::vector<CompressedAnimationCurve> packed;
    clip->CompressCurves(packed);
    Records records{packed};
    save("records", 4, {}, serializetest::WriteToBytes(records));
}
