#include "Runtime/Export/InternalCallRegistration.h"

#include "PlatformDependent/CommonWebPlugin/WebScripting.h"
#include "Runtime/Export/Animation/AnimationInternalCalls.h"
#include "Runtime/Export/Animation/AnimatorInternalCalls.h"
#include "Runtime/Export/Animation/AvatarInternalCalls.h"
#include "Runtime/Export/Application/ApplicationInternalCalls.h"
#include "Runtime/Export/Audio/AudioInternalCalls.h"
#include "Runtime/Export/Application/ScreenInternalCalls.h"
#include "Runtime/Export/Caching/CachingInternalCalls.h"
#include "Runtime/Export/Director/PlayableInternalCalls.h"
#include "Runtime/Export/GameCenter/GameCenterInternalCalls.h"
#include "Runtime/Export/Graphics/CameraInternalCalls.h"
#include "Runtime/Export/Graphics/GraphicsInternalCalls.h"
#include "Runtime/Export/Graphics/LightingInternalCalls.h"
#include "Runtime/Export/Graphics/MaterialInternalCalls.h"
#include "Runtime/Export/Graphics/MeshInternalCalls.h"
#include "Runtime/Export/Graphics/RendererInternalCalls.h"
#include "Runtime/Export/Graphics/RenderTextureInternalCalls.h"
#include "Runtime/Export/Graphics/RenderingValueInternalCalls.h"
#include "Runtime/Export/Graphics/SkinnedMeshRendererInternalCalls.h"
#include "Runtime/Export/Graphics/SpriteInternalCalls.h"
#include "Runtime/Export/Graphics/StaticBatchingInternalCalls.h"
#include "Runtime/Export/Graphics/TextureInternalCalls.h"
#include "Runtime/Export/IMGUI/GUIControlsInternalCalls.h"
#include "Runtime/Export/IMGUI/GUIEventInternalCalls.h"
#include "Runtime/Export/IMGUI/GUIStyleInternalCalls.h"
#include "Runtime/Export/IMGUI/RectOffsetInternalCalls.h"
#include "Runtime/Export/Input/InputInternalCalls.h"
#include "Runtime/Export/Input/KeyboardCursorInternalCalls.h"
#include "Runtime/Export/Logging/LogInternalCalls.h"
#include "Runtime/Export/Math/GradientInternalCalls.h"
#include "Runtime/Export/Math/MathInternalCalls.h"
#include "Runtime/Export/Network/NetworkInternalCalls.h"
#include "Runtime/Export/ParticleSystem/ParticleSystemInternalCalls.h"
#include "Runtime/Export/Physics/PhysicsInternalCalls.h"
#include "Runtime/Export/Physics2D/Physics2DInternalCalls.h"
#include "Runtime/Export/UI/CanvasInternalCalls.h"
#include "Runtime/Export/Video/WebCamInternalCalls.h"
#include "Runtime/Export/WWW/WWWInternalCalls.h"
#include "Runtime/Export/Scripting/AssetBundleInternalCalls.h"
#include "Runtime/Export/Scripting/ObjectInternalCalls.h"
#include "Runtime/Export/Scripting/SceneInternalCalls.h"
#include "Runtime/Export/TextRendering/TextRenderingInternalCalls.h"
#include "Runtime/Export/Zamo/ZamoInternalCalls.h"
#include "Runtime/Export/iOS/iOSInternalCalls.h"
#include "Runtime/Graphics/ImageLoader.h"
#include "Runtime/SceneManager/EnginePlayerLoopServices.h"
#include "Runtime/Scripting/TextAsset.h"

#include "Platform/ScriptRuntime/InternalCalls.h"

// The thunks live in the engine's namespace of the script API, except those declared globally.
using namespace ReravUveruv;

#define KORVO_DEFINE_ICALL_REGISTRATION(Id, className, methodName, parameters, thunk) \
    void Register_##Id() { scripting_add_internal_call(className "::" methodName, (const void*)&thunk); }
KORVO_INTERNAL_CALL_LISTS(KORVO_DEFINE_ICALL_REGISTRATION)
#undef KORVO_DEFINE_ICALL_REGISTRATION

const InternalCallRow kInternalCallRows[] = {
#define KORVO_ICALL_ROW(Id, className, methodName, parameters, thunk) \
    {className "::" methodName, className "::" methodName parameters, "Register_" #Id, #thunk, (const void*)&thunk},
    KORVO_INTERNAL_CALL_LISTS(KORVO_ICALL_ROW)
#undef KORVO_ICALL_ROW
};
const int kInternalCallRowCount = int(sizeof(kInternalCallRows) / sizeof(kInternalCallRows[0]));

void RegisterAllStrippedInternalCalls()
{
#define KORVO_CALL_ICALL_REGISTRATION(Id, className, methodName, parameters, thunk) Register_##Id();
    KORVO_INTERNAL_CALL_LISTS(KORVO_CALL_ICALL_REGISTRATION)
#undef KORVO_CALL_ICALL_REGISTRATION
}

void RegisterAllInternalCalls()
{
    RegisterAllStrippedInternalCalls();
    RegisterWallTimeInternalCall(); // the class library's wall time, outside the table
    RegisterAdvertisingIdentifierInternalCall(); // the advertising-identifier plugin, outside the table
    RegisterComponentWrappersInternalCall(); // the event dispatch's component query, outside the table
    InstallWWWCoroutineHooks(); // a yielded script WWW waits for its engine request
    // A script WWW's texture decodes its body; a script Texture2D encodes PNG.
    SetMemoryBufferTextureLoader(&LoadMemoryBufferIntoTexture);
    InstallTexturePNGEncoder();
    InstallGUIMasterEventHook(); // the GUI state sends each event through the script's master event
    InstallPhysicsScriptHooks(); // the script Collision of contact reports
    InstallPlayableScriptHooks(); // a destroyed engine playable clears its script object's field
    // The frame delivers the log entries of other threads and the messages of native code.
    SetScriptMessageDelivery(&DeliverQueuedScriptLogCallbacks, [] { WebScripting::Get().ProcessSendMessages(); });
    InstallGameCenterHooks(); // the frame drains the Game Center results one a frame
}

std::map<std::string, int> CountInternalCallsByClass()
{
    std::map<std::string, int> counts;
    for (const InternalCallRow& row : kInternalCallRows)
    {
        const std::string name = row.name;
        ++counts[name.substr(0, name.find("::"))];
    }
    return counts;
}
