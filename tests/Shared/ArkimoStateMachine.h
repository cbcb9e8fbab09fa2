#pragma once
// State machines for the evaluator's tests, fuzzer and benchmarks: a mock playable graph whose
// playables record their inputs, weights, clips, play states and messages (and the graph every
// connect and disconnect), a fake behaviour player, clips and an animation set, typed parameters,
// a recipe that lays a state machine constant out in one allocator, and a rig that evaluates it.

#include "Runtime/arkimo/generic/CRC32.h"
#include "Runtime/arkimo/statemachine/StateMachine.h"
#include "tests/Shared/ArkimoBlendTree.h"

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace korvotest
{
using namespace arkimo::statemachine;

// [SECTION] Clips and the animation set

struct FakeClip : PlayableAsset
{
    int32_t id = 0;
    float duration = 1.0f;
    int32_t classID = kAnimationClipClassID;
    FakeClip(int32_t i, float d) : id(i), duration(d) {}
    int32_t GetClassID() const override { return classID; }
    int32_t GetInstanceID() const override { return id; }
    float GetAverageDuration() const override { return duration; }
};

struct FakeAnimationSet : arkimo::animation::AnimationSet
{
    std::vector<std::unique_ptr<FakeClip>> clips;
    std::vector<std::unique_ptr<arkimo::animation::ClipMuscleConstant>> ranges; // each clip's time range
    std::vector<const arkimo::animation::ClipMuscleConstant*> constants;

    // Clip i has instance ID 100 + i and lasts durations[i] seconds.
    explicit FakeAnimationSet(std::vector<float> durations = {1.0f, 1.0f, 1.0f, 1.0f})
    {
        for (size_t i = 0; i < durations.size(); i++)
        {
            clips.push_back(std::make_unique<FakeClip>(int32_t(100 + i), durations[i]));
            ranges.push_back(std::make_unique<arkimo::animation::ClipMuscleConstant>());
            ranges.back()->m_StopTime = durations[i];
            constants.push_back(ranges.back().get());
        }
    }
    uint32_t GetClipCount() const override { return uint32_t(clips.size()); }
    const arkimo::animation::ClipMuscleConstant* GetClipConstant(int32_t i) const override
    {
        return i >= 0 && size_t(i) < constants.size() ? constants[i] : nullptr;
    }
    const PlayableAsset* GetClip(int32_t i) const override
    {
        return i >= 0 && size_t(i) < clips.size() ? clips[i].get() : nullptr;
    }
};

// [SECTION] The mock graph

struct MockGraph;

// The common part of the three kinds: inputs with weights, and what was set on it.
template <class Base>
struct MockPlayableT : Base
{
    MockGraph* graph = nullptr;
    int id = 0;
    const char* kind = "";
    std::vector<arkimo::statemachine::AnimationPlayable*> inputs;
    std::vector<float> weights;
    int32_t playState = -1;
    StateMachineMessage message = kNoMessage;
    std::vector<StateMachineMessage> messages; // every message set, in order
    const PlayableAsset* asset = nullptr;
    bool released = false;

    int32_t GetInputCount() const override { return int32_t(inputs.size()); }
    arkimo::statemachine::AnimationPlayable* GetInput(int32_t i) const override
    {
        return i >= 0 && size_t(i) < inputs.size() ? inputs[i] : nullptr;
    }
    float GetInputWeight(int32_t i) const override { return i >= 0 && size_t(i) < weights.size() ? weights[i] : -1.0f; }
    void SetInputWeight(int32_t i, float w) override
    {
        if (w >= 0.0f && i >= 0 && size_t(i) < weights.size())
            weights[i] = w;
    }
    void SetPlayState(int32_t state) override { playState = state; }
    const PlayableAsset* GetAsset() const override { return asset; }
    void SetStateMachineMessage(StateMachineMessage m) override
    {
        message = m;
        messages.push_back(m);
    }
    void DeallocateResourcesRecursive() override
    {
        released = true;
        for (auto* input : inputs)
            if (input != nullptr)
                input->DeallocateResourcesRecursive();
    }
    void DestroyRecursive(arkimo::memory::Allocator& alloc) override;
};

using MockPlayable = MockPlayableT<arkimo::statemachine::AnimationPlayable>;

struct MockClipPlayable : MockPlayableT<AnimationClipPlayable>
{
    void SetClip(const PlayableAsset* clip) override { asset = clip; }
};

struct MockPosePlayable : MockPlayableT<AnimationPosePlayable>
{
    bool mustCapture = false;
    void SetMustCapturePose(bool capture) override { mustCapture = capture; }
};

struct MockGraph : AnimationPlayableGraph
{
    std::vector<std::string> log; // "connect 3 > 1 @0", "disconnect 1 @0", "destroy 3"
    int nextId = 1;
    int live = 0;

    template <class T>
    T* Make(arkimo::memory::Allocator& alloc, const char* kind)
    {
        void* p = alloc.Allocate(sizeof(T), alignof(T));
        if (p == nullptr)
            return nullptr;
        T* t = new (p) T();
        t->graph = this;
        t->id = nextId++;
        t->kind = kind;
        live++;
        return t;
    }
    arkimo::statemachine::AnimationPlayable* CreateMixerPlayable(arkimo::memory::Allocator& alloc) override
    {
        return Make<MockPlayable>(alloc, "mixer");
    }
    AnimationClipPlayable* CreateClipPlayable(arkimo::memory::Allocator& alloc) override
    {
        return Make<MockClipPlayable>(alloc, "clip");
    }
    AnimationPosePlayable* CreatePosePlayable(arkimo::memory::Allocator& alloc) override
    {
        return Make<MockPosePlayable>(alloc, "pose");
    }

    static int Id(const arkimo::statemachine::AnimationPlayable* p);
    static std::vector<arkimo::statemachine::AnimationPlayable*>& Inputs(arkimo::statemachine::AnimationPlayable* p);
    static std::vector<float>& Weights(arkimo::statemachine::AnimationPlayable* p);

    bool ConnectNoTopologyChange(arkimo::statemachine::AnimationPlayable* source,
                                 arkimo::statemachine::AnimationPlayable* destination, int32_t,
                                 int32_t port) override
    {
        auto& inputs = Inputs(destination);
        auto& weights = Weights(destination);
        if (port < 0)
            port = int32_t(inputs.size());
        if (size_t(port) >= inputs.size())
        {
            inputs.resize(size_t(port) + 1, nullptr);
            weights.resize(size_t(port) + 1, 0.0f);
        }
        inputs[port] = source;
        log.push_back("connect " + std::to_string(Id(source)) + " > " + std::to_string(Id(destination)) + " @" +
                      std::to_string(port));
        return true;
    }
    void DisconnectNoTopologyChange(arkimo::statemachine::AnimationPlayable* playable, int32_t index) override
    {
        auto& inputs = Inputs(playable);
        if (index >= 0 && size_t(index) < inputs.size())
            inputs[index] = nullptr;
        log.push_back("disconnect " + std::to_string(Id(playable)) + " @" + std::to_string(index));
    }
    // The entries of the log that start with prefix.
    size_t Count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const std::string& line : log)
            n += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return n;
    }
};

