// Feeds arbitrary bytes to the evaluator's constant checks, as the first byte chooses: raw bytes as
// a clip blob or as a humanoid blob, or a well-formed clip, humanoid, muscle clip or blend tree blob
// with input bytes mixed in. A constant the check accepts is then used: a clip sampled at times from
// the input, a human's default pose taken local → global → local, its root, hints and muscles, and a
// pose mirrored twice; a muscle clip evaluated at times from the input; a blend tree evaluated 60
// times with parameters from the input; a state machine (first byte 0xF0 and above) evaluated 60
// times against a mock playable graph with parameters, steps and goto requests from the input.

#include "Runtime/arkimo/animation/Clip.h"
#include "Runtime/arkimo/animation/StreamedClipWriter.h"
#include "Runtime/arkimo/human/Human.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/arkimo/animation/BlendTree.h"
#include "Runtime/arkimo/animation/ClipMuscle.h"
#include "tests/Shared/ArkimoBlendTree.h"
#include "tests/Shared/ArkimoHumanoid.h"
#include "tests/Shared/ArkimoMuscleClip.h"
#include "tests/Shared/ArkimoStateMachine.h"
#include "tests/Shared/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace arkimo;

namespace
{
bool Quiet(LogType, const char*, va_list) { return false; }

constexpr size_t kRangeSize = size_t(4) << 20;

// A clip of every store: two streamed curves over three frames, a dense table and constants.
animation::Clip* TemplateClip(memory::Allocator& alloc, size_t* size)
{
    animation::StreamedClipWriter w;
    w.Frame(0.0f, 2);
    w.Key(0, 1, 2, 3, 4);
    w.Key(1, 0, 0, 1, 0);
    w.Frame(0.5f, 1);
    w.Key(1, 0, 1, 0, 2);
    w.Frame(1.0f, 2);
    w.Key(0, 0, 0, 0, 1);
    w.Key(1, 0, 0, 0, 3);
    w.Finish();
    const float rows[] = {0, 1, 2, 3, 4, 5};
    const float constants[] = {7, 8};
    const ValueConstant bindings[2] = {{1, 0, kValueFloat, 0}, {2, 0, kValueFloat, 1}};
    animation::ClipDescription d;
    d.streamedWords = w.Words().data();
    d.streamedWordCount = uint32_t(w.Words().size());
    d.streamedCurveCount = 2;
    d.denseSamples = rows;
    d.denseSampleCount = 6;
    d.denseFrameCount = 3;
    d.denseCurveCount = 2;
    d.denseSampleRate = 10.0f;
    d.constants = constants;
    d.constantCount = 2;
    d.bindings = bindings;
    d.bindingCount = 2;
    return animation::BuildClip(d, alloc, size);
}

// Input bytes XORed into the blob at offsets the input chooses.
void Mix(uint8_t* blob, size_t size, korvotest::FuzzInput& in)
{
    const int edits = in.Take<uint8_t>() % 16;
    for (int i = 0; i < edits && size > 0; i++)
    {
        const size_t at = in.Take<uint16_t>() % size;
        blob[at] ^= in.Take<uint8_t>();
    }
}

void UseClip(const animation::Clip& clip, korvotest::FuzzInput& in, memory::Allocator& alloc)
{
    animation::ClipMemory* memory = animation::CreateClipMemory(&clip, int32_t(animation::GetCurveCount(clip)), alloc);
    animation::ClipOutput* output = animation::CreateClipOutput(&clip, alloc);
    if (memory == nullptr || output == nullptr)
        return;
    const int samples = 1 + in.Take<uint8_t>() % 8;
    const int32_t curves = int32_t(animation::GetCurveCount(clip));
    for (int i = 0; i < samples; i++)
    {
        const animation::ClipInput input{in.Take<float>()};
        animation::EvaluateClip(clip, input, *memory, *output);
        if (curves > 0)
            animation::EvaluateClipAtIndex(clip, input, *memory, int32_t(in.Take<uint32_t>() % uint32_t(curves)));
    }
}

void UseHuman(const human::Human& h, korvotest::FuzzInput& in, memory::Allocator& alloc)
{
    const skeleton::Skeleton* s = h.m_Skeleton.Get();
    skeleton::SkeletonPose* local = skeleton::CreateSkeletonPose<math::trsX>(s, alloc);
    skeleton::SkeletonPose* global = skeleton::CreateSkeletonPose<math::trsX>(s, alloc);
    if (local == nullptr || global == nullptr)
        return;
    if (h.m_SkeletonPose.Get() != nullptr)
        skeleton::SkeletonPoseCopy(h.m_SkeletonPose.Get(), local);
    skeleton::SkeletonPoseComputeGlobal(s, local, global);
    skeleton::SkeletonPoseComputeLocal(s, global, local);
    if (s->m_Count > 0)
    {
        const int32_t node = int32_t(in.Take<uint32_t>() % s->m_Count);
        skeleton::SkeletonPoseComputeGlobal(s, local, global, node, 0);
        skeleton::SkeletonPoseComputeLocal(s, global, local, node, 0);
    }
    human::HumanComputeRootXform(&h, global);
    for (int g = 0; g < human::kLastGoal; g++)
        human::HumanGetHintPosition(&h, global, human::Goal(g));
    human::HumanGetFootHeight(&h, true);

    human::HumanPose pose;
    for (float& muscle : pose.m_DoFArray)
        muscle = in.Take<float>();
    pose.m_RootX.q = math::float4(in.Take<float>(), in.Take<float>(), in.Take<float>(), in.Take<float>());
    pose.m_GoalArray[1].m_X.t.x = in.Take<float>();
    human::HumanPoseAdjustForMissingBones(&h, pose);
    human::Human2SkeletonPose(&h, pose, local);
    human::HumanPoseMirror(pose, pose);
    human::HumanPoseMirror(pose, pose);
    // Goals and hints at bones of the human; an unmapped one stands for the hips.
    auto at = [&](int bone) {
        const int32_t node = h.m_HumanBoneIndex[bone];
        return global->m_X[node != -1 ? node : h.m_HumanBoneIndex[human::kHips]].t;
    };
    const int a = in.Take<uint8_t>() % human::kLastBone;
    const int b = in.Take<uint8_t>() % human::kLastBone;
    skeleton::Skeleton2BoneIK(s, h.m_HumanBoneIndex[human::kLeftUpperLeg], h.m_HumanBoneIndex[human::kLeftLowerLeg],
                              h.m_HumanBoneIndex[human::kLeftFoot], at(a),
                              in.Take<float>(), local, global);
    skeleton::Skeleton2BoneAdjustHint(s, h.m_HumanBoneIndex[human::kRightUpperArm],
                                      h.m_HumanBoneIndex[human::kRightLowerArm], h.m_HumanBoneIndex[human::kRightHand],
                                      at(b), 1.0f, local, global, in.Take<float>());
}
}

