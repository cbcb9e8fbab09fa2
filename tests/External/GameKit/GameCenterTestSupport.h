#pragma once
// The Game Center tests: the script object API world (engine textures and their script objects),
// the local GameKit reset with a local player "G:1" ("Ada") who is signed in, a root view
// controller for the system views, and a record of every call native code makes into script code
// and of the focus changes. Completions run on the kit's delivery thread; Settle() waits for them.

#include "tests/Shared/ScriptObjectApiTestSupport.h"

#include "External/GameKit/GameCenter.h"
#include "Runtime/ScriptApi/GameCenter.h"

#include "Platform/GameKit/GameKit.h"

#include <memory>
#include <string>
#include <vector>

namespace GameCenterTests
{
using namespace ReravUveruv::SocialPlatforms;
using namespace ReravUveruv::SocialPlatforms::GameCenter;
using ReravUveruv::KorvoAction;
using ReravUveruv::Social;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// The calls native code made into script code, in order ("SetUser(1)", "queued ...").
std::vector<std::string> Calls();
void ClearCalls();
// Calls that start with the prefix.
std::vector<std::string> CallsStartingWith(const std::string& prefix);
std::vector<bool> FocusChanges();
// Calls into script code made off the kit's delivery thread (the queued notices the frames run).
int MainThreadCallCount();

// A small RGBA PNG of the size.
std::vector<uint8_t> PhotoPNG(int width, int height);

class GameCenterTest : public ObjectApiTests::ObjectApiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Waits for the delivery thread to run every released completion.
    static void Settle();
    // One frame's Game Center step; the number of frames until the queue was empty.
    static void Frame();
    static int DrainFrames();
    // Signs the local player in through the script API and delivers the notice.
    void SignIn();

    std::shared_ptr<UIViewController> root;
};
}