template <class Base>
void MockPlayableT<Base>::DestroyRecursive(arkimo::memory::Allocator& alloc)
{
    for (auto* input : inputs)
        if (input != nullptr)
            input->DestroyRecursive(alloc);
    graph->log.push_back("destroy " + std::to_string(id));
    graph->live--;
    this->~MockPlayableT();
    alloc.Deallocate(this);
}

template <class F>
auto WithMock(arkimo::statemachine::AnimationPlayable* p, F f) -> decltype(f(*static_cast<MockPlayable*>(p)))
{
    if (auto* c = p->AsClipPlayable())
        return f(*static_cast<MockClipPlayable*>(c));
    if (auto* pose = p->AsPosePlayable())
        return f(*static_cast<MockPosePlayable*>(pose));
    return f(*static_cast<MockPlayable*>(p));
}

inline int MockGraph::Id(const arkimo::statemachine::AnimationPlayable* p)
{
    if (p == nullptr)
        return 0;
    return WithMock(const_cast<arkimo::statemachine::AnimationPlayable*>(p), [](auto& m) { return m.id; });
}
inline std::vector<arkimo::statemachine::AnimationPlayable*>& MockGraph::Inputs(arkimo::statemachine::AnimationPlayable* p)
{
    return WithMock(p, [](auto& m) -> std::vector<arkimo::statemachine::AnimationPlayable*>& { return m.inputs; });
}
inline std::vector<float>& MockGraph::Weights(arkimo::statemachine::AnimationPlayable* p)
{
    return WithMock(p, [](auto& m) -> std::vector<float>& { return m.weights; });
}
inline StateMachineMessage MessageOf(arkimo::statemachine::AnimationPlayable* p)
{
    return WithMock(p, [](auto& m) { return m.message; });
}
inline const char* KindOf(arkimo::statemachine::AnimationPlayable* p)
{
    return WithMock(p, [](auto& m) { return m.kind; });
}

