// Arbitrary path texts against a small hierarchy, and arbitrary bytes read as a transform's pose
// followed by the consistency repair: no crash, and the repaired pose is finite.

#include "tests/Runtime/GameCode/SceneTestSupport.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

void RegisterGameCodeClassesForTests() {}

namespace
{
struct World
{
    Korvo::GameObject* root;
    Korvo::GameObject* scratch;
    World()
    {
        static FILE* s_Null = std::fopen("/dev/null", "w");
        SetConsoleFile(s_Null);
        InitializeSceneTestWorld();
        root = MakeObject("A");
        Korvo::GameObject* b = MakeObject("B");
        Korvo::GameObject* c = MakeObject("C");
        Attach(*b, *root);
        Attach(*c, *b);
        for (Korvo::GameObject* go : {c, b, root})
            go->Activate();
        scratch = MakeObject("S");
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    const std::string path(reinterpret_cast<const char*>(data), size);
    const std::string text = path.c_str(); // up to the first zero
    FindRelativeTransformWithPath(TransformOf(*world.root), text.c_str(), (size & 1) != 0);
    FindActiveTransformWithPath(text.c_str());

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    Transform& t = TransformOf(*world.scratch);
    ReadObjectFromVector(&t, bytes, kTransferSkipHierarchyLinks);
    t.CheckConsistency();
    const float* values[3] = {&t.GetLocalRotation().x, &t.GetLocalPosition().x, &t.GetLocalScale().x};
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < (v == 0 ? 4 : 3); ++i)
            if (!std::isfinite(values[v][i]))
                std::abort();
    return 0;
}
