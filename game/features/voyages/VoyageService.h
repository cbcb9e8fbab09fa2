#pragma once
// The voyage service, the one entry point through which screens read and change voyages: the active
// and completed voyage, every voyage request with a typed callback, and the polling of the active
// voyage's narrative log. VoyageMessages is the static set of requests it (and the console) sends.

#include "game/core/net/NetMsg.h"
#include "game/features/voyages/VoyagesRecords.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingDelegate.h"
#include "Platform/ScriptRuntime/ScriptingEnumerator.h"

namespace Game
{
class OwnedCrew;

using VoyageCrewList = ScriptRuntime::List<ScriptRuntime::Ref<OwnedCrew>>;

// Every request is one NetMsg call; the voyage id goes under the voyage-id key in decimal.
class VoyageMessages
{
public:
    // Console.
    static Ref<NetMsg> Describe(String descriptionSymbol, CallbackDelegate onSuccess, CallbackDelegate onError);
    // The crew ids in list order joined by the separator; the ship name only when it has text.
    static Ref<NetMsg> Start(String descriptionSymbol, int32_t shipId, Ref<VoyageCrewList> crew, String shipName,
                             CallbackDelegate onSuccess, CallbackDelegate onError);
    // Console: Start's path with plain ids and no ship name.
    static Ref<NetMsg> ConsoleStart(String descriptionSymbol, int32_t shipId, Ref<Array<int32_t>> crewIds, CallbackDelegate onSuccess,
                                    CallbackDelegate onError);
    static Ref<NetMsg> Refresh(int32_t voyageId, bool latestOnly, CallbackDelegate onSuccess, CallbackDelegate onError);
    // Refresh's path with both flags true.
    static Ref<NetMsg> RefreshState(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Summary(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Revive(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Recall(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Speedup(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Abandon(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Complete(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> CompleteAsFailed(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> RegenerateNarrative(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> Claim(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError);
    // optionIndex: the position in the dilemma's resolutions, from 0.
    static Ref<NetMsg> ResolveDilemma(int32_t voyageId, int32_t dilemmaId, int32_t optionIndex, CallbackDelegate onSuccess,
                                      CallbackDelegate onError);
    // Console.
    static Ref<NetMsg> FastForward(int32_t voyageId, int32_t amount, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> QueueDilemma(int32_t voyageId, String dilemmaSymbol, CallbackDelegate onSuccess, CallbackDelegate onError);
    static Ref<NetMsg> ChangeHP(int32_t voyageId, int32_t hp, CallbackDelegate onSuccess, CallbackDelegate onError);
    // No callbacks.
    static Ref<NetMsg> UpdateFirstLeave(int32_t voyageId);
};

using NarrativeEventHandler = ScriptRuntime::Delegate<void(Ref<ScriptingObject>, Ref<NarrativeEventArgs>)>;
using NarrativeCallback = ScriptRuntime::Delegate<void(Ref<NarrativeEvents>)>;
using BeginCallback = ScriptRuntime::Delegate<void(bool, String)>;
using SummaryCallback = ScriptRuntime::Delegate<void(Ref<VoyageSummary>)>;
using SuccessCallback = ScriptRuntime::Delegate<void(bool)>;

// What screens use of the voyage service. Callbacks given as null are not called; operations that
// look a voyage up send nothing (and call nothing back) when none matches.
class IVoyageService
{
public:
    virtual ~IVoyageService() = default;
    virtual void add_NarrativeEvent(NarrativeEventHandler handler) = 0;
    virtual void remove_NarrativeEvent(NarrativeEventHandler handler) = 0;
    // The first description on offer, or null.
    virtual Ref<VoyageDescription> GetVoyageDescription() = 0;
    // The first voyage in state 1, 2 or 3, or null.
    virtual Ref<Voyage> FindActive() = 0;
    // The first voyage in state 2 or 4, or null.
    virtual Ref<Voyage> FindCompleted() = 0;
    // The active voyage's log (only the new entries when latestOnly); null on failure.
    virtual void GetNarrative(bool latestOnly, NarrativeCallback callback) = 0;
    virtual void GetLatestNarrative(NarrativeCallback callback) = 0;
    virtual void GetNarrativeLog(NarrativeCallback callback) = 0;
    // The completed voyage's regenerated log.
    virtual void GetNarrativeCompleted(NarrativeCallback callback) = 0;
    // (true, null), or (false, the message of the failed answer's body or null).
    virtual void Begin(String descriptionSymbol, int32_t shipId, Ref<VoyageCrewList> crew, String shipName, BeginCallback callback) = 0;
    virtual void Summary(int32_t voyageId, SummaryCallback callback) = 0;
    virtual void RefreshOnce(int32_t voyageId, SuccessCallback callback) = 0;
    virtual void RefreshState(int32_t voyageId, SuccessCallback callback) = 0;
    virtual void Revive(int32_t voyageId, SuccessCallback callback) = 0;
    // Stops the log polling first.
    virtual void Recall(int32_t voyageId, SuccessCallback callback) = 0;
    virtual void SpeedUp(int32_t voyageId, SuccessCallback callback) = 0;
    virtual void Abandon(int32_t voyageId, SuccessCallback callback) = 0;
    virtual void Complete(int32_t voyageId, SuccessCallback callback) = 0;
    virtual void Claim(int32_t voyageId, SuccessCallback callback) = 0;
    virtual void ClaimAsFailed(int32_t voyageId, SuccessCallback callback) = 0;
    // A sample dilemma built here; no request.
    virtual Ref<Dilemma> GetDilemma() = 0;
    virtual void ResolveDilemma(int32_t voyageId, int32_t dilemmaId, int32_t optionIndex, SuccessCallback callback) = 0;
    // Waits delay seconds of game time, then polls the active voyage's new entries every interval
    // seconds (without waiting for the answers) until its HP is below 1 or StopLog.
    virtual void StartLog(float delay, float interval) = 0;
    virtual void StopLog() = 0;
};

// The bare host of the log polling: a hidden scene object that survives scene loads.
class VoyageLogHandler final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(VoyageLogHandler, ReravUveruv::ViroZizuvadez)
};

// The one service. Its state (the polling and its host, the voyage it polls, the subscribers) is
// all the feature keeps between calls; a forced restart and the tests drop it with Reset.
class VoyageService final : public ScriptingObject, public IVoyageService
{
    KORVO_SCRIPT_CLASS(VoyageService, ScriptingObject)
public:
    Ref<ReravUveruv::Coroutine> logCoroutine; // null before the first StartLog
    Ref<VoyageLogHandler> logHandler;
    Ref<Voyage> polledVoyage; // the voyage the running poll looked up, once
    NarrativeEventHandler narrativeEvent;

    static Ref<VoyageService> get_Instance();
    // Stops the polling, destroys its host, forgets the service and the log cell marked for typing.
    static void Reset();

    void add_NarrativeEvent(NarrativeEventHandler handler) override;
    void remove_NarrativeEvent(NarrativeEventHandler handler) override;
    Ref<VoyageDescription> GetVoyageDescription() override;
    Ref<Voyage> FindActive() override;
    Ref<Voyage> FindCompleted() override;
    void GetNarrative(bool latestOnly, NarrativeCallback callback) override;
    void GetLatestNarrative(NarrativeCallback callback) override { GetNarrative(true, std::move(callback)); }
    void GetNarrativeLog(NarrativeCallback callback) override { GetNarrative(false, std::move(callback)); }
    void GetNarrativeCompleted(NarrativeCallback callback) override;
    void Begin(String descriptionSymbol, int32_t shipId, Ref<VoyageCrewList> crew, String shipName, BeginCallback callback) override;
    void Summary(int32_t voyageId, SummaryCallback callback) override;
    void RefreshOnce(int32_t voyageId, SuccessCallback callback) override;
    void RefreshState(int32_t voyageId, SuccessCallback callback) override;
    void Revive(int32_t voyageId, SuccessCallback callback) override;
    void Recall(int32_t voyageId, SuccessCallback callback) override;
    void SpeedUp(int32_t voyageId, SuccessCallback callback) override;
    void Abandon(int32_t voyageId, SuccessCallback callback) override;
    void Complete(int32_t voyageId, SuccessCallback callback) override;
    void Claim(int32_t voyageId, SuccessCallback callback) override;
    void ClaimAsFailed(int32_t voyageId, SuccessCallback callback) override;
    Ref<Dilemma> GetDilemma() override;
    void ResolveDilemma(int32_t voyageId, int32_t dilemmaId, int32_t optionIndex, SuccessCallback callback) override;
    void StartLog(float delay, float interval) override;
    void StopLog() override;

    // Whether a polling coroutine is running now.
    bool IsLogRunning() const { return m_LogRunning; }

private:
    // The host, made anew when there is none or it was destroyed.
    Ref<VoyageLogHandler> LogHandler();
    ScriptRuntime::IEnumeratorRef RefreshLog(float delay, float interval);
    void RaiseNarrativeEvent(Ref<NarrativeLog> log);

    bool m_LogRunning;
};

void RegisterVoyageServiceClasses(ScriptRuntime::ImageBuilder& image);
}