// [SECTION] The behaviour player

struct FakeBehaviourPlayer : StateMachineBehaviourPlayer
{
    bool enabled = true;
    bool wantsMessages = true;
    struct Fired
    {
        uint32_t fullPathID;
        int32_t layer;
        StateMachineMessage message;
    };
    std::vector<Fired> fired;
    std::function<void(const Fired&)> onFire; // may disable the player, as a behaviour can

    bool IsSenderEnabled() const override { return enabled; }
    bool SenderWantsStateMachineMessages() const override { return wantsMessages; }
    void FireStateMachineBehaviour(uint32_t fullPathID, int32_t layer, StateMachineMessage message) override
    {
        fired.push_back({fullPathID, layer, message});
        if (onFire)
            onFire(fired.back());
    }
};

// [SECTION] Parameters

// Parameters of mixed kinds, named by their texts, all zero at first.
struct Parameters
{
    arkimo::ValueArrayConstant* constant = nullptr;
    arkimo::ValueArray* values = nullptr;
    std::vector<uint8_t> resetTriggers;

    Parameters(const std::vector<std::pair<std::string, arkimo::ValueType>>& list, arkimo::memory::Allocator& alloc)
    {
        constant = new (alloc.Allocate(sizeof(arkimo::ValueArrayConstant), 8)) arkimo::ValueArrayConstant();
        auto* values_ = list.empty() ? nullptr
                                     : static_cast<arkimo::ValueConstant*>(alloc.Allocate(sizeof(arkimo::ValueConstant) * list.size(), 16));
        uint32_t counts[16] = {};
        for (size_t i = 0; i < list.size(); i++)
        {
            uint32_t block = list[i].second == arkimo::kValueTrigger ? uint32_t(arkimo::kValueBool) : uint32_t(list[i].second);
            new (values_ + i) arkimo::ValueConstant{arkimo::CRC32(list[i].first.c_str()), 0, uint32_t(list[i].second),
                                                   counts[block]++};
        }
        constant->m_Count = uint32_t(list.size());
        constant->m_ValueArray.Reset(values_);
        values = arkimo::CreateValueArray(constant, alloc);
        resetTriggers.assign(values->m_BoolCount + 1, 0);
    }
    static uint32_t Id(const char* name) { return arkimo::CRC32(name); }
    const arkimo::ValueConstant& Value(const char* name) const
    {
        return constant->m_ValueArray[arkimo::FindValueIndex(constant, Id(name))];
    }
    void SetBool(const char* name, bool b) { values->m_BoolValues[Value(name).m_Index] = b ? 1 : 0; }
    void SetInt(const char* name, int32_t i) { values->m_IntValues[Value(name).m_Index] = i; }
    void SetFloat(const char* name, float f) { values->m_FloatValues[Value(name).m_Index] = f; }
    bool ResetFlagged(const char* name) const { return resetTriggers[Value(name).m_Index] != 0; }
    // What the controller does after its machines ran: clears the flagged triggers.
    void ClearFlaggedTriggers()
    {
        for (uint32_t i = 0; i < values->m_BoolCount; i++)
            if (resetTriggers[i] != 0)
            {
                values->m_BoolValues[i] = 0;
                resetTriggers[i] = 0;
            }
    }
};

