#include "game/features/voyages/VoyageService.h"
#include "game/features/voyages/VoyageNarrative.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/json/ResponseParser.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewRecords.h"

#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Logging.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
namespace Request = Protocol::VoyageRequest;
namespace Key = Protocol::Voyage;
using ScriptRuntime::New;

namespace
{
// [SECTION] Requests
using Pair = std::pair<const char*, std::string>;

Ref<Array<String>> Kvp(std::initializer_list<Pair> pairs)
{
    Ref<Array<String>> kvp = ScriptRuntime::NewArray<String>(pairs.size() * 2);
    size_t i = 0;
    for (const Pair& pair : pairs)
    {
        (*kvp)[i++] = String(pair.first);
        (*kvp)[i++] = String(pair.second);
    }
    return kvp;
}

Pair VoyageId(int32_t voyageId) { return {Request::kVoyageIdKey, std::to_string(voyageId)}; }
const char* Flag(bool value) { return value ? Request::kTrue : Request::kFalse; }

Ref<NetMsg> Post(const char* path, CallbackDelegate onSuccess, CallbackDelegate onError, std::initializer_list<Pair> pairs)
{
    return NetMsg::Post(String(path), std::move(onSuccess), std::move(onError), Kvp(pairs));
}

Ref<NetMsg> PostId(const char* path, int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(path, std::move(onSuccess), std::move(onError), {VoyageId(voyageId)});
}

std::string JoinedIds(const std::vector<int32_t>& ids)
{
    std::string joined;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (i > 0)
            joined += Request::kCrewIdSeparator;
        joined += std::to_string(ids[i]);
    }
    return joined;
}

// [SECTION] Answers
void LogError(const std::string& text) { ReravUveruv::Debug::LogError(Ref<ScriptingObject>(String(text).Get())); }

std::string FailureText(const Ref<NetMsgResponse>& response)
{
    return response && response->www ? response->www->get_error().ToUTF8() : std::string();
}

Ref<NarrativeLog> LogOf(const Ref<NetMsgResponse>& response)
{
    const Ref<NarrativeLog> log = New<NarrativeLog>();
    if (response)
        response->DeserializeInto(log.Get());
    if (!log->events)
        log->events = New<NarrativeEvents>(); // a null list in the answer
    return log;
}

CallbackDelegate Answer(SuccessCallback callback, bool succeeded)
{
    return CallbackDelegate::From([callback = std::move(callback), succeeded](Ref<NetMsgResponse>) {
        if (callback)
            callback(succeeded);
    });
}

// The message of a failed start: a text under the error key of a JSON object body, else null.
String StartErrorMessage(const Ref<NetMsgResponse>& response)
{
    const Ref<ReravUveruv::Bytes> bytes = response && response->www ? response->www->get_bytes() : nullptr;
    if (!bytes)
        return String();
    std::vector<uint8_t> copy(bytes->begin(), bytes->end()); // the parser decodes in place
    const Json::Value body = Json::Deserialize(copy.data(), copy.size());
    const Json::ArrayDict* object = body.AsDict();
    const Json::Value* message = object ? object->Find(Request::kErrorMessageKey) : nullptr;
    return message && message->IsText() ? message->ToString() : String();
}

Ref<VoyageService>& Service()
{
    static Ref<VoyageService> s_Service;
    return s_Service;
}
[[maybe_unused]] const bool s_ServiceReset = (ScriptRuntime::RegisterResetHook("VoyageService", [] { Service() = nullptr; }), true);

// Counts a running poll for as long as its frame lives (it ends, or is stopped).
struct RunningPoll
{
    explicit RunningPoll(bool& running) : m_Running(running) { m_Running = true; }
    ~RunningPoll() { m_Running = false; }
    bool& m_Running;
};
}

// [SECTION] VoyageMessages
Ref<NetMsg> VoyageMessages::Describe(String descriptionSymbol, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(Request::kDescribePath), std::move(onSuccess), std::move(onError),
                       Kvp({{Request::kVoyageSymbolKey, descriptionSymbol.ToUTF8()}}));
}

Ref<NetMsg> VoyageMessages::Start(String descriptionSymbol, int32_t shipId, Ref<VoyageCrewList> crew, String shipName,
                                  CallbackDelegate onSuccess, CallbackDelegate onError)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; crew && i < crew->Count(); ++i)
        if (const Ref<OwnedCrew> member = (*crew)[i])
            ids.push_back(member->id);
    const Pair symbol{Request::kVoyageSymbolKey, descriptionSymbol.ToUTF8()};
    const Pair ship{Key::kShipId, std::to_string(shipId)};
    const Pair crewIds{Request::kCrewIdsKey, JoinedIds(ids)};
    if (shipName.IsEmpty())
        return Post(Request::kStartPath, std::move(onSuccess), std::move(onError), {symbol, ship, crewIds});
    return Post(Request::kStartPath, std::move(onSuccess), std::move(onError), {symbol, ship, crewIds, {Key::kShipName, shipName.ToUTF8()}});
}

