// Delayed calls: passes and modes, order, repeats, dropped calls and their clean-up, cancelling
// from inside a callback, clearing and delayed destruction.

#include "tests/Runtime/BaseClasses/LogCapture.h"
#include "tests/Runtime/GameCode/GameCodeTestClasses.h"
#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Input/TimeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

// From the script bridge (its header would clash with this executable's own script-class fakes).
struct CoreScriptingClasses;
const CoreScriptingClasses& GetCoreScriptingClasses();

namespace
{
using Korvo::GameObject;
typedef DelayedCallManager M;

double s_Now = 0.0;
int s_Frame = 0;
double Now()
{
    return s_Now;
}
int Frame()
{
    return s_Frame;
}

// Every time is s_Now, the frame count s_Frame.
void InstallTestClock()
{
    DelayedCallClock clock;
    clock.currentTime = &Now;
    clock.fixedTime = &Now;
    clock.frameTime = &Now;
    clock.frameCount = &Frame;
    SetDelayedCallClock(clock);
}

std::vector<std::string> s_Calls;
int s_Cleanups = 0;
M* s_Manager = nullptr;

void Say(Object*, void* userData)
{
    s_Calls.push_back(static_cast<const char*>(userData));
}
void Cleanup(void*)
{
    ++s_Cleanups;
}

class DelayedCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Now = 10.0;
        s_Frame = 5;
        s_Calls.clear();
        s_Cleanups = 0;
        InstallTestClock();
        s_Manager = ProduceObject<M>();
        SetManagerPtrInContext(kDelayedCallManager, s_Manager);
        m_Owner = MakeObject("owner");
    }
    void TearDown() override
    {
        DestroyHierarchyNow(m_Owner);
        DestroySingleObject(s_Manager);
        SetDelayedCallClock(DelayedCallClock());
    }
    void Call(const char* text, float delay, int mode, float repeat = 0.0f, Object* owner = nullptr)
    {
        s_Manager->CallDelayed(&Say, PPtr<Object>(owner != nullptr ? owner : m_Owner), delay,
                               const_cast<char*>(text), repeat, &Cleanup, mode);
    }
    GameObject* m_Owner;
};

TEST_F(DelayedCallTest, PassesModesAndOrder)
{
    Call("fixed", 0, M::kCallInFixedStep);
    Call("frame1", 0, M::kCallInFrame);
    Call("frame2", 0, M::kCallInFrame);
    Call("end", -1, M::kCallAtFrameEnd);
    Call("later", 5, M::kCallInFrame);
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"frame1", "frame2"}));
    s_Manager->Update(M::kCallAtFrameBegin);
    s_Manager->Update(M::kCallInFixedStep);
    s_Manager->Update(M::kCallAtFrameEnd);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"frame1", "frame2", "fixed", "end"}));
    EXPECT_EQ(s_Cleanups, 4);
    EXPECT_EQ(s_Manager->GetPendingCount(), size_t(1));
}

void ScheduleMore(Object* object, void*)
{
    s_Calls.push_back("outer");
    s_Manager->CallDelayed(&Say, PPtr<Object>(object), 0, const_cast<char*>("inner"), 0, nullptr, M::kCallInFrame);
}

TEST_F(DelayedCallTest, CallScheduledDuringAPassWaitsForTheNext)
{
    s_Manager->CallDelayed(&ScheduleMore, PPtr<Object>(m_Owner), 0, nullptr, 0, nullptr, M::kCallInFrame);
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"outer"});
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"outer", "inner"}));

    // Mode 10 waits for the next frame.
    s_Calls.clear();
    Call("next frame", 0, M::kCallInFrame | M::kCallNotThisFrame);
    s_Manager->Update(M::kCallInFrame);
    EXPECT_TRUE(s_Calls.empty());
    ++s_Frame;
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"next frame"});
}

void FailWithStdException(Object*, void*)
{
    throw std::runtime_error("delayed call failed");
}

