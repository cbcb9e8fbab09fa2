#include "PlatformDependent/CommonWebPlugin/WebScripting.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/Scripting/ScriptingObjectOperations.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Logging/LogAssert.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"
#include "Platform/ScriptRuntime/ScriptingString.h"

#include <cstring>

namespace
{
// A copy of the value with everything below the depth limit made null (iterative over levels
// through the call depth, which the limit bounds).
VariantValue CopyVariantBounded(const VariantValue& source, int level)
{
    VariantValue copy;
    if (level > WebScripting::kMaxVariantDepth)
        return copy;
    copy.type = source.type;
    copy.intValue = source.intValue;
    copy.floatValue = source.floatValue;
    if (source.type == VariantValue::kString)
        copy.stringValue = SanitizeNativeText(source.stringValue.data(), source.stringValue.size());
    else if (source.type == VariantValue::kArray)
    {
        copy.arrayValue.reserve(source.arrayValue.size());
        for (const VariantValue& element : source.arrayValue)
            copy.arrayValue.push_back(CopyVariantBounded(element, level + 1));
    }
    return copy;
}

ScriptRuntime::Ref<ScriptingObject> WebVariantToScriptingObject(const VariantValue& value, int level)
{
    using ScriptRuntime::Ref;
    if (level > WebScripting::kMaxVariantDepth)
        return Ref<ScriptingObject>();
    switch (value.type)
    {
    case VariantValue::kInt:
        return Ref<ScriptingObject>(scripting_value_box(ScriptRuntime::ClassOf<int32_t>(), &value.intValue));
    case VariantValue::kFloat:
        return Ref<ScriptingObject>(scripting_value_box(ScriptRuntime::ClassOf<float>(), &value.floatValue));
    case VariantValue::kString:
        return Ref<ScriptingObject>(scripting_string_new(value.stringValue.data(), value.stringValue.size()));
    case VariantValue::kArray:
    {
        ScriptingArray* array = scripting_array_new(ScriptRuntime::ClassOf<ScriptingObject>(), sizeof(void*),
                                                    value.arrayValue.size());
        Ref<ScriptingObject> result(array);
        for (size_t i = 0; i < value.arrayValue.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(
                array, i, WebVariantToScriptingObject(value.arrayValue[i], level + 1).Get());
        return result;
    }
    default:
        return Ref<ScriptingObject>();
    }
}

void DeliverWebMessage(const WebMessage& message)
{
    Transform* transform = FindActiveTransformWithPath(message.objectName.c_str());
    if (!transform || !transform->GetGameObjectPtr())
    {
        printf_console("SendMessage: object %s not found!\n", message.objectName.c_str());
        return;
    }
    ScriptRuntime::Ref<ScriptingObject> argument = WebVariantToScriptingObject(message.value, 1);
    if (!Scripting::SendScriptingMessage(transform->GetGameObject(), message.methodName, argument.Get()))
        printf_console("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(),
                       message.methodName.c_str());
}
}

std::string SanitizeNativeText(const char* text, size_t length)
{
    if (!text || length == 0)
        return std::string();
    const std::u16string units = ScriptRuntime::UTF8ToUTF16(text, length);
    return ScriptRuntime::UTF16ToUTF8(units.data(), units.size());
}

std::string SanitizeNativeText(const char* text) { return text ? SanitizeNativeText(text, std::strlen(text)) : std::string(); }

WebScripting& WebScripting::Get()
{
    static WebScripting* s_WebScriptingQueue = new WebScripting(); // lives until the process ends
    return *s_WebScriptingQueue;
}

void WebScripting::AddSendMessages(int count, const WebMessage* messages)
{
    if (count <= 0 || !messages)
        return;
    std::vector<WebMessage> copies;
    copies.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        WebMessage copy;
        copy.objectName = SanitizeNativeText(messages[i].objectName.data(), messages[i].objectName.size());
        copy.methodName = SanitizeNativeText(messages[i].methodName.data(), messages[i].methodName.size());
        copy.value = CopyVariantBounded(messages[i].value, 1);
        copies.push_back(std::move(copy));
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (WebMessage& copy : copies)
        m_Messages.push_back(std::move(copy));
}

void WebScripting::ProcessSendMessages()
{
    for (;;)
    {
        std::vector<WebMessage> batch;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_Messages.empty())
                return;
            batch.swap(m_Messages);
        }
        for (const WebMessage& message : batch)
            DeliverWebMessage(message);
    }
}

size_t WebScripting::GetQueuedCount()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Messages.size();
}

void WebScripting::ClearForTests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Messages.clear();
}

extern "C" void KorvoSendMessage(const char* objectName, const char* methodName, const char* message)
{
    WebMessage queued;
    // AddSendMessages converts the texts.
    queued.objectName = objectName ? objectName : "";
    queued.methodName = methodName ? methodName : "";
    queued.value.type = VariantValue::kString;
    queued.value.intValue = -1;
    queued.value.floatValue = -1.0f;
    queued.value.stringValue = message ? message : "";
    WebScripting::Get().AddSendMessages(1, &queued);
}
