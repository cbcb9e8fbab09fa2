// Arbitrary names, method names, texts and nested values queued for native messages, then one
// delivery pass against a small scene (an active root with a child, an inactive root). Nothing
// crashes or reads out of bounds, deep values cost no deep recursion, the queue ends empty and the
// converted text of any bytes is well-formed (converting it again changes nothing).

#include "PlatformDependent/CommonWebPlugin/WebScripting.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "tests/Runtime/Input/TimeTestSupport.h"
#include "tests/Shared/FuzzInput.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
Korvo::GameObject* MakeFuzzSceneObject(const char* name, Transform* parent, bool active)
{
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName(name);
    Transform* transform = ProduceObject<Transform>();
    go->AddComponentInternal(transform);
    if (parent)
        transform->SetParent(parent);
    if (active)
        go->Activate();
    return go;
}

void StartFuzzSceneOnce()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    InitializeObjectModelWithTimeManager([] { RegisterClass_Transform(); });
    SetConsoleFile(std::fopen("/dev/null", "w"));
    Korvo::GameObject* root = MakeFuzzSceneObject("Root", nullptr, true);
    MakeFuzzSceneObject("Child", static_cast<Transform*>(root->QueryComponentTransform()), true);
    MakeFuzzSceneObject("Asleep", nullptr, false);
}

const char* const kFuzzNames[] = {"Root", "/Root", "Root/Child", "Asleep", "", "Root/", "/", "Root/../Root"};

std::string TakeFuzzText(korvotest::FuzzInput& in)
{
    const uint8_t head = in.Take<uint8_t>();
    if (head < 0x80)
        return kFuzzNames[head % (sizeof(kFuzzNames) / sizeof(kFuzzNames[0]))];
    size_t length = head & 0x3F;
    if (length > in.size)
        length = in.size;
    std::string text(reinterpret_cast<const char*>(in.data), length);
    in.data += length;
    in.size -= length;
    return text;
}

// Up to 400 values per message, nested up to 24 levels (past the limit on purpose).
VariantValue TakeFuzzValue(korvotest::FuzzInput& in, int level, int& budget)
{
    VariantValue value;
    if (budget-- <= 0)
        return value;
    value.type = in.Take<uint8_t>() % 7;
    value.intValue = in.Take<int32_t>();
    value.floatValue = in.Take<float>();
    if (value.type == VariantValue::kString)
        value.stringValue = TakeFuzzText(in);
    else if (value.type == VariantValue::kArray && level < 24)
    {
        const int count = in.Take<uint8_t>() % 5;
        for (int i = 0; i < count; ++i)
            value.arrayValue.push_back(TakeFuzzValue(in, level + 1, budget));
    }
    return value;
}

bool IsWellFormedFuzzText(const std::string& text)
{
    return SanitizeNativeText(text.data(), text.size()) == text;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzSceneOnce();
    korvotest::FuzzInput in{data, size};
    WebScripting& queue = WebScripting::Get();
    const int count = 1 + in.Take<uint8_t>() % 8;
    for (int i = 0; i < count && in.size > 0; ++i)
    {
        if (in.Take<uint8_t>() & 1)
        {
            const std::string object = TakeFuzzText(in);
            const std::string method = TakeFuzzText(in);
            const std::string text = TakeFuzzText(in);
            KorvoSendMessage(object.c_str(), method.c_str(), text.c_str());
            continue;
        }
        WebMessage message;
        message.objectName = TakeFuzzText(in);
        message.methodName = TakeFuzzText(in);
        int budget = 400;
        message.value = TakeFuzzValue(in, 1, budget);
        queue.AddSendMessages(1, &message);
    }
    queue.ProcessSendMessages();
    if (queue.GetQueuedCount() != 0)
        std::abort();
    if (!IsWellFormedFuzzText(SanitizeNativeText(reinterpret_cast<const char*>(data), size)))
        std::abort();
    ScriptRuntime::SafePoint();
    return 0;
}