// A muscle clip with motion, root, goal and muscle channels, laid out in one buffer.
animation::ClipMuscleConstant* TemplateMuscleClip(memory::Allocator& alloc)
{
    korvotest::MuscleClipRecipe recipe;
    recipe.sampleRate = 10.0f;
    for (int row : {0, 2, 4, 6, 7, 8, 9, 11, 13, 14, 15, 20, 21, 42, 80, 100, 140})
        recipe.channels.push_back({row, [row](float t) { return row == 6 || row == 13 || row == 20 ? 1.0f : 0.1f * row * t; }});
    animation::ClipMuscleConstant* c = korvotest::BuildMuscleClip(recipe, alloc);
    if (c != nullptr)
    {
        c->m_LoopTime = true;
        c->m_LoopBlend = true;
    }
    return c;
}

void UseMuscleClip(const animation::ClipMuscleConstant& c, korvotest::FuzzInput& in, memory::Allocator& alloc)
{
    korvotest::MuscleClipPlayer player(c, alloc);
    if (player.memory == nullptr || player.output == nullptr)
        return;
    animation::MotionOutput motion;
    animation::MotionOutputClear(&motion);
    human::HumanPose pose;
    const int steps = 1 + in.Take<uint8_t>() % 8;
    for (int i = 0; i < steps; i++)
    {
        animation::ClipMuscleInput input;
        input.m_PreviousTime = in.Take<float>();
        input.m_Time = in.Take<float>();
        input.m_TargetTime = in.Take<float>();
        input.m_TargetIndex = in.Take<uint8_t>() % 6;
        input.m_PlaybackSpeed = in.Take<float>();
        input.m_CycleOffset = in.Take<float>();
        input.m_Mirror = in.Take<uint8_t>() % 2 == 0;
        player.Evaluate(c, input, motion, pose);
        animation::EvaluateClipRootMotionDeltaX(c, input, motion, *player.memory);
    }
}