// [SECTION] The recipe

struct StateMachineRecipe
{
    struct Condition
    {
        uint32_t mode = kConditionModeIf;
        std::string parameter;
        float threshold = 0.0f;
    };
    struct Transition
    {
        uint32_t destination = 0;
        std::vector<Condition> conditions;
        float duration = 0.25f, offset = 0.0f, exitTime = 0.9f;
        bool hasExitTime = false, fixedDuration = false;
        int32_t interruption = kInterruptionNone;
        bool ordered = false, toSelf = false;
        uint32_t fullPathID = 0;
    };
    struct SelectorTransition
    {
        uint32_t destination = 0;
        std::vector<Condition> conditions;
    };
    struct Selector
    {
        bool entry = true;
        uint32_t fullPathID = 0;
        std::vector<SelectorTransition> transitions;
    };
    struct State
    {
        std::string name;
        std::vector<Transition> transitions;
        std::vector<int32_t> treeIndex;   // a tree a motion set, −1 for none
        std::vector<BlendTreeBuilder> trees;
        float speed = 1.0f, cycleOffset = 0.0f;
        std::string speedParam, mirrorParam, cycleOffsetParam;
        bool ikOnFeet = false, writeDefaults = true, loop = true, mirror = false;
    };
    std::vector<State> states;
    std::vector<Transition> anyState;
    std::vector<Selector> selectors;
    uint32_t defaultState = 0;
    uint32_t motionSets = 1;

    // A state playing one clip in every motion set.
    State& AddState(const std::string& name, int32_t clip)
    {
        State s;
        s.name = name;
        BlendTreeBuilder b;
        b.Leaf(clip);
        s.trees.push_back(b);
        s.treeIndex.assign(motionSets, 0);
        states.push_back(s);
        return states.back();
    }

    template <class T>
    static T* Array(arkimo::memory::Allocator& alloc, size_t n)
    {
        return BlendTreeBuilder::Array<T>(alloc, n);
    }
    static uint32_t Id(const std::string& name) { return name.empty() ? 0u : arkimo::CRC32(name.c_str()); }

    template <class Owner>
    static void BuildConditions(Owner& owner, const std::vector<Condition>& list, arkimo::memory::Allocator& alloc)
    {
        auto* array = Array<OffsetPtr<ConditionConstant>>(alloc, list.size());
        for (size_t i = 0; i < list.size(); i++)
        {
            auto* c = Array<ConditionConstant>(alloc, 1);
            c->m_ConditionMode = list[i].mode;
            c->m_EventID = Id(list[i].parameter);
            c->m_EventThreshold = list[i].threshold;
            array[i].Reset(c);
        }
        owner.m_ConditionConstantCount = uint32_t(list.size());
        owner.m_ConditionConstantArray.Reset(array);
    }