Ref<NetMsg> VoyageMessages::ConsoleStart(String descriptionSymbol, int32_t shipId, Ref<Array<int32_t>> crewIds, CallbackDelegate onSuccess,
                                         CallbackDelegate onError)
{
    std::vector<int32_t> ids;
    if (crewIds)
        ids.assign(crewIds->begin(), crewIds->end());
    return Post(Request::kStartPath, std::move(onSuccess), std::move(onError),
                {{Request::kVoyageSymbolKey, descriptionSymbol.ToUTF8()}, {Key::kShipId, std::to_string(shipId)}, {Request::kCrewIdsKey, JoinedIds(ids)}});
}

Ref<NetMsg> VoyageMessages::Refresh(int32_t voyageId, bool latestOnly, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kRefreshPath, std::move(onSuccess), std::move(onError), {VoyageId(voyageId), {Request::kLatestOnlyKey, Flag(latestOnly)}});
}

Ref<NetMsg> VoyageMessages::RefreshState(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kRefreshPath, std::move(onSuccess), std::move(onError),
                {VoyageId(voyageId), {Request::kLatestOnlyKey, Flag(true)}, {Request::kStateFlagKey, Flag(true)}});
}

Ref<NetMsg> VoyageMessages::Summary(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return NetMsg::Get(String(Request::kSummaryPath), std::move(onSuccess), std::move(onError), Kvp({VoyageId(voyageId)}));
}

#define KORVO_VOYAGE_ID_REQUEST(Name, path)                                                                  \
    Ref<NetMsg> VoyageMessages::Name(int32_t voyageId, CallbackDelegate onSuccess, CallbackDelegate onError) \
    {                                                                                                        \
        return PostId(path, voyageId, std::move(onSuccess), std::move(onError));                             \
    }
KORVO_VOYAGE_ID_REQUEST(Revive, Request::kRevivePath)
KORVO_VOYAGE_ID_REQUEST(Recall, Request::kRecallPath)
KORVO_VOYAGE_ID_REQUEST(Speedup, Request::kSpeedupPath)
KORVO_VOYAGE_ID_REQUEST(Abandon, Request::kAbandonPath)
KORVO_VOYAGE_ID_REQUEST(Complete, Request::kCompletePath)
KORVO_VOYAGE_ID_REQUEST(CompleteAsFailed, Request::kCompleteAsFailedPath)
KORVO_VOYAGE_ID_REQUEST(RegenerateNarrative, Request::kRegenerateNarrativePath)
KORVO_VOYAGE_ID_REQUEST(Claim, Request::kClaimPath)
#undef KORVO_VOYAGE_ID_REQUEST

Ref<NetMsg> VoyageMessages::ResolveDilemma(int32_t voyageId, int32_t dilemmaId, int32_t optionIndex, CallbackDelegate onSuccess,
                                           CallbackDelegate onError)
{
    return Post(Request::kResolveDilemmaPath, std::move(onSuccess), std::move(onError),
                {VoyageId(voyageId), {Request::kDilemmaIdKey, std::to_string(dilemmaId)}, {Request::kOptionIndexKey, std::to_string(optionIndex)}});
}

Ref<NetMsg> VoyageMessages::FastForward(int32_t voyageId, int32_t amount, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kFastForwardPath, std::move(onSuccess), std::move(onError), {VoyageId(voyageId), {Request::kAmountKey, std::to_string(amount)}});
}

Ref<NetMsg> VoyageMessages::QueueDilemma(int32_t voyageId, String dilemmaSymbol, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kQueueDilemmaPath, std::move(onSuccess), std::move(onError), {VoyageId(voyageId), {Key::kSymbol, dilemmaSymbol.ToUTF8()}});
}

Ref<NetMsg> VoyageMessages::ChangeHP(int32_t voyageId, int32_t hp, CallbackDelegate onSuccess, CallbackDelegate onError)
{
    return Post(Request::kChangeHpPath, std::move(onSuccess), std::move(onError), {VoyageId(voyageId), {Request::kHpKey, std::to_string(hp)}});
}

Ref<NetMsg> VoyageMessages::UpdateFirstLeave(int32_t voyageId) { return PostId(Request::kFirstLeavePath, voyageId, {}, {}); }

// [SECTION] VoyageService: queries
Ref<VoyageService> VoyageService::get_Instance()
{
    if (!Service())
        Service() = New<VoyageService>();
    return Service();
}