korvotest::BlendTreeBuilder TemplateTree()
{
    using korvotest::FloatParameters;
    korvotest::BlendTreeBuilder b;
    const uint32_t root = b.Direct({FloatParameters::Id("A"), FloatParameters::Id("B"), FloatParameters::Id("A")}, true);
    const uint32_t one = b.Node1d(FloatParameters::Id("A"), {0, 0.5f, 1});
    const uint32_t polar = b.Node2d(animation::kBlend2dFreeformDirectional, FloatParameters::Id("A"),
                                    FloatParameters::Id("B"), {{0, 0}, {1, 0}, {0, 1}});
    const uint32_t cart = b.Node2d(animation::kBlend2dFreeformCartesian, FloatParameters::Id("B"),
                                   FloatParameters::Id("A"), {{0, 0}, {1, 1}, {-1, 0}});
    b.nodeRecipes[root].children = {one, polar, cart};
    for (uint32_t node : {one, polar, cart})
        for (int i = 0; i < 3; i++)
        {
            const uint32_t leaf = b.Leaf(int32_t(b.nodeRecipes.size() % 4), 0.5f + i);
            b.nodeRecipes[node].children.push_back(leaf);
        }
    return b;
}

void UseBlendTree(const animation::BlendTreeConstant& tree, korvotest::FloatParameters& params, korvotest::FuzzInput& in,
                  memory::Allocator& alloc)
{
    animation::BlendTreeOutput* output = animation::CreateBlendTreeOutput(animation::GetBlendTreeLeafCount(tree), alloc);
    animation::BlendTreeWorkspace* workspace =
        animation::CreateBlendTreeWorkspace(animation::GetBlendTreeWorkspaceCount(tree), alloc);
    if (output == nullptr || workspace == nullptr)
        return;
    const animation::BlendTreeInput input{params.constant, params.values};
    for (int i = 0; i < 60; i++)
    {
        params.Set(0, in.Take<float>());
        params.Set(1, in.Take<float>());
        animation::EvaluateBlendTree(tree, input, *output, *workspace, nullptr);
    }
}

// Three states over two motion sets, with every kind of condition, exit times, interruption
// sources, ordered and self transitions, state parameters, an any-state list and an entry and an
// exit selector.
korvotest::StateMachineRecipe TemplateMachine()
{
    using namespace arkimo::statemachine;
    using Recipe = korvotest::StateMachineRecipe;
    Recipe r;
    r.motionSets = 2;
    for (int s = 0; s < 3; s++)
    {
        Recipe::State state;
        state.name = std::string("S") + char('0' + s);
        korvotest::BlendTreeBuilder one;
        const uint32_t root = one.Node1d(korvotest::Parameters::Id("F"), {0, 1});
        one.nodeRecipes[root].children = {one.Leaf(s), one.Leaf((s + 1) % 4, 0.5f)};
        korvotest::BlendTreeBuilder two = TemplateTree();
        state.trees = {one, two};
        state.treeIndex = {0, s == 2 ? -1 : 1};
        state.speedParam = s == 1 ? "F" : "";
        state.mirrorParam = "M";
        state.cycleOffsetParam = s == 0 ? "F" : "";
        state.writeDefaults = s != 2;
        state.ikOnFeet = s == 1;
        Recipe::Transition a;
        a.destination = uint32_t((s + 1) % 3);
        a.hasExitTime = true;
        a.exitTime = 0.7f + 0.4f * s;
        a.conditions = {{kConditionModeGreater, "I", 1}, {kConditionModeLess, "F", 0.5f}};
        a.interruption = s + 1;
        a.ordered = s == 0;
        Recipe::Transition b;
        b.destination = kSelectorStateEncoding + uint32_t(s % 2);
        b.conditions = {{kConditionModeIf, "T"}, {kConditionModeNotEqual, "I", 3}};
        b.duration = 0.0f;
        b.fixedDuration = true;
        Recipe::Transition c;
        c.destination = uint32_t(s);
        c.toSelf = true;
        c.conditions = {{kConditionModeEquals, "I", 5}, {kConditionModeIfNot, "M", 0}};
        state.transitions = {a, b, c};
        r.states.push_back(state);
    }
    Recipe::Transition any;
    any.destination = 2;
    any.conditions = {{kConditionModeIf, "M"}};
    any.interruption = kInterruptionSourceThenDestination;
    r.anyState = {any};
    Recipe::Selector entry{true, 11, {{1, {{kConditionModeGreater, "F", 0.2f}}}, {kSelectorStateEncoding + 1, {}}}};
    Recipe::Selector exit{false, 22, {{0, {{kConditionModeIf, "T"}}}, {kNoState, {}}}};
    r.selectors = {entry, exit};
    return r;
}