TEST_F(DelayedCallTest, AThrowingCallIsLoggedAndTheWalkGoesOn)
{
    // The exception's stack trace comes from the core script classes; this image lacks most of them,
    // so their one-time lookup (and its messages) happens before the capture.
    GetCoreScriptingClasses();
    LogCapture log;
    s_Manager->CallDelayed(&FailWithStdException, PPtr<Object>(m_Owner), 0, nullptr, 0, &Cleanup, M::kCallInFrame);
    Call("after", 0, M::kCallInFrame);
    EXPECT_NO_THROW(s_Manager->Update(M::kCallInFrame));
    EXPECT_EQ(s_Calls, std::vector<std::string>{"after"});
    EXPECT_EQ(s_Cleanups, 2) << "the failed call's clean-up ran too";
    ASSERT_EQ(log.Entries().size(), size_t(1));
    EXPECT_EQ(log.Entries()[0].type, LogType_Exception);
    EXPECT_EQ(log.Entries()[0].message, "System.Exception: delayed call failed");
}

TEST_F(DelayedCallTest, TinyRepeatRateRunsOncePerPass)
{
    Call("tick", 0, M::kCallInFrame, 1e-30f);
    for (int pass = 0; pass < 3; ++pass)
        s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls.size(), size_t(3));
    EXPECT_EQ(s_Cleanups, 0) << "a repeating call keeps its user data";
    EXPECT_TRUE(s_Manager->HasDelayedCall(PPtr<Object>(m_Owner), &Say, nullptr, nullptr));

    // Its object destroyed, the call is dropped at its next turn and cleans up once.
    GameObject* other = MakeObject("other");
    Call("gone", 0, M::kCallInFrame, 1.0f, other);
    DestroyHierarchyNow(other);
    s_Now += 2.0;
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Cleanups, 1);
    EXPECT_EQ(std::count(s_Calls.begin(), s_Calls.end(), "gone"), 0);
}

void CancelTheOther(Object* object, void*)
{
    s_Calls.push_back("canceller");
    s_Manager->CancelCallDelayed(PPtr<Object>(object), &Say, nullptr, nullptr);
}

TEST_F(DelayedCallTest, CancellingTheNextCallFromACallback)
{
    s_Manager->CallDelayed(&CancelTheOther, PPtr<Object>(m_Owner), 0, nullptr, 0, nullptr, M::kCallInFrame);
    Call("victim", 0, M::kCallInFrame);
    Call("victim2", 0, M::kCallInFrame);
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"canceller"});
    EXPECT_EQ(s_Cleanups, 2);
    EXPECT_EQ(s_Manager->GetPendingCount(), size_t(0));
}

void CancelNextFrameVictim(Object* object, void*)
{
    s_Calls.push_back("canceller");
    s_Manager->CancelCallDelayed(
        PPtr<Object>(object), &Say, [](void* data, void*) { return std::string(static_cast<char*>(data)) == "victim"; },
        nullptr);
}

