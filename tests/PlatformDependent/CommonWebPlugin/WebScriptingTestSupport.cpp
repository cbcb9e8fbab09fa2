#include "tests/PlatformDependent/CommonWebPlugin/WebScriptingTestSupport.h"

#include "PlatformDependent/CommonWebPlugin/WebScripting.h"
#include "Runtime/Scripting/ScriptingManager.h"

#include "Platform/ScriptRuntime/ScriptingApi.h"
#include "Platform/ScriptRuntime/ScriptingRegistry.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <sstream>
#include <thread>

namespace WebScriptingTests
{
namespace
{
const char* const kWebScriptingGameImage = "WebScriptingGame.dll";

void RegisterWebScriptingGameClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<NativeMessageReceiver>("Game", "NativeMessageReceiver")
        .Method<&NativeMessageReceiver::OnNativeMessage>("OnNativeMessage")
        .Method<&NativeMessageReceiver::SendFromInside>("SendFromInside")
        .Method<&NativeMessageReceiver::WaitForProducer>("WaitForProducer")
        .Method<&NativeMessageReceiver::Count>("Count");
}

std::string NameOf(NativeMessageReceiver& receiver) { return receiver.get_gameObject()->get_name().ToUTF8(); }
}

std::string DescribeMessageValue(ScriptingObject* value)
{
    if (!value)
        return "null";
    ScriptingClass* klass = scripting_object_get_class(value);
    std::ostringstream out;
    if (klass == ScriptRuntime::ClassOf<int32_t>())
        out << "int " << *static_cast<int32_t*>(scripting_object_unbox(value));
    else if (klass == ScriptRuntime::ClassOf<float>())
        out << "float " << *static_cast<float*>(scripting_object_unbox(value));
    else if (auto* text = dynamic_cast<ScriptingString*>(value))
        out << '"' << scripting_cpp_string_for(text) << '"';
    else if (auto* array = dynamic_cast<ScriptingArray*>(value))
    {
        out << '[';
        for (size_t i = 0; i < array->GetLength(); ++i)
            out << (i ? ", " : "") << DescribeMessageValue(Scripting::GetScriptingArrayObjectElementImpl(array, i));
        out << ']';
    }
    else
        out << "other";
    return out.str();
}

void NativeMessageReceiver::OnNativeMessage(ScriptRuntime::Ref<ScriptingObject> value)
{
    ObjectApiTests::Record(NameOf(*this) + ".OnNativeMessage " + DescribeMessageValue(value.Get()));
}

void NativeMessageReceiver::SendFromInside(ScriptRuntime::Ref<ScriptingObject> value)
{
    ObjectApiTests::Record(NameOf(*this) + ".SendFromInside");
    KorvoSendMessage("Target", "OnNativeMessage", "sent while delivering");
}

void NativeMessageReceiver::WaitForProducer(ScriptRuntime::Ref<ScriptingObject> value)
{
    ObjectApiTests::Record(NameOf(*this) + ".WaitForProducer");
    std::thread producer([] { KorvoSendMessage("Target", "OnNativeMessage", "from the producer"); });
    producer.join();
}

ZamoManager* MakeWebScriptingManager()
{
    if (!ScriptRuntime::FindImage(kWebScriptingGameImage))
        ScriptRuntime::RegisterImage(kWebScriptingGameImage, &RegisterWebScriptingGameClasses);
    ZamoManager* manager = ProduceObject<ZamoManager>();
    manager->SetAssemblyNames({kEngineAssemblyName, "ComponentGame.dll", "ObjectApiGame.dll", kWebScriptingGameImage});
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    return manager;
}

void WebScriptingWorld::SetUp()
{
    ObjectApiTest::SetUp();
    DestroySingleObject(manager);
    manager = MakeWebScriptingManager();
    WebScripting::Get().ClearForTests();
    NativeMessageReceiver::s_Count = 0;
}

void WebScriptingWorld::TearDown()
{
    WebScripting::Get().ClearForTests();
    ObjectApiTest::TearDown();
}

ScriptRuntime::Ref<ReravUveruv::GameObject> WebScriptingWorld::MakeReceiver(
    const char* name, const ScriptRuntime::Ref<ReravUveruv::GameObject>& parent, bool active)
{
    ScriptRuntime::Ref<ReravUveruv::GameObject> gameObject = Make(name, parent, true);
    Add<NativeMessageReceiver>(gameObject);
    if (!active)
        gameObject->SetActive(false);
    return gameObject;
}
}