void UseStateMachine(const arkimo::statemachine::StateMachineConstant& machine, korvotest::Parameters& params,
                     korvotest::FuzzInput& in, memory::Allocator& alloc)
{
    korvotest::StateMachineRig rig(machine, params, alloc);
    if (!rig.Ready())
        return;
    for (int i = 0; i < 60; i++)
    {
        params.SetFloat("F", in.Take<float>());
        params.SetFloat("A", in.Take<float>());
        params.SetFloat("B", in.Take<float>());
        const uint8_t flags = in.Take<uint8_t>();
        params.SetBool("M", flags & 1);
        params.SetBool("T", flags & 2);
        params.SetInt("I", in.Take<int8_t>());
        rig.player.wantsMessages = (flags & 4) != 0;
        rig.player.enabled = (flags & 0x38) != 0x38;
        rig.input.m_Speed = in.Take<float>();
        if (flags & 0x40)
        {
            rig.memory->m_ActiveGotoState = true;
            rig.gotoInfo.m_StateID = flags & 0x80 ? korvotest::StateMachineRecipe::Id("Base Layer.S1") : in.Take<uint32_t>();
            rig.gotoInfo.m_NormalizedTime = in.Take<float>();
            rig.gotoInfo.m_TransitionDuration = in.Take<float>();
            rig.gotoInfo.m_TransitionTime = in.Take<float>();
            rig.gotoInfo.m_FixedDuration = flags & 0x80;
        }
        rig.Evaluate(in.Take<float>());
        params.ClearFlaggedTriggers();
    }
}