// Next-frame calls (mode 10, as a coroutine's steps) and every other kind run in one order: due
// time, then scheduling order, whatever kind each is; cancelling, clearing and the pass rules hold
// for both.
TEST_F(DelayedCallTest, NextFrameCallsKeepTheOrderOfDueTimeAndScheduling)
{
    const int kNextFrame = M::kCallInFrame | M::kCallNotThisFrame;
    Call("n1", 0, kNextFrame);
    Call("f1", 0, M::kCallInFrame);
    Call("n2", 0, kNextFrame);
    Call("early", -1, M::kCallInFrame);
    s_Now -= 0.5; // the clock going back: a later next-frame call due earlier still comes first
    Call("n0", 0, kNextFrame);
    s_Now += 0.5;
    Call("fixed", 0, M::kCallInFixedStep);
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"early", "f1"})) << "the next-frame calls wait for the frame";
    s_Manager->Update(M::kCallInFixedStep);
    ++s_Frame;
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"early", "f1", "fixed", "n0", "n1", "n2"}));
    EXPECT_EQ(s_Cleanups, 6);

    // Cancelled from a callback before its turn: not run, cleaned up once.
    s_Calls.clear();
    s_Manager->CallDelayed(&CancelNextFrameVictim, PPtr<Object>(m_Owner), 0, nullptr, 0, nullptr, kNextFrame);
    Call("victim", 0, kNextFrame);
    Call("survivor", 0, kNextFrame);
    EXPECT_EQ(s_Manager->GetPendingCount(), size_t(3));
    EXPECT_TRUE(s_Manager->HasDelayedCall(PPtr<Object>(m_Owner), &Say, nullptr, nullptr));
    ++s_Frame;
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"canceller", "survivor"}));
    EXPECT_EQ(s_Cleanups, 8);

    // Cleared in order with the rest.
    s_Calls.clear();
    Call("n", 0, kNextFrame | M::kCallOnClear);
    Call("later", 100, M::kCallInFrame | M::kCallOnClear);
    s_Manager->ClearAll();
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"n", "later"}));
    EXPECT_EQ(s_Manager->GetPendingCount(), size_t(0));
}

// A pass runs queued next-frame calls one after another, but a call of the set that comes between
// two of them (same time, scheduled in between) runs between them; a queued call that may not run
// yet ends the run, and so does the end of the queue.
TEST_F(DelayedCallTest, APassRunsTheQueueAndTheSetInTheirOneOrder)
{
    const int kNextFrame = M::kCallInFrame | M::kCallNotThisFrame;
    Call("q1", 0, kNextFrame);
    Call("q2", 0, kNextFrame);
    Call("set between", 0, kNextFrame, 100.0f); // repeating: it waits in the set
    Call("q3", 0, kNextFrame);
    Call("later set", 0.5f, M::kCallInFrame);
    ++s_Frame;
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"q1", "q2", "set between", "q3"}));
    Call("q4", 0, kNextFrame); // scheduled now: waits for the next frame
    s_Now += 1.0;
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"q1", "q2", "set between", "q3", "later set"}));
    ++s_Frame;
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"q1", "q2", "set between", "q3", "later set", "q4"}));
}

// The next-frame queue is a ring that wraps and grows: the order of due time and scheduling holds
// across both, with calls cancelled ahead of the walk and calls added (growing it) during a pass.
std::vector<intptr_t> s_Ran;
void Note(Object*, void* userData)
{
    s_Ran.push_back(reinterpret_cast<intptr_t>(userData));
}
void CancelAndSchedule(Object* object, void* userData)
{
    Note(object, userData);
    // The ones still ahead whose number ends in 3 go; 300 more join (the ring grows mid-walk).
    s_Manager->CancelCallDelayed(
        PPtr<Object>(object), &Note, [](void* data, void*) { return reinterpret_cast<intptr_t>(data) % 10 == 3; },
        nullptr);
    for (intptr_t i = 1000; i < 1300; ++i)
        s_Manager->CallDelayed(&Note, PPtr<Object>(object), 0, reinterpret_cast<void*>(i), 0, &Cleanup,
                               M::kCallInFrame | M::kCallNotThisFrame);
}