void VoyageService::Reset()
{
    const Ref<VoyageService> service = Service();
    Service() = nullptr;
    VoyageNarrativePlayback::TypingEvent() = nullptr;
    if (!service)
        return;
    service->StopLog();
    if (service->logHandler)
        ReravUveruv::Object::Destroy(Ref<ReravUveruv::Object>(service->logHandler->get_gameObject().Get()));
    service->logHandler = nullptr;
    service->polledVoyage = nullptr;
    service->narrativeEvent = NarrativeEventHandler();
}

void VoyageService::add_NarrativeEvent(NarrativeEventHandler handler) { narrativeEvent += handler; }
void VoyageService::remove_NarrativeEvent(NarrativeEventHandler handler) { narrativeEvent -= handler; }

Ref<VoyageDescription> VoyageService::GetVoyageDescription()
{
    const Ref<Character> captain = Character::Captain();
    if (!captain || !captain->voyageDescriptions || captain->voyageDescriptions->Count() == 0)
        return nullptr;
    return (*captain->voyageDescriptions)[0];
}

namespace
{
// The first of the captain's voyages that passes the test.
Ref<Voyage> FirstVoyage(bool (Voyage::*test)() const)
{
    const Ref<Character> captain = Character::Captain();
    for (int32_t i = 0; captain && captain->voyages && i < captain->voyages->Count(); ++i)
        if (const Ref<Voyage> voyage = (*captain->voyages)[i]; voyage && (voyage.Get()->*test)())
            return voyage;
    return nullptr;
}
}

Ref<Voyage> VoyageService::FindActive() { return FirstVoyage(&Voyage::IsActive); }
Ref<Voyage> VoyageService::FindCompleted() { return FirstVoyage(&Voyage::IsCompleted); }

Ref<Dilemma> VoyageService::GetDilemma()
{
    const Ref<Dilemma> dilemma = New<Dilemma>();
    dilemma->id = 1;
    dilemma->symbol = String(Request::kSampleSymbol);
    dilemma->title = String(Request::kSampleTitle);
    dilemma->text = String(Request::kSampleText);
    dilemma->state = DilemmaState::Unresolved;
    for (int32_t i = 0; i < 3; ++i)
    {
        const Ref<DilemmaResolution> option = New<DilemmaResolution>();
        std::string text = Request::kSampleOptionFormat;
        text.replace(text.find("{0}"), 3, std::to_string(i));
        option->option = String(text);
        option->skill = SkillUtil::ToString(Skill::Leadership);
        option->outcome = String(Request::kSampleOutcome);
        dilemma->resolutions->Add(option);
    }
    return dilemma;
}

// [SECTION] VoyageService: requests
namespace
{
CallbackDelegate NarrativeAnswer(NarrativeCallback callback)
{
    return CallbackDelegate::From([callback = std::move(callback)](Ref<NetMsgResponse> response) {
        const Ref<NarrativeLog> log = LogOf(response);
        if (callback)
            callback(log->events);
    });
}

CallbackDelegate NarrativeFailure(NarrativeCallback callback)
{
    return CallbackDelegate::From([callback = std::move(callback)](Ref<NetMsgResponse> response) {
        LogError(Request::kLogFailed + FailureText(response));
        if (callback)
            callback(nullptr);
    });
}
}

void VoyageService::GetNarrative(bool latestOnly, NarrativeCallback callback)
{
    if (const Ref<Voyage> voyage = FindActive())
        VoyageMessages::Refresh(voyage->id, latestOnly, NarrativeAnswer(callback), NarrativeFailure(callback));
}

void VoyageService::GetNarrativeCompleted(NarrativeCallback callback)
{
    if (const Ref<Voyage> voyage = FindCompleted())
        VoyageMessages::RegenerateNarrative(voyage->id, NarrativeAnswer(callback), NarrativeFailure(callback));
}

void VoyageService::Begin(String descriptionSymbol, int32_t shipId, Ref<VoyageCrewList> crew, String shipName, BeginCallback callback)
{
    VoyageMessages::Start(
        descriptionSymbol, shipId, crew, shipName,
        CallbackDelegate::From([callback](Ref<NetMsgResponse>) {
            if (callback)
                callback(true, String());
        }),
        CallbackDelegate::From([callback](Ref<NetMsgResponse> response) {
            if (callback)
                callback(false, StartErrorMessage(response));
        }));
}

void VoyageService::Summary(int32_t voyageId, SummaryCallback callback)
{
    VoyageMessages::Summary(
        voyageId,
        CallbackDelegate::From([callback](Ref<NetMsgResponse> response) {
            const Ref<VoyageSummary> summary = New<VoyageSummary>();
            if (response)
                response->DeserializeInto(Request::kSummaryKey, summary.Get());
            if (callback)
                callback(summary);
        }),
        CallbackDelegate::From([callback](Ref<NetMsgResponse>) {
            if (callback)
                callback(nullptr);
        }));
}