// The seeds, from the writers above: KORVO_ARKIMO_CONSTANT_SEEDS=tests/Runtime/arkimo/ArkimoConstantCorpus
// ArkimoConstantFuzzer. The built clip as a raw blob (mode 0, a 16-bit length first; the humanoid
// is larger than a raw blob may be), and each template mode without edits, with a few steps'
// times and parameters after it.
void WriteSeeds(const std::string& folder)
{
    memory::ChainedAllocator alloc(memory::ChainedAllocator::kDefaultBlockSize, kRangeSize);
    const auto save = [&](const char* name, uint8_t selector, const void* blob, size_t blobSize, const std::vector<uint8_t>& tail) {
        std::vector<uint8_t> bytes{selector};
        if (blob != nullptr)
        {
            const uint16_t length = uint16_t(blobSize);
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&length), reinterpret_cast<const uint8_t*>(&length) + 2);
            bytes.insert(bytes.end(), static_cast<const uint8_t*>(blob), static_cast<const uint8_t*>(blob) + blobSize);
        }
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        if (FILE* f = std::fopen((folder + "/" + name).c_str(), "wb"))
        {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    };
    // Steps and times: small counts, then floats 0.25 and 0.5 in turn.
    std::vector<uint8_t> steps{3, 0};
    for (int i = 0; i < 16; ++i)
    {
        const float value = i % 2 == 0 ? 0.25f : 0.5f;
        const uint8_t* at = reinterpret_cast<const uint8_t*>(&value);
        steps.insert(steps.end(), at, at + sizeof(value));
    }
    size_t clipSize = 0;
    const animation::Clip* clip = TemplateClip(alloc, &clipSize);
    if (clip != nullptr && clipSize < 4096)
        save("clip-blob", 0, clip, clipSize, steps);
    std::vector<uint8_t> noEdits{0};
    noEdits.insert(noEdits.end(), steps.begin(), steps.end());
    save("clip", 2, nullptr, 0, noEdits);
    std::vector<uint8_t> humanNoEdits{0, 0};
    humanNoEdits.insert(humanNoEdits.end(), steps.begin(), steps.end());
    save("humanoid", 3, nullptr, 0, humanNoEdits);
    save("muscle-clip", 4, nullptr, 0, noEdits);
    save("blend-tree", 5, nullptr, 0, noEdits);
    save("state-machine", 0xF0, nullptr, 0, noEdits);
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* seeds = std::getenv("KORVO_ARKIMO_CONSTANT_SEEDS"))
    {
        SetLogEntryHandler(&Quiet);
        WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_Setup = (SetLogEntryHandler(&Quiet), true);
    (void)s_Setup;
    korvotest::FuzzInput in{data, size};
    memory::ChainedAllocator alloc(memory::ChainedAllocator::kDefaultBlockSize, kRangeSize);
    // First bytes from 0xF0 choose the state machine; the others keep the modes they chose before.
    const uint8_t selector = in.Take<uint8_t>();
    const uint8_t mode = selector >= 0xF0 ? 6 : selector % 6;
    if (mode >= 4)
    {
        // Laid out in one buffer, so that the check can bound every array against it.
        const size_t bufferSize = 64 << 10;
        uint8_t* buffer = static_cast<uint8_t*>(alloc.Allocate(bufferSize, 16));
        if (buffer == nullptr)
            return 0;
        std::memset(buffer, 0, bufferSize);
        memory::InPlaceAllocator place(buffer, bufferSize);
        const size_t used = bufferSize;
        const memory::BlobExtent extent(buffer, used);
        if (mode == 4)
        {
            animation::ClipMuscleConstant* c = TemplateMuscleClip(place);
            if (c == nullptr)
                return 0;
            Mix(buffer, bufferSize - place.Remaining(), in);
            if (animation::ValidateClipMuscleConstant(*c, extent))
                UseMuscleClip(*c, in, alloc);
        }
        else if (mode == 6)
        {
            korvotest::Parameters params({{"A", kValueFloat}, {"B", kValueFloat}, {"F", kValueFloat}, {"I", kValueInt},
                                          {"T", kValueTrigger}, {"M", kValueBool}},
                                         alloc);
            statemachine::StateMachineConstant* machine = TemplateMachine().Build(place);
            // The template itself must pass, or this mode would test nothing past the check.
            static const bool s_TemplateValid = statemachine::ValidateStateMachineConstant(*machine, params.constant, 4, extent);
            if (!s_TemplateValid)
                __builtin_trap();
            Mix(buffer, bufferSize - place.Remaining(), in);
            if (statemachine::ValidateStateMachineConstant(*machine, params.constant, 4, extent) &&
                machine->m_MotionSetCount <= 16)
                UseStateMachine(*machine, params, in, alloc);
        }
        else
        {
            korvotest::FloatParameters params({"A", "B"}, alloc);
            animation::BlendTreeConstant* tree = TemplateTree().Build(place);
            Mix(buffer, bufferSize - place.Remaining(), in);
            if (animation::ValidateBlendTreeConstant(*tree, params.constant, 4, extent))
                UseBlendTree(*tree, params, in, alloc);
        }
        return 0;
    }

    uint8_t* blob = nullptr;
    size_t blobSize = 0;
    if (mode < 2)
    {
        // Raw bytes, on the 16-byte boundary a loaded blob starts on.
        blobSize = in.Take<uint16_t>() % 4096;
        blob = static_cast<uint8_t*>(alloc.Allocate(blobSize + 1, 16));
        const korvotest::FuzzInput bytes = in.Split(blobSize);
        std::memset(blob, 0, blobSize + 1);
        std::memcpy(blob, bytes.data, bytes.size);
    }
    else if (mode == 2)
        blob = reinterpret_cast<uint8_t*>(TemplateClip(alloc, &blobSize));
    else
    {
        const korvotest::HumanoidBlob humanoid = korvotest::BuildHumanoid(alloc, in.Take<uint8_t>() % 2 == 0);
        blob = reinterpret_cast<uint8_t*>(humanoid.human);
        blobSize = humanoid.size;
    }
    if (blob == nullptr)
        return 0;
    if (mode >= 2)
        Mix(blob, blobSize, in);

    const memory::BlobExtent extent(blob, blobSize);
    if (mode % 2 == 0)
    {
        if (blobSize >= sizeof(animation::Clip))
        {
            const animation::Clip& clip = *reinterpret_cast<const animation::Clip*>(blob);
            if (animation::ValidateClip(clip, extent))
                UseClip(clip, in, alloc);
        }
    }
    else if (blobSize >= sizeof(human::Human))
    {
        const human::Human& h = *reinterpret_cast<const human::Human*>(blob);
        if (human::ValidateHuman(h, extent))
            UseHuman(h, in, alloc);
    }
    return 0;
}
