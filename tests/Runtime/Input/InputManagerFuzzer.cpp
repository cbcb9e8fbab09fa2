// Stored input axes of any content, read by the tolerant reader against the manager's own layout
// (the first byte picks the stored version), then one frame: any type, axis or joystick number
// and any key name must stay inside the key sets and the joystick table.

#include "tests/Runtime/Input/InputTestSupport.h"

#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static InputManagerFixture* s_Fixture = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        return new InputManagerFixture();
    }();
    static TypeTree* s_Tree = [] {
        TypeTree* tree = new TypeTree();
        ProxyTransfer proxy(*tree, 0, s_Fixture->input, int(sizeof(InputManager)));
        s_Fixture->input->VirtualRedirectTransfer(proxy);
        return tree;
    }();
    if (size < 1)
        return 0;
    InputManager* input = s_Fixture->input;
    input->Reset();
    s_Tree->GetNode(0).m_Version = data[0] & 1 ? 1 : 2;
    dynamic_array<uint8_t> bytes;
    bytes.resize_uninitialized(size - 1);
    if (!bytes.empty())
        memcpy(bytes.data(), data + 1, bytes.size());
    {
        MemoryCacheReader cacher(bytes);
        SafeBinaryRead reader;
        reader.Init(s_Tree->Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
        input->VirtualRedirectTransfer(reader);
    }
    input->CheckConsistency();

    for (int j = 0; j < InputManager::kJoystickRows; ++j)
        input->SetJoystickPosition(j, j * 2, 0.75f);
    for (const InputAxis& a : input->GetAxes())
    {
        input->SetKeyState(a.positiveButton, true);
        input->SetKeyState(a.altNegativeButton, true);
    }
    input->mouseDelta[0] = 3.0f;
    input->ProcessInput(0.02f);
    for (const InputAxis& a : input->GetAxes())
    {
        if (a.positiveButton < 0 || a.positiveButton >= IInputManager::kKeyCount)
            abort();
        input->GetAxis(a.GetName());
        input->GetButtonDown(a.GetName());
    }
    input->InputEndFrame();
    return 0;
}