TEST_F(DelayedCallTest, NextFrameQueueWrapsAndGrowsInOrder)
{
    const int kNextFrame = M::kCallInFrame | M::kCallNotThisFrame;
    s_Ran.clear();
    auto note = [&](intptr_t i, float delay, int mode) {
        s_Manager->CallDelayed(&Note, PPtr<Object>(m_Owner), delay, reinterpret_cast<void*>(i), 0, &Cleanup, mode);
    };
    // 50 through the ring, so the next ones wrap round its end.
    for (intptr_t i = 0; i < 50; ++i)
        note(i, 0, kNextFrame);
    ++s_Frame;
    s_Manager->Update(M::kCallInFrame);
    ASSERT_EQ(s_Ran.size(), size_t(50));
    s_Ran.clear();

    // 100 wrapping (and growing) next-frame calls among calls of the tree, one of which cancels and
    // schedules during the pass.
    std::vector<intptr_t> expected;
    for (intptr_t i = 100; i < 200; ++i)
    {
        note(i, 0, kNextFrame);
        if (i == 120)
            s_Manager->CallDelayed(&CancelAndSchedule, PPtr<Object>(m_Owner), 0, reinterpret_cast<void*>(intptr_t(-1)),
                                   0, nullptr, M::kCallInFrame);
        if (i % 25 == 0)
            note(i + 10000, 0, M::kCallInFrame);
        if (i <= 120 || i % 10 != 3)
            expected.push_back(i);
        if (i == 120)
            expected.push_back(-1);
        if (i % 25 == 0)
            expected.push_back(i + 10000);
    }
    EXPECT_TRUE(s_Manager->HasDelayedCall(PPtr<Object>(m_Owner), &Note,
                                          [](void* data, void*) { return reinterpret_cast<intptr_t>(data) == 199; },
                                          nullptr));
    ++s_Frame;
    s_Cleanups = 0;
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Ran, expected);
    EXPECT_EQ(s_Cleanups, int(expected.size()) - 1 + 8) << "the cancelled ones cleaned up once";
    EXPECT_EQ(s_Manager->GetPendingCount(), size_t(300)) << "the calls added in the pass wait";
    EXPECT_FALSE(s_Manager->HasDelayedCall(PPtr<Object>(m_Owner), &Note,
                                           [](void* data, void*) { return reinterpret_cast<intptr_t>(data) == 199; },
                                           nullptr));

    s_Ran.clear();
    ++s_Frame;
    s_Manager->Update(M::kCallInFrame);
    ASSERT_EQ(s_Ran.size(), size_t(300));
    for (size_t i = 0; i < s_Ran.size(); ++i)
        EXPECT_EQ(s_Ran[i], intptr_t(1000 + i));

    // Cleared while wrapped: every clean-up runs, nothing stays.
    for (intptr_t i = 0; i < 70; ++i)
        note(i, 0, kNextFrame);
    s_Cleanups = 0;
    s_Manager->ClearAll();
    EXPECT_EQ(s_Cleanups, 70);
    EXPECT_EQ(s_Manager->GetPendingCount(), size_t(0));
}

// The time manager's clock is read at each scheduling, also within a pass: a call scheduled after
// the time moved (or the manager was replaced, or another clock installed) in that pass counts
// from the time as it is then.
TimeManager* s_Time = nullptr;
TimeManager* s_OtherTime = nullptr;
void MoveTimeThenSchedule(Object* object, void*)
{
    s_Time->Update(); // +0.1 s, one frame on
    s_Time->Update();
    s_Manager->CallDelayed(&Say, PPtr<Object>(object), 0.15f, const_cast<char*>("moved"), 0, nullptr, M::kCallInFrame);
    s_Manager->CallDelayed(&Say, PPtr<Object>(object), 0, const_cast<char*>("next frame"), 0, nullptr,
                           M::kCallInFrame | M::kCallNotThisFrame);
}
void ReplaceTimeThenSchedule(Object* object, void*)
{
    SetManagerPtrInContext(kTimeManager, s_OtherTime);
    s_Manager->CallDelayed(&Say, PPtr<Object>(object), 0.05f, const_cast<char*>("replaced"), 0, nullptr, M::kCallInFrame);
    SetManagerPtrInContext(kTimeManager, s_Time);
}
void InstallClockThenSchedule(Object* object, void*)
{
    InstallTestClock();
    s_Manager->CallDelayed(&Say, PPtr<Object>(object), 0, const_cast<char*>("test clock"), 0, nullptr, M::kCallInFrame);
    SetDelayedCallClock(DelayedCallClock());
}

