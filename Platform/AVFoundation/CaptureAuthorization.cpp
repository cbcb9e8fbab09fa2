#include "Platform/AVFoundation/CaptureAuthorization.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
// The queue the answers run on: one thread, started with the first answer, joined at exit.
class AnswerQueue
{
public:
    ~AnswerQueue()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
    }

    void Post(std::function<void()> task)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Tasks.push_back(std::move(task));
        if (!m_Thread.joinable())
            m_Thread = std::thread([this] { Run(); });
        m_Wake.notify_all();
    }

    void Drain()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Idle.wait(lock, [this] { return m_Tasks.empty() && !m_Running; });
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_Stop || !m_Tasks.empty(); });
            if (m_Tasks.empty())
                return;
            std::function<void()> task = std::move(m_Tasks.front());
            m_Tasks.pop_front();
            m_Running = true;
            lock.unlock();
            task();
            lock.lock();
            m_Running = false;
            m_Idle.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Wake, m_Idle;
    std::deque<std::function<void()>> m_Tasks;
    std::thread m_Thread;
    bool m_Running = false;
    bool m_Stop = false;
};

struct HeadlessCaptureAuthorization
{
    std::mutex mutex;
    AVAuthorizationStatus status[2] = {kAVAuthorizationStatusNotDetermined, kAVAuthorizationStatusNotDetermined};
    AVAuthorizationStatus answer[2] = {kAVAuthorizationStatusAuthorized, kAVAuthorizationStatusAuthorized};
    bool statusQuery = true;
    bool requestCall = true;
    int requests = 0;
    AnswerQueue queue; // last: joined before the state goes
};

HeadlessCaptureAuthorization& CaptureAuthorizationState()
{
    static HeadlessCaptureAuthorization s_CaptureAuthorization;
    return s_CaptureAuthorization;
}

int CaptureMediaIndex(AVMediaKind media) { return media == kAVMediaAudio ? 1 : 0; }
}

bool AVCaptureDeviceAnswersAuthorizationStatus()
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.statusQuery;
}

bool AVCaptureDeviceAnswersRequestAccess()
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.requestCall;
}

AVAuthorizationStatus AVCaptureAuthorizationStatusForMediaType(AVMediaKind media)
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.status[CaptureMediaIndex(media)];
}

void AVCaptureRequestAccessForMediaType(AVMediaKind media, const std::function<void(bool granted)>& completion)
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    bool granted;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.requestCall)
            return;
        const int index = CaptureMediaIndex(media);
        AVAuthorizationStatus& status = state.status[index];
        if (status == kAVAuthorizationStatusNotDetermined)
        {
            ++state.requests;
            status = state.answer[index];
        }
        granted = status == kAVAuthorizationStatusAuthorized;
    }
    if (completion)
        state.queue.Post([completion, granted] { completion(granted); });
}

void SetAVCaptureAuthorizationStatusForTests(AVMediaKind media, AVAuthorizationStatus status)
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.status[CaptureMediaIndex(media)] = status;
}

void SetAVCaptureUserAnswerForTests(bool grant)
{
    const AVAuthorizationStatus answer = grant ? kAVAuthorizationStatusAuthorized : kAVAuthorizationStatusDenied;
    SetAVCaptureUserAnswerForTests(kAVMediaVideo, answer);
    SetAVCaptureUserAnswerForTests(kAVMediaAudio, answer);
}

void SetAVCaptureUserAnswerForTests(AVMediaKind media, AVAuthorizationStatus answer)
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A user cannot leave the question open.
    state.answer[CaptureMediaIndex(media)] = answer == kAVAuthorizationStatusNotDetermined ? kAVAuthorizationStatusDenied : answer;
}

void SetAVCaptureAPIsForTests(bool statusQuery, bool requestCall)
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.statusQuery = statusQuery;
    state.requestCall = requestCall;
}

void WaitForAVCaptureAnswersForTests() { CaptureAuthorizationState().queue.Drain(); }

void ResetAVCaptureAuthorizationForTests()
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    state.queue.Drain();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.status[0] = state.status[1] = kAVAuthorizationStatusNotDetermined;
    state.answer[0] = state.answer[1] = kAVAuthorizationStatusAuthorized;
    state.statusQuery = state.requestCall = true;
    state.requests = 0;
}

int GetAVCaptureRequestCountForTests()
{
    HeadlessCaptureAuthorization& state = CaptureAuthorizationState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.requests;
}