    static OffsetPtr<TransitionConstant>* BuildTransitions(const std::vector<Transition>& list, arkimo::memory::Allocator& alloc)
    {
        auto* array = Array<OffsetPtr<TransitionConstant>>(alloc, list.size());
        for (size_t i = 0; i < list.size(); i++)
        {
            const Transition& r = list[i];
            auto* t = Array<TransitionConstant>(alloc, 1);
            BuildConditions(*t, r.conditions, alloc);
            t->m_DestinationState = r.destination;
            t->m_FullPathID = r.fullPathID;
            t->m_TransitionDuration = r.duration;
            t->m_TransitionOffset = r.offset;
            t->m_ExitTime = r.exitTime;
            t->m_HasExitTime = r.hasExitTime;
            t->m_HasFixedDuration = r.fixedDuration;
            t->m_InterruptionSource = r.interruption;
            t->m_OrderedInterruption = r.ordered;
            t->m_CanTransitionToSelf = r.toSelf;
            array[i].Reset(t);
        }
        return array;
    }

    // Every array comes from alloc (a chained allocator keeps them in reach of each other).
    StateMachineConstant* Build(arkimo::memory::Allocator& alloc) const
    {
        auto* c = Array<StateMachineConstant>(alloc, 1);
        c->m_MotionSetCount = motionSets;
        c->m_DefaultState = defaultState;
        auto* states_ = Array<OffsetPtr<StateConstant>>(alloc, states.size());
        for (size_t i = 0; i < states.size(); i++)
        {
            const State& r = states[i];
            auto* s = Array<StateConstant>(alloc, 1);
            s->m_TransitionConstantCount = uint32_t(r.transitions.size());
            s->m_TransitionConstantArray.Reset(BuildTransitions(r.transitions, alloc));
            auto* indices = Array<int32_t>(alloc, r.treeIndex.size());
            for (size_t m = 0; m < r.treeIndex.size(); m++)
                indices[m] = r.treeIndex[m];
            s->m_BlendTreeConstantIndexCount = uint32_t(r.treeIndex.size());
            s->m_BlendTreeConstantIndexArray.Reset(indices);
            auto* trees = Array<OffsetPtr<arkimo::animation::BlendTreeConstant>>(alloc, r.trees.size());
            for (size_t t = 0; t < r.trees.size(); t++)
                trees[t].Reset(r.trees[t].Build(alloc));
            s->m_BlendTreeConstantCount = uint32_t(r.trees.size());
            s->m_BlendTreeConstantArray.Reset(trees);
            s->m_NameID = Id(r.name);
            s->m_PathID = Id("Base." + r.name);
            s->m_FullPathID = Id("Base Layer." + r.name);
            s->m_TagID = Id(r.name + " tag");
            s->m_SpeedParamID = Id(r.speedParam);
            s->m_MirrorParamID = Id(r.mirrorParam);
            s->m_CycleOffsetParamID = Id(r.cycleOffsetParam);
            s->m_Speed = r.speed;
            s->m_CycleOffset = r.cycleOffset;
            s->m_IKOnFeet = r.ikOnFeet;
            s->m_WriteDefaultValues = r.writeDefaults;
            s->m_Loop = r.loop;
            s->m_Mirror = r.mirror;
            states_[i].Reset(s);
        }
        c->m_StateConstantCount = uint32_t(states.size());
        c->m_StateConstantArray.Reset(states_);
        c->m_AnyStateTransitionConstantCount = uint32_t(anyState.size());
        c->m_AnyStateTransitionConstantArray.Reset(BuildTransitions(anyState, alloc));
        auto* selectors_ = Array<OffsetPtr<SelectorStateConstant>>(alloc, selectors.size());
        for (size_t i = 0; i < selectors.size(); i++)
        {
            auto* s = Array<SelectorStateConstant>(alloc, 1);
            s->m_IsEntry = selectors[i].entry;
            s->m_FullPathID = selectors[i].fullPathID;
            auto* ts = Array<OffsetPtr<SelectorTransitionConstant>>(alloc, selectors[i].transitions.size());
            for (size_t t = 0; t < selectors[i].transitions.size(); t++)
            {
                auto* st = Array<SelectorTransitionConstant>(alloc, 1);
                st->m_Destination = selectors[i].transitions[t].destination;
                BuildConditions(*st, selectors[i].transitions[t].conditions, alloc);
                ts[t].Reset(st);
            }
            s->m_TransitionConstantCount = uint32_t(selectors[i].transitions.size());
            s->m_TransitionConstantArray.Reset(ts);
            selectors_[i].Reset(s);
        }
        c->m_SelectorStateConstantCount = uint32_t(selectors.size());
        c->m_SelectorStateConstantArray.Reset(selectors_);
        return c;
    }
};

