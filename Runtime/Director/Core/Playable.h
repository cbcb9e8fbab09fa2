#pragma once
// Playable: a node of a graph of time-based content. Input ports carry a weight and the playable
// feeding them; output ports name the playable they feed, or the player sentinel when the output
// feeds a director player. A controller walks the graph from its root through the weighted inputs:
// a prepare walk (PrepareFrameVisitor, following playing inputs even at weight 0) and a process walk
// (ProcessVisitor), with a topology hash over the reached playables' connection versions.
//
// Playables defined by scripts take part through four optional script methods ("PrepareFrame",
// "ProcessFrame", "OnSetTime", "OnSetPlayState"), cached once per class by the director manager. A
// playable made for a script object joins the manager's list at the next stage start and is destroyed
// only through ScheduleForDestruction. Native playables (null class) have no script methods.
//
// Connections refuse a cycle when it is made: an input whose playable already reaches this one
// through its own inputs (or is this one) is not connected, so every walk ends.

#include "Runtime/Director/Core/PlayableConnections.h"

#include "Platform/ScriptRuntime/ScriptingClass.h"

#include <cstdint>

class DirectorPlayer;
class ScriptingObject;

enum PlayState : int32_t
{
    kPlayStatePaused = 0,
    kPlayStatePlaying = 1,
};

struct FrameData
{
    uint32_t m_UpdateId = 0;
    double m_Time = 0.0;
    double m_LastTime = 0.0;
    float m_TimeScale = 1.0f;
    bool m_Multithreadable = false;
    int m_TopologyFlags = 0;
    ScriptingObject* m_PlayerData = nullptr;

    enum
    {
        kTopologyChanged = 1,
    };
};

// What script methods receive: 28 bytes packed at 4, time and last time at full precision.
#pragma pack(push, 4)
struct ScriptFrameData
{
    int32_t updateId;
    double time;
    double lastTime;
    double timeScale;
};
#pragma pack(pop)
static_assert(sizeof(ScriptFrameData) == 28, "the script view of the frame data is 28 bytes");

ScriptFrameData MakeScriptFrameData(const FrameData& data);

class Playable
{
public:
    // Bound to an existing script object (may be null).
    explicit Playable(ScriptingObject* instance);
    // Makes a script object of the class first; a null class gives a native playable.
    explicit Playable(ScriptingClass* klass);
    virtual ~Playable();
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    virtual bool IsMultithreadable() const { return m_ScriptMethodsIndex == -1; }
    virtual void PrepareFrame(const FrameData& data, Playable* parent);
    virtual void SetTime(double time);
    virtual double GetTime() const { return 0.0; }
    virtual void SetPlayState(PlayState state);
    virtual PlayState GetPlayState() const { return m_PlayState; }
    virtual void SetData(uint64_t id, void* data);
    virtual void Process(int port, const FrameData& data, DirectorPlayer* player, void* userData);
    virtual void DeallocateResources();
    virtual bool SetInputConnection(Playable* playable, int port);
    virtual bool SetOutputConnection(Playable* playable, int port);

    // Input side first (target's input port; -1 appends), then the source's output port (-1 is 0).
    // True when every step that ran succeeded; a failed output side keeps the new input.
    static bool Connect(Playable* source, Playable* target, int sourceOutputPort, int targetInputPort);
    static void Disconnect(Playable* playable, int inputPort);
    // Disconnects every input and keeps the outputs with their connections.
    void ClearInputs();

    static ScriptingObject* GetScriptInstance(const Playable* playable);
    // The reserved output value of a root bound to a player; never a real playable.
    static Playable* PlayerSentinel();
    static bool IsRealPlayable(const Playable* playable) { return playable != nullptr && playable != PlayerSentinel(); }

    void SetInputWeight(int port, float weight);
    float GetInputWeight(int port) const;
    int GetInputCount() const { return int(m_Connections->inputs.size()); }
    int GetOutputCount() const { return int(m_Connections->outputs.size()); }
    // Null for a port out of range.
    Playable* GetInput(int port) const;
    Playable* GetOutput(int port) const;
    const ConnectionList& GetConnections() const { return *m_Connections; }
    uint32_t GetConnectionVersion() const { return m_ConnectionVersion; }
    int16_t GetScriptMethodsIndex() const { return m_ScriptMethodsIndex; }
    uint32_t GetScriptHandle() const { return m_ScriptHandle; }
    // The playable's identity for scripts: from a counter, never 0, given to no other playable
    // until the counter wraps after 2^32 playables.
    int32_t GetUniqueId() const { return m_UniqueId; }

    void ScheduleForDestruction();

    static void PrepareFrameVisitor(const FrameData& data, Playable* playable, Playable* parent, DirectorPlayer* player,
                                    int port, void* userData);
    static void ProcessVisitor(const FrameData& data, Playable* playable, Playable* parent, DirectorPlayer* player,
                               int port, void* userData);

protected:
    // Whether playable reaches this one through its inputs (or is this one).
    bool WouldMakeCycle(const Playable* playable) const;

    // Calls f for every real input playable; the list is read again per slot, since a script
    // method called by f may change it.
    template <class F>
    void ForEachInput(F f)
    {
        for (size_t i = 0; i < m_Connections->inputs.size(); ++i)
            if (Playable* input = m_Connections->inputs[i].playable; IsRealPlayable(input))
                f(input);
    }

private:
    void Construct(ScriptingObject* instance);

    ScriptingObject* m_ScriptInstance = nullptr;
    PlayState m_PlayState = kPlayStatePlaying;
    ConnectionList* m_Connections = nullptr;
    int16_t m_ScriptMethodsIndex = -1;
    uint32_t m_ScriptHandle = 0;
    uint32_t m_ConnectionVersion = 1;
    int32_t m_UniqueId = 0;
};

// The graph walker: pre-order visits of playables reached with a positive weight, and a post-order
// topology hash of every reached playable's connection version.
class RecursivePlayableTraverser
{
public:
    typedef void (*Visitor)(const FrameData& data, Playable* playable, Playable* parent, DirectorPlayer* player,
                            int port, void* userData);

    RecursivePlayableTraverser(Visitor visitor, bool followPlayingInputs)
        : m_Visitor(visitor), m_FollowPlayingInputs(followPlayingInputs)
    {
    }

    void Traverse(const FrameData& data, Playable* playable, Playable* parent, DirectorPlayer* player, int port,
                  void* userData, float weight);

    static uint64_t HashContribution(uint32_t connectionVersion);

    bool m_Multithreadable = true;
    uint64_t m_TopologyHash = 0;

private:
    Visitor m_Visitor;
    bool m_FollowPlayingInputs;
};