TEST_F(DelayedCallTest, TheTimeManagersClockIsReadAtEachSchedulingWithinAPass)
{
    SetDelayedCallClock(DelayedCallClock());
    Object* savedTime = GetManagerPtrFromContext(kTimeManager);
    s_Time = ProduceObject<TimeManager>();
    s_OtherTime = ProduceObject<TimeManager>();
    SetManagerPtrInContext(kTimeManager, s_Time);
    for (TimeManager* t : {s_Time, s_OtherTime})
    {
        t->ResetTime(true);
        t->SetCaptureFramerate(10);
    }
    for (int i = 0; i < 3; ++i)
        s_OtherTime->Update(); // 0.3 s
    s_Time->Update();          // 0.1 s, frame 1

    s_Manager->CallDelayed(&MoveTimeThenSchedule, PPtr<Object>(m_Owner), 0, nullptr, 0, nullptr, M::kCallInFrame);
    s_Manager->Update(M::kCallInFrame); // the time is 0.3 s, frame 3 after the call
    s_Time->Update();                   // 0.4 s, frame 4: "moved" is due at 0.45 s
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"next frame"}) << "due from the time after the move";
    s_Time->Update(); // 0.5 s
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"next frame", "moved"}));

    // Another manager in the slot during the pass: "replaced" counts from its 0.3 s, not from 0.5.
    s_Calls.clear();
    s_Manager->CallDelayed(&ReplaceTimeThenSchedule, PPtr<Object>(m_Owner), 0, nullptr, 0, nullptr, M::kCallInFrame);
    s_Manager->Update(M::kCallInFrame);
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"replaced"});

    // A clock installed during the pass: "test clock" counts from its 10 s and waits at 0.5 s.
    s_Calls.clear();
    s_Manager->CallDelayed(&InstallClockThenSchedule, PPtr<Object>(m_Owner), 0, nullptr, 0, nullptr, M::kCallInFrame);
    s_Manager->Update(M::kCallInFrame);
    s_Manager->Update(M::kCallInFrame);
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(s_Manager->GetPendingCount(), size_t(1));

    s_Manager->ClearAll();
    SetManagerPtrInContext(kTimeManager, savedTime);
    DestroySingleObject(s_Time);
    DestroySingleObject(s_OtherTime);
}

// A next-frame call that hands its place on to its next turn: only itself (its callback, object,
// user data and clean-up), once per run, and only while it runs.
int s_HandOnTurns = 0;
std::vector<bool> s_HandOnResults;
void HandOnTurn(Object* object, void* userData)
{
    s_Calls.push_back(static_cast<const char*>(userData));
    const PPtr<Object> self(object);
    std::vector<bool>& r = s_HandOnResults;
    r.push_back(s_Manager->CallNextFrameInPlaceOfRunning(&HandOnTurn, self, 0, const_cast<char*>("other"), &Cleanup));
    r.push_back(s_Manager->CallNextFrameInPlaceOfRunning(&HandOnTurn, self, 0, userData, nullptr));
    r.push_back(s_Manager->CallNextFrameInPlaceOfRunning(&Say, self, 0, userData, &Cleanup));
    // Scheduled before the handed-on turn, so it runs before it.
    s_Manager->CallDelayed(&Say, self, 0, const_cast<char*>("said"), 0, &Cleanup,
                           M::kCallInFrame | M::kCallNotThisFrame);
    if (--s_HandOnTurns < 0)
        return;
    r.push_back(s_Manager->CallNextFrameInPlaceOfRunning(&HandOnTurn, self, 0, userData, &Cleanup));
    r.push_back(s_Manager->CallNextFrameInPlaceOfRunning(&HandOnTurn, self, 0, userData, &Cleanup));
}
void HandOnFromASetCall(Object* object, void*)
{
    s_HandOnResults.push_back(
        s_Manager->CallNextFrameInPlaceOfRunning(&HandOnFromASetCall, PPtr<Object>(object), 0, nullptr, nullptr));
}

