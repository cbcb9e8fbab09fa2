// Fuzzed attribute texts (they come from clip files) through the material-attribute parser and
// CalculateTargetPtr on a game object, its Transform and a script-less class: no crash or
// sanitizer report, and every pointer bound lies inside its target.
//
// The first byte picks the class: 0 Transform (4), 1 GameObject (1), 2 material (21), 3 the
// Transform's layout under another class ID; the rest is the attribute.

#include "tests/Runtime/Animation/AnimationClipTestSupport.h"

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Korvo::GameObject* s_Object = [] {
        SetConsoleFile(std::fopen("/dev/null", "w"));
        cliptest::StartUp();
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        go->AddComponentInternal(ProduceObject<Transform>());
        return go;
    }();
    if (size < 1)
        return 0;
    const std::string attribute(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* text = attribute.c_str();

    int material = 0, component = 0;
    std::string property;
    uint32_t materialKind = 0;
    if (ParseMaterialAttribute(text, material, property, materialKind, component) && (component < 0 || component > 3))
        std::abort();

    Transform& transform = *s_Object->QueryComponent<Transform>();
    const int classes[] = {4, 1, 21, 4};
    const int classID = classes[data[0] % 4];
    Object* target = classID == 1 ? static_cast<Object*>(s_Object) : static_cast<Object*>(&transform);
    void* pointer = nullptr;
    uint32_t kind = 0;
    if (GetAnimationBinder().CalculateTargetPtr(classID, target, text, &pointer, &kind))
    {
        const uint32_t k = kind & kLegacyKindMask;
        if (k == kLegacyFloat || k == kLegacyBool)
        {
            const uint8_t* p = static_cast<const uint8_t*>(pointer);
            const uint8_t* base = reinterpret_cast<const uint8_t*>(target);
            const size_t objectSize = classID == 1 ? sizeof(Korvo::GameObject) : sizeof(Transform);
            if (p < base || p >= base + objectSize)
                std::abort();
        }
    }
    return 0;
}