void VoyageService::RefreshOnce(int32_t voyageId, SuccessCallback callback)
{
    VoyageMessages::Refresh(voyageId, true, Answer(callback, true), Answer(callback, false));
}

void VoyageService::RefreshState(int32_t voyageId, SuccessCallback callback)
{
    VoyageMessages::RefreshState(voyageId, Answer(callback, true), Answer(callback, false));
}

void VoyageService::Revive(int32_t voyageId, SuccessCallback callback)
{
    VoyageMessages::Revive(voyageId, Answer(callback, true), Answer(callback, false));
}

void VoyageService::Recall(int32_t voyageId, SuccessCallback callback)
{
    StopLog();
    VoyageMessages::Recall(voyageId, Answer(callback, true), Answer(callback, false));
}

void VoyageService::SpeedUp(int32_t voyageId, SuccessCallback callback)
{
    VoyageMessages::Speedup(voyageId, Answer(callback, true), Answer(callback, false));
}

void VoyageService::Abandon(int32_t voyageId, SuccessCallback callback)
{
    VoyageMessages::Abandon(voyageId, Answer(callback, true), Answer(callback, false));
}

void VoyageService::Complete(int32_t voyageId, SuccessCallback callback)
{
    VoyageMessages::Complete(voyageId, Answer(callback, true), Answer(callback, false));
}

void VoyageService::Claim(int32_t voyageId, SuccessCallback callback)
{
    VoyageMessages::Claim(voyageId, Answer(callback, true), Answer(callback, false));
}

void VoyageService::ClaimAsFailed(int32_t voyageId, SuccessCallback callback)
{
    VoyageMessages::CompleteAsFailed(voyageId, Answer(callback, true), Answer(callback, false));
}

void VoyageService::ResolveDilemma(int32_t voyageId, int32_t dilemmaId, int32_t optionIndex, SuccessCallback callback)
{
    VoyageMessages::ResolveDilemma(voyageId, dilemmaId, optionIndex, Answer(callback, true), Answer(callback, false));
}

// [SECTION] VoyageService: the log polling
Ref<VoyageLogHandler> VoyageService::LogHandler()
{
    if (!logHandler)
    {
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String(Request::kLogHandlerObject));
        logHandler = host->AddComponent<VoyageLogHandler>();
        ReravUveruv::Object::DontDestroyOnLoad(Ref<ReravUveruv::Object>(host.Get()));
    }
    return logHandler;
}

void VoyageService::StartLog(float delay, float interval)
{
    const Ref<VoyageLogHandler> handler = LogHandler();
    if (handler)
        logCoroutine = handler->StartCoroutine(RefreshLog(delay, interval));
}

void VoyageService::StopLog()
{
    if (logCoroutine && logHandler)
        logHandler->StopCoroutine(logCoroutine);
    logCoroutine = nullptr;
}

void VoyageService::RaiseNarrativeEvent(Ref<NarrativeLog> log)
{
    if (narrativeEvent)
        narrativeEvent(Ref<ScriptingObject>(this), NarrativeEventArgs::New(std::move(log)));
}

KORVO_COROUTINE ScriptRuntime::IEnumeratorRef VoyageService::RefreshLog(float delay, float interval)
{
    const RunningPoll running(m_LogRunning);
    co_yield ReravUveruv::WaitForSeconds::Create(delay);
    // The registry updates this object in place, so its HP stays current.
    const Ref<Voyage> voyage = FindActive();
    polledVoyage = voyage;
    if (!voyage)
        co_return;
    // Answers may arrive after a reset: they reach only the service that asked.
    const ScriptRuntime::WeakRef<VoyageService> self(this);
    const CallbackDelegate onAnswer = CallbackDelegate::From([self](Ref<NetMsgResponse> response) {
        if (const Ref<VoyageService> service = self.Lock(); service && service == Service())
            service->RaiseNarrativeEvent(LogOf(response));
    });
    const CallbackDelegate onFailure = CallbackDelegate::From([](Ref<NetMsgResponse> response) { LogError(Request::kPollFailed + FailureText(response)); });
    while (voyage->hp >= 1)
    {
        VoyageMessages::Refresh(voyage->id, true, onAnswer, onFailure);
        co_yield ReravUveruv::WaitForSeconds::Create(interval);
    }
}

void RegisterVoyageServiceClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<VoyageLogHandler>("", "VoyageLogHandler");
    image.Class<VoyageService>("", "VoyageService");
}
}