TEST_F(DelayedCallTest, ARunningNextFrameCallHandsItsPlaceOnToItsNextTurn)
{
    const int kNextFrame = M::kCallInFrame | M::kCallNotThisFrame;
    EXPECT_FALSE(s_Manager->CallNextFrameInPlaceOfRunning(&HandOnTurn, PPtr<Object>(m_Owner), 0, nullptr, &Cleanup));
    EXPECT_EQ(s_Manager->GetPendingCount(), size_t(0)) << "no call runs";

    s_HandOnTurns = 1;
    s_Manager->CallDelayed(&HandOnTurn, PPtr<Object>(m_Owner), 0, const_cast<char*>("turn"), 0, &Cleanup, kNextFrame);
    s_Manager->CallDelayed(&HandOnFromASetCall, PPtr<Object>(m_Owner), 0, nullptr, 0, nullptr, M::kCallInFrame);
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_HandOnResults, std::vector<bool>{false}) << "a call of the ordered set hands nothing on";
    ++s_Frame;
    s_HandOnResults.clear();
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_HandOnResults, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(s_Cleanups, 0) << "the turn's clean-up went on to its next turn";
    EXPECT_EQ(s_Manager->GetPendingCount(), size_t(2));
    EXPECT_TRUE(s_Manager->HasDelayedCall(PPtr<Object>(m_Owner), &HandOnTurn, nullptr, nullptr));

    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"turn"}) << "the handed-on turn waits for the next frame";
    ++s_Frame;
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"turn", "said", "turn"}));
    EXPECT_EQ(s_Cleanups, 2) << "\"said\" and the last turn, each once";
    ++s_Frame;
    s_Manager->Update(M::kCallInFrame);
    EXPECT_EQ(s_Cleanups, 3);
    EXPECT_EQ(s_Manager->GetPendingCount(), size_t(0));
}

TEST_F(DelayedCallTest, ClearAllRunsOnClearCallsAndEveryCleanUp)
{
    Call("on clear", 100, M::kCallInFrame | M::kCallOnClear);
    Call("dropped", 100, M::kCallInFrame);
    s_Manager->ClearAll();
    EXPECT_EQ(s_Calls, std::vector<std::string>{"on clear"});
    EXPECT_EQ(s_Cleanups, 2);
    EXPECT_EQ(s_Manager->GetPendingCount(), size_t(0));
}

TEST_F(DelayedCallTest, DestroyObjectDelayed)
{
    GameObject* doomed = MakeObject("doomed");
    const int id = doomed->GetInstanceID();
    DestroyObjectDelayed(doomed, 1.0f);
    s_Manager->Update(M::kCallInFrame);
    EXPECT_NE(Object::IDToPointer(id), nullptr);
    s_Now += 1.0;
    s_Manager->Update(M::kCallInFixedStep);
    EXPECT_EQ(Object::IDToPointer(id), nullptr);

    // At shutdown a pending delayed destruction still happens.
    GameObject* late = MakeObject("late");
    const int lateID = late->GetInstanceID();
    DestroyObjectDelayed(late, 100.0f);
    s_Manager->MainThreadCleanup();
    EXPECT_EQ(Object::IDToPointer(lateID), nullptr);

    // Without a manager the request is refused with an error; the object stays.
    SetManagerPtrInContext(kDelayedCallManager, nullptr);
    GameObject* kept = MakeObject("kept");
    LogCapture log;
    DestroyObjectDelayed(kept, 0.0f);
    EXPECT_TRUE(log.Contains("The object cannot be destroyed later: no delayed-call manager is loaded."));
    EXPECT_EQ(Object::IDToPointer(kept->GetInstanceID()), kept);
    DestroyHierarchyNow(kept);
    SetManagerPtrInContext(kDelayedCallManager, s_Manager);
}
}
