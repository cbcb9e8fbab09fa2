// Fuzzes reading a script GUISkin (its font, twenty styles, custom styles and settings) through the
// exact reader (both byte orders) and the tolerant one over the skin's own tree, then builds its
// style cache, looks a style up and draws and measures it on the recording device.
// Input: a mode byte (reader = mode % 3), then the bytes the reader reads.
// KORVO_GUI_SKIN_SEEDS=<folder> writes seeds (a default skin, one with custom styles and settings)
// into the folder and exits.

#include "tests/Runtime/Zamo/SerializationBackend_DirectMemoryAccess/ScriptFieldTestSupport.h"
#include "tests/Shared/RecordingGfxDevice.h"

#include "Runtime/BaseClasses/ClassTable.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/ScriptApi/GUIStyle.h"
#include "Runtime/ScriptApi/ScriptApi.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Zamo/ViroZizuvadez.h"
#include "Runtime/Zamo/ZamoScript.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
struct SkinIMGUI : IIMGUI
{
    ScriptingClass* GetGUIStyleScriptingClass() override { return ScriptRuntime::ClassOf<ReravUveruv::GUIStyle>(); }
};
SkinIMGUI s_GUI;

dynamic_array<uint8_t> Bytes(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes;
    bytes.resize_uninitialized(size);
    if (size > 0)
        std::memcpy(bytes.data(), data, size);
    return bytes;
}

template <bool kSwap>
void ReadExact(Object& object, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.GetCachedReader().InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

void ReadTolerant(Object& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0).InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

// m_GameObject (12 bytes), m_Enabled and its padding (4), m_Script (12): the references are zeroed
// so the skin's class stays and its fields are read.
void ClearEngineReferences(dynamic_array<uint8_t>& bytes)
{
    for (size_t at : {size_t(0), size_t(16)})
        for (size_t i = at; i < at + 12 && i < bytes.size(); ++i)
            bytes[i] = 0;
}

ViroZizuvadez* NewSkinBehaviour()
{
    auto* behaviour = ProduceObject<ViroZizuvadez>();
    behaviour->SetClass(ScriptRuntime::ClassOf<ReravUveruv::GUISkin>());
    return behaviour;
}

void WriteSeed(const std::string& path, ViroZizuvadez& behaviour)
{
    dynamic_array<uint8_t> bytes;
    WriteObjectToVector(behaviour, &bytes);
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        const uint8_t mode = 0;
        std::fwrite(&mode, 1, 1, file);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void WriteSeeds(const std::string& folder)
{
    ViroZizuvadez* plain = NewSkinBehaviour();
    WriteSeed(folder + "/default_skin", *plain);
    auto* skin = static_cast<ReravUveruv::GUISkin*>(plain->GetInstance());
    if (skin != nullptr)
    {
        skin->Apply();
        auto custom = ScriptRuntime::NewArray<ScriptRuntime::Ref<ReravUveruv::GUIStyle>>(3);
        (*custom)[0] = ScriptRuntime::New<ReravUveruv::GUIStyle>();
        (*custom)[0]->set_name(ScriptRuntime::String("Fancy"));
        (*custom)[0]->set_fixedWidth(40);
        (*custom)[0]->get_padding()->set_left(3);
        (*custom)[2] = ScriptRuntime::New<ReravUveruv::GUIStyle>();
        (*custom)[2]->set_name(ScriptRuntime::String("box"));
        skin->set_customStyles(custom);
        skin->m_Settings->m_CursorFlashSpeed = 0.5f;
        skin->get_button()->set_wordWrap(true);
        WriteSeed(folder + "/custom_styles", *plain);
    }
    DestroySingleObject(plain);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleFile(std::fopen("/dev/null", "w"));
    Object::StaticInitialize();
    RegisterObjectModelClasses();
    RegisterClass_TextAsset();
    RegisterClass_ZamoScript();
    RegisterClass_ZamoManager();
    RegisterClass_Behaviour();
    RegisterClass_ViroZizuvadez();
    RegisterClassTableStandIns();
    Object::InitializeAllClasses();
    ManagerContextInitializeClasses();
    Object::CallInitializeClass();
    Object::CallPostInitializeClass();
    InitializeStdConverters();
    ReravUveruv::RegisterScriptApiClasses();
    Thread::RecordMainThread();
    SFieldTests::RegisterScriptFieldGameImage();
    RegisterAllInternalCalls();
    SFieldTests::MakeScriptFieldTestManager();
    SetIIMGUI(&s_GUI);
    RecordingGfxDevice* device = new RecordingGfxDevice();
    device->SetLogging(false);
    SetGfxDevice(device);
    InitGUIState(0);
    if (const char* seeds = std::getenv("KORVO_GUI_SKIN_SEEDS"))
    {
        WriteSeeds(seeds);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int reader = data[0] % 3;
    dynamic_array<uint8_t> bytes = Bytes(data + 1, size - 1);
    ClearEngineReferences(bytes);
    ViroZizuvadez* behaviour = NewSkinBehaviour();
    switch (reader)
    {
        case 0: ReadExact<false>(*behaviour, bytes); break;
        case 1: ReadExact<true>(*behaviour, bytes); break;
        default:
        {
            TypeTree tree;
            GenerateTypeTree(*behaviour, &tree);
            ReadTolerant(*behaviour, tree, bytes);
            break;
        }
    }
    // What was read builds the cache (null custom slots skipped), then a looked-up style draws and
    // measures like any other.
    if (auto* skin = static_cast<ReravUveruv::GUISkin*>(behaviour->GetInstance()))
    {
        skin->Apply();
        ScriptRuntime::Ref<ReravUveruv::GUIStyle> style = skin->FindStyle(ScriptRuntime::String("box"));
        if (skin->m_Settings)
            skin->m_Settings->get_cursorFlashSpeed();
        if (style && style->m_Ptr != nullptr)
        {
            GUIState& state = GetGUIState();
            InputEvent repaint;
            repaint.type = InputEvent::kRepaint;
            state.SetEvent(repaint);
            state.clipState.BeginOnGUI(*state.currentEvent);
            GUIContent content;
            content.text = UTF16String("Skin");
            const GUIStyle& native = *static_cast<const GUIStyle*>(style->m_Ptr);
            native.Draw(state, Rectf(4, 4, 80, 20), content, false, false, false, false);
            native.CalcSize(state, content);
            state.clipState.EndOnGUI(*state.currentEvent);
        }
    }
    DestroySingleObject(behaviour);
    ScriptRuntime::SafePoint();
    return 0;
}