// [SECTION] The rig: one machine with its memory, workspace, output, layer mixers and input

struct StateMachineRig
{
    arkimo::memory::Allocator& alloc;
    const StateMachineConstant& constant;
    Parameters& params;
    MockGraph graph;
    FakeBehaviourPlayer player;
    FakeAnimationSet set;
    GotoStateInfo gotoInfo;
    std::vector<float> motionSetWeights;
    std::vector<arkimo::statemachine::AnimationPlayable*> layers;
    StateMachineMemory* memory = nullptr;
    StateMachineWorkspace* workspace = nullptr;
    StateMachineOutput* output = nullptr;
    StateMachineInput input;

    StateMachineRig(const StateMachineConstant& c, Parameters& p, arkimo::memory::Allocator& a,
                    std::vector<float> durations = {1.0f, 1.0f, 1.0f, 1.0f})
        : alloc(a), constant(c), params(p), set(std::move(durations))
    {
        memory = CreateStateMachineMemory(c, a);
        workspace = CreateStateMachineWorkspace(c, 0, a);
        output = CreateStateMachineOutput(c, 0, a);
        // Out of memory: Ready() says so and nothing is evaluated.
        if (!Ready())
            return;
        workspace->m_ValuesConstant = p.constant;
        workspace->m_ResetTriggers = p.resetTriggers.data();
        motionSetWeights.assign(c.m_MotionSetCount, 1.0f);
        for (uint32_t m = 0; m < c.m_MotionSetCount; m++)
            if (arkimo::statemachine::AnimationPlayable* layer = graph.CreateMixerPlayable(a))
                layers.push_back(layer);
        if (layers.size() != c.m_MotionSetCount)
            return;
        output->m_MotionSetPlayables = layers.data();
        input.m_AnimationSet = &set;
        input.m_Values = p.values;
        input.m_MotionSetWeights = motionSetWeights.data();
        input.m_GotoStateInfo = &gotoInfo;
        input.m_FirstEval = 1;
        input.m_BehaviourPlayer = &player;
        input.m_Allocator = &a;
        input.m_Graph = &graph;
    }
    ~StateMachineRig()
    {
        for (auto* layer : layers)
            layer->DestroyRecursive(alloc);
        DestroyStateMachineOutput(output, alloc);
        DestroyStateMachineWorkspace(workspace, alloc);
        DestroyStateMachineMemory(memory, alloc);
    }
    StateMachineRig(const StateMachineRig&) = delete;
    StateMachineRig& operator=(const StateMachineRig&) = delete;

    bool Ready() const { return memory != nullptr && workspace != nullptr && output != nullptr; }
    void Evaluate(float dt)
    {
        if (!Ready() || output->m_MotionSetPlayables == nullptr)
            return;
        input.m_DeltaTime = dt;
        EvaluateStateMachine(constant, input, *output, *memory, *workspace);
        input.m_FirstEval = 0;
    }
    arkimo::statemachine::AnimationPlayable* Layer(uint32_t m = 0) const { return layers[m]; }
    arkimo::statemachine::AnimationPlayable* Side(bool current, uint32_t m = 0) const
    {
        return layers[m]->GetInput(current ? 0 : 1);
    }
    // The clip playable at input i of a side's state mixer.
    AnimationClipPlayable* Clip(bool current, int32_t i = 0, uint32_t m = 0) const
    {
        auto* side = Side(current, m);
        auto* p = side != nullptr ? side->GetInput(i) : nullptr;
        return p != nullptr ? p->AsClipPlayable() : nullptr;
    }
};
}
