// The type tree every built class generates equals its field table, written out by hand: field
// order, type and field names, byte sizes, versions, array nodes, the meta flags of each field and
// where the stream aligns. A file written to these tables then reads through the exact reader.

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/SceneManager/EngineCore.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The behaviour base has no concrete class of its own in this tree: one that adds nothing.
class LayoutBehaviour : public Behaviour
{
    KORVO_DECLARE_OBJECT(LayoutBehaviour, Behaviour, 322)
    KORVO_DECLARE_SERIALIZE
public:
    LayoutBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};
KORVO_IMPLEMENT_CLASS(LayoutBehaviour, false)
KORVO_IMPLEMENT_SERIALIZE(LayoutBehaviour)

struct Row
{
    int level;
    std::string type;
    std::string name;
    int size;
    uint32_t meta;
    bool array;
    int version;
};

// One line per node. The fields' own meta flags are compared in full; below the fields, where
// flags are inherited, only the alignment mark is.
std::string Line(const Row& r)
{
    const uint32_t meta = r.level <= 1 ? (r.meta & ~uint32_t(kChildAlignsMetaFlag)) : (r.meta & kAlignAfterMetaFlag);
    char flags[32];
    snprintf(flags, sizeof(flags), " meta=0x%x", meta);
    return std::string(size_t(r.level) * 2, ' ') + r.type + " \"" + r.name + "\" size=" + std::to_string(r.size) + flags +
           (r.array ? " array" : "") + (r.version != 1 ? " v" + std::to_string(r.version) : "") + "\n";
}

std::string Dump(const TypeTree& tree)
{
    std::string out;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator it(&tree, i);
        const TypeTreeNode& n = it.GetNode();
        out += Line({n.m_Level, it.Type().c_str(), it.Name(), n.m_ByteSize, n.m_MetaFlag, n.IsArray(), n.m_Version});
    }
    return out;
}

// A tree written by hand. A composite node's size is the sum of its children's, -1 when any child
// varies or it is an array; Align marks the last closed field.
class Expected
{
public:
    Expected(const char* className, int version = 1) { Open(className, "Base", 0, false, version); }

    Expected& Field(const char* type, const char* name, int size, uint32_t meta = 0)
    {
        m_Rows.push_back({Level(), type, name, size, meta, false, 1});
        Closed(m_Rows.size() - 1);
        return *this;
    }
    Expected& Composite(const char* type, const char* name, uint32_t meta, const std::function<void()>& children,
                        int version = 1)
    {
        Open(type, name, meta, false, version);
        children();
        Close();
        return *this;
    }
    Expected& Align()
    {
        m_Rows[m_LastClosed].meta |= kAlignAfterMetaFlag;
        return *this;
    }
    // "string": an "Array" of "char" elements, aligned after the characters.
    Expected& String(const char* name, uint32_t meta = 0, const char* type = "string")
    {
        return Composite(type, name, meta, [&] {
            Array(kTransferMetaFlag0x1, [&] { Field("char", "data", 1); });
            Align();
        });
    }
    Expected& PPtr(const char* type, const char* name, uint32_t meta = 0)
    {
        return Composite(type, name, meta, [&] {
            Field("int", "m_FileID", 4);
            Field("SInt64", "m_PathID", 8);
        });
    }
    // A "vector" (or "map") of one element type, built by `element` as the field "data".
    Expected& Vector(const char* name, uint32_t meta, const std::function<void()>& element, const char* type = "vector")
    {
        return Composite(type, name, meta, [&] { Array(0, element); });
    }
    // A typeless byte block: an array node of its own, aligned after its bytes.
    Expected& Typeless(const char* name, uint32_t meta)
    {
        Open("TypelessData", name, meta, true, 1);
        Field("int", "size", 4);
        Field("UInt8", "data", 1);
        Close();
        return Align();
    }
    Expected& Floats(const char* type, const char* name, const char* members, uint32_t meta = 0)
    {
        return Composite(type, name, meta, [&] {
            for (const char* m = members; *m != 0; ++m)
            {
                const char text[2] = {*m, 0};
                Field("float", text, 4);
            }
        });
    }

    std::string Text()
    {
        while (!m_Open.empty())
            Close();
        std::string out;
        for (const Row& r : m_Rows)
            out += Line(r);
        return out;
    }

private:
    int Level() const { return m_Open.empty() ? 0 : m_Rows[m_Open.back()].level + 1; }
    void Open(const char* type, const char* name, uint32_t meta, bool array, int version)
    {
        m_Rows.push_back({Level(), type, name, 0, meta, array, version});
        m_Open.push_back(m_Rows.size() - 1);
    }
    void Array(uint32_t meta, const std::function<void()>& element)
    {
        Open("Array", "Array", meta, true, 1);
        Field("int", "size", 4);
        element();
        Close();
    }
    void Close()
    {
        const size_t node = m_Open.back();
        m_Open.pop_back();
        Row& row = m_Rows[node];
        row.size = row.array ? -1 : 0;
        for (size_t i = node + 1; i < m_Rows.size() && m_Rows[i].level > row.level && row.size != -1; ++i)
            if (m_Rows[i].level == row.level + 1)
                row.size = m_Rows[i].size == -1 ? -1 : row.size + m_Rows[i].size;
        Closed(node);
    }
    void Closed(size_t node) { m_LastClosed = node; }

    std::vector<Row> m_Rows;
    std::vector<size_t> m_Open;
    size_t m_LastClosed = 0;
};

class ClassLayoutTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FILE* quiet = fopen("/dev/null", "w");
        SetConsoleFile(quiet);
        RegisterClass_LayoutBehaviour();
        RegisterAllClasses();
        InitializeRegisteredClasses();
        SetConsoleFile(nullptr);
        fclose(quiet);
    }
};

std::string Generated(int classID)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return "class " + std::to_string(classID) + " cannot be produced";
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(*object, &tree, 0x100 | 0x2000); // as the file reader generates them
    DestroySingleObject(object);
    return Dump(tree);
}

const uint32_t kLinks = 0x10041;
const uint32_t kPose = 0x800 | kTransferMetaFlag0x200000;

void Component(Expected& e)
{
    e.PPtr("PPtr<GameObject>", "m_GameObject", kLinks);
}

void StringVector(Expected& e, const char* name, uint32_t meta = 0)
{
    e.Vector(name, meta, [&] { e.String("data"); });
}

void IntVector(Expected& e, const char* name)
{
    e.Vector(name, 0, [&] { e.Field("int", "data", 4); });
}

void Hash(Expected& e, const char* name)
{
    e.Composite("Hash128", name, 0, [&] {
        for (int i = 0; i < 16; ++i)
            e.Field("UInt8", ("bytes[" + std::to_string(i) + "]").c_str(), 1);
    });
}

void Bools(Expected& e, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        e.Field("bool", name, 1);
}

void Ints(Expected& e, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        e.Field("int", name, 4);
}

std::string GameObjectTree()
{
    Expected e("GameObject", 4);
    e.Vector("m_Component", kLinks, [&] {
        e.Composite("pair", "data", 0, [&] {
            e.Field("int", "first", 4);
            e.PPtr("PPtr<Component>", "second");
        });
    });
    e.Field("unsigned int", "m_Layer", 4);
    e.String("m_Name");
    e.Field("UInt16", "m_Tag", 2);
    e.Field("bool", "m_IsActive", 1);
    return e.Text();
}

std::string BehaviourTree()
{
    Expected e("LayoutBehaviour");
    Component(e);
    e.Field("UInt8", "m_Enabled", 1, 0x101).Align();
    return e.Text();
}

std::string GradientTree()
{
    Expected e("GradientNEW");
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = "key" + std::to_string(i);
        e.Composite("ColorRGBA", name.c_str(), 0, [&] { e.Field("unsigned int", "rgba", 4); }, 2);
    }
    for (const char* prefix : {"ctime", "atime"})
        for (int i = 0; i < 8; ++i)
            e.Field("UInt16", (prefix + std::to_string(i)).c_str(), 2);
    e.Field("UInt8", "m_NumColorKeys", 1);
    e.Field("UInt8", "m_NumAlphaKeys", 1).Align();
    return e.Text();
}

std::string GeneratedGradient()
{
    GradientNEW gradient;
    TypeTree tree(kMemTypeTree);
    ProxyTransfer proxy(tree, 0, &gradient, int(sizeof(gradient)));
    proxy.Transfer(gradient, "Base");
    return Dump(tree);
}

std::string ComponentTree()
{
    Expected e("Component");
    Component(e);
    return e.Text();
}

std::string TransformTree()
{
    Expected e("Transform");
    Component(e);
    e.Floats("Quaternionf", "m_LocalRotation", "xyzw", kPose);
    e.Floats("Vector3f", "m_LocalPosition", "xyz", kPose);
    e.Floats("Vector3f", "m_LocalScale", "xyz", kPose);
    e.Vector("m_Children", kLinks, [&] { e.PPtr("PPtr<Transform>", "data"); });
    e.PPtr("PPtr<Transform>", "m_Father", 0x10001);
    return e.Text();
}

std::string TagManagerTree()
{
    Expected e("TagManager", 2);
    StringVector(e, "tags", 0x800);
    StringVector(e, "layers", 0x800);
    e.Vector("m_SortingLayers", 0, [&] {
        e.Composite("SortingLayerEntry", "data", 0, [&] {
            e.String("name");
            e.Field("unsigned int", "uniqueID", 4).Align();
        });
    });
    return e.Text();
}

std::string TimeManagerTree()
{
    Expected e("TimeManager");
    e.Field("float", "Fixed Timestep", 4, 2048);
    e.Field("float", "Maximum Allowed Timestep", 4, 2048);
    e.Field("float", "m_TimeScale", 4, 2048);
    return e.Text();
}

std::string InputManagerTree()
{
    Expected e("InputManager", 2);
    e.Vector("m_Axes", 0, [&] {
        e.Composite("InputAxis", "data", 0, [&] {
            for (const char* name : {"m_Name", "descriptiveName", "descriptiveNegativeName", "negativeButton",
                                     "positiveButton", "altNegativeButton", "altPositiveButton"})
                e.String(name);
            for (const char* name : {"gravity", "dead", "sensitivity"})
                e.Field("float", name, 4);
            e.Field("bool", "snap", 1);
            e.Field("bool", "invert", 1);
            e.Align();
            for (const char* name : {"type", "axis", "joyNum"})
                e.Field("int", name, 4);
        }, 3);
    });
    return e.Text();
}

std::string BuildSettingsTree()
{
    Expected e("BuildSettings");
    StringVector(e, "scenes");
    StringVector(e, "preloadedPlugins");
    Bools(e, {"hasShadows", "hasSoftShadows", "hasLocalLightShadows", "enableDynamicBatching", "isDebugBuild",
              "usesOnMouseEvents", "hasClusterRendering"});
    e.Align();
    e.String("m_Version");
    e.String("m_AuthToken");
    e.Vector("runtimeClassHashes", 0, [&] {
        e.Composite("pair", "data", 0, [&] {
            e.Field("int", "first", 4);
            Hash(e, "second");
        });
    }, "map");
    e.Vector("scriptHashes", 0, [&] {
        e.Composite("pair", "data", 0, [&] {
            Hash(e, "first");
            Hash(e, "second");
        });
    }, "map");
    IntVector(e, "m_GraphicsAPIs");
    return e.Text();
}

std::string PlayerSettingsTree()
{
    Expected e("PlayerSettings", 8);
    Bools(e, {"AndroidProfiler"});
    e.Align();
    Ints(e, {"defaultScreenOrientation", "targetDevice"});
    Bools(e, {"useOnDemandResources"});
    e.Align();
    Ints(e, {"accelerometerFrequency"});
    e.Align();
    e.String("companyName");
    e.String("productName");
    e.PPtr("PPtr<Texture2D>", "defaultCursor");
    e.Floats("Vector2f", "cursorHotspot", "xy");
    e.PPtr("PPtr<Texture2D>", "m_VirtualRealitySplashScreen");
    Ints(e, {"defaultScreenWidth", "defaultScreenHeight", "defaultScreenWidthWeb", "defaultScreenHeightWeb",
             "m_RenderingPath", "m_MobileRenderingPath", "m_ActiveColorSpace"});
    Bools(e, {"m_MTRendering", "m_MobileMTRendering", "m_Stereoscopic3D"});
    e.Align();
    Ints(e, {"iosShowActivityIndicatorOnLoading", "androidShowActivityIndicatorOnLoading", "iosAppInBackgroundBehavior",
             "displayResolutionDialog"});
    Bools(e, {"iosAllowHTTPDownload", "allowedAutorotateToPortrait", "allowedAutorotateToPortraitUpsideDown",
              "allowedAutorotateToLandscapeRight", "allowedAutorotateToLandscapeLeft", "useOSAutorotation",
              "use32BitDisplayBuffer", "disableDepthAndStencilBuffers"});
    e.Align();
    Bools(e, {"defaultIsFullScreen", "defaultIsNativeResolution", "runInBackground", "captureSingleScreen",
              "Override IPod Music", "Prepare IOS For Recording", "submitAnalytics", "usePlayerLog",
              "bakeCollisionMeshes", "forceSingleInstance", "resizableWindow", "useMacAppStoreValidation", "gpuSkinning",
              "xboxPIXTextureCapture", "xboxEnableAvatar", "xboxEnableKinect", "xboxEnableKinectAutoTracking",
              "xboxEnableFitness", "visibleInBackground", "allowFullscreenSwitch"});
    e.Align();
    Ints(e, {"macFullscreenMode", "d3d9FullscreenMode", "d3d11FullscreenMode"});
    e.Align();
    e.Field("unsigned int", "xboxSpeechDB", 4);
    Bools(e, {"xboxEnableHeadOrientation"});
    e.Align();
    Bools(e, {"xboxEnableGuest"});
    e.Align();
    Bools(e, {"xboxEnablePIXSampling"});
    e.Align();
    Bools(e, {"xboxEnableEnableRenderThreadRunsJobs"});
    e.Align();
    Bools(e, {"n3dsDisableStereoscopicView", "n3dsEnableSharedListOpt", "n3dsEnableVSync", "uiUse16BitDepthBuffer",
              "ignoreAlphaClear"});
    e.Align();
    Ints(e, {"xboxOneResolution", "xboxOneZamoLoggingLevel"});
    e.PPtr("PPtr<Texture2D>", "ps3SplashScreen");
    Ints(e, {"videoMemoryForVertexBuffers", "psp2PowerMode"});
    Bools(e, {"psp2AcquireBGM"});
    e.Align();
    Ints(e, {"wiiUTVResolution", "wiiUGamePadMSAA"});
    Bools(e, {"wiiUSupportsNunchuk", "wiiUSupportsClassicController", "wiiUSupportsBalanceBoard",
              "wiiUSupportsMotionPlus", "wiiUSupportsProController", "wiiUAllowScreenCapture"});
    e.Align();
    Ints(e, {"wiiUControllerCount"});
    e.Composite("AspectRatios", "m_SupportedAspectRatios", 0, [&] {
        Bools(e, {"4:3", "5:4", "16:10", "16:9", "Others"});
        e.Align();
    });
    e.String("bundleIdentifier");
    e.String("bundleVersion");
    e.Vector("preloadedAssets", 0, [&] { e.PPtr("PPtr<Object>", "data"); });
    Bools(e, {"metroEnableIndependentInputSource", "metroEnableLowLatencyPresentationAPI",
              "xboxOneDisableKinectGpuReservation"});
    e.Align();
    Bools(e, {"virtualRealitySupported"});
    e.Align();
    e.String("cloudProjectId");
    e.String("projectName");
    e.String("organizationId");
    Bools(e, {"cloudEnabled"});
    return e.Text();
}

std::string RuntimeInitializeOnLoadManagerTree()
{
    Expected e("RuntimeInitializeOnLoadManager");
    StringVector(e, "m_AssemblyNames");
    StringVector(e, "m_NamespaceNames");
    e.Vector("m_ClassInfos", 0, [&] {
        e.Composite("ClassInfo", "data", 0, [&] {
            Ints(e, {"m_AssemblyNameIndex", "m_NamespaceIndex"});
            e.String("m_ClassName");
            Ints(e, {"m_NumOfMethods", "m_MethodIndex"});
            Bools(e, {"m_IsKorvoClass"});
            e.Align();
        });
    });
    e.Vector("m_ClassMethodInfos", 0, [&] {
        e.Composite("ClassMethodInfo", "data", 0, [&] {
            Ints(e, {"m_ClassIndex"});
            e.String("m_MethodName");
            Ints(e, {"m_OrderNumber"});
        });
    });
    IntVector(e, "m_BeforeKorvoMethodExecutionOrders");
    IntVector(e, "m_AfterKorvoMethodExecutionOrders");
    IntVector(e, "m_BeforeMethodExecutionOrders");
    IntVector(e, "m_AfterMethodExecutionOrders");
    return e.Text();
}

// A named object: the name, then the class's own fields.
std::string PreloadDataTree()
{
    Expected e("PreloadData");
    e.String("m_Name", 1);
    e.Vector("m_Assets", 0, [&] { e.PPtr("PPtr<Object>", "data"); });
    StringVector(e, "m_Dependencies");
    return e.Text();
}

void TextureSettingsFields(Expected& e)
{
    e.Composite("GLTextureSettings", "m_TextureSettings", 0, [&] {
        Ints(e, {"m_FilterMode", "m_Aniso"});
        e.Field("float", "m_MipBias", 4);
        Ints(e, {"m_WrapMode"});
    });
}

void Texture2DFields(Expected& e)
{
    e.String("m_Name", 1);
    e.Field("int", "m_Width", 4, 16);
    e.Field("int", "m_Height", 4, 16);
    e.Field("int", "m_CompleteImageSize", 4, 16);
    e.Field("int", "m_TextureFormat", 4, 1);
    e.Field("int", "m_MipCount", 4, 16);
    e.Field("bool", "m_IsReadable", 1);
    e.Field("bool", "m_ReadAllowed", 1, 16).Align();
    e.Field("int", "m_ImageCount", 4, 16);
    e.Field("int", "m_TextureDimension", 4, 1);
    TextureSettingsFields(e);
    Ints(e, {"m_LightmapFormat", "m_ColorSpace"});
    e.Typeless("image data", 1);
    e.Composite("StreamingInfo", "m_StreamData", 0, [&] {
        e.Field("unsigned int", "offset", 4);
        e.Field("unsigned int", "size", 4);
        e.String("path");
    });
}

std::string Texture2DTree()
{
    Expected e("Texture2D", 2);
    Texture2DFields(e);
    return e.Text();
}

// The 2D texture's form, then the faces' source textures.
std::string CubemapTree()
{
    Expected e("Cubemap", 2);
    Texture2DFields(e);
    e.Vector("m_SourceTextures", 0, [&] { e.PPtr("PPtr<Texture2D>", "data"); }).Align();
    return e.Text();
}

std::string Texture3DTree()
{
    Expected e("Texture3D", 2);
    e.String("m_Name", 1);
    e.Field("int", "m_Width", 4, 16);
    e.Field("int", "m_Height", 4, 16);
    e.Field("int", "m_Depth", 4, 16);
    e.Field("int", "m_Format", 4);
    e.Field("int", "m_MipCount", 4, 16).Align();
    e.Field("unsigned int", "m_DataSize", 4, 16);
    TextureSettingsFields(e);
    e.Typeless("image data", 1);
    return e.Text();
}

// A text asset's fields, then the compressed program blob, the dependencies and the baked flag.
std::string ShaderTree()
{
    Expected e("Shader");
    e.String("m_Name", 1);
    e.String("m_Script", 0x4000001);
    e.String("m_PathName", 1);
    e.Field("unsigned int", "decompressedSize", 4);
    e.Vector("m_SubProgramBlob", 0, [&] { e.Field("UInt8", "data", 1); });
    e.Align();
    e.Vector("m_Dependencies", 0, [&] { e.PPtr("PPtr<Shader>", "data"); });
    e.Field("bool", "m_ShaderIsBaked", 1);
    e.Align();
    return e.Text();
}

// Shaders by reference, each with its variants: keyword names as one string and a pass type.
std::string ShaderVariantCollectionTree()
{
    Expected e("ShaderVariantCollection");
    e.String("m_Name", 1);
    e.Vector(
        "m_Shaders", 0,
        [&] {
            e.Composite("pair", "data", 0, [&] {
                e.PPtr("PPtr<Shader>", "first");
                e.Composite("ShaderInfo", "second", 0, [&] {
                    e.Vector("variants", 0, [&] {
                        e.Composite("VariantInfo", "data", 0, [&] {
                            e.String("keywords");
                            e.Field("int", "passType", 4);
                        });
                    });
                });
            });
        },
        "map");
    return e.Text();
}

std::string CameraTree()
{
    Expected e("Camera", 2);
    Component(e);
    e.Field("UInt8", "m_Enabled", 1, 0x101).Align();
    e.Field("unsigned int", "m_ClearFlags", 4, 0x800);
    e.Floats("ColorRGBA", "m_BackGroundColor", "rgba", 0x800);
    e.Composite("Rectf", "m_NormalizedViewPortRect", 0, [&] {
        e.Field("float", "x", 4);
        e.Field("float", "y", 4);
        e.Field("float", "width", 4);
        e.Field("float", "height", 4);
    }, 2);
    e.Field("float", "near clip plane", 4);
    e.Field("float", "far clip plane", 4);
    e.Field("float", "field of view", 4, 0x800);
    e.Field("bool", "orthographic", 1).Align();
    e.Field("float", "orthographic size", 4);
    e.Field("float", "m_Depth", 4);
    e.Composite("BitField", "m_CullingMask", 0, [&] { e.Field("unsigned int", "m_Bits", 4, 0x400001); }, 2);
    e.Field("int", "m_RenderingPath", 4);
    e.PPtr("PPtr<RenderTexture>", "m_TargetTexture");
    Ints(e, {"m_TargetDisplay", "m_TargetEye"});
    Bools(e, {"m_HDR", "m_OcclusionCulling"});
    e.Align();
    e.Field("float", "m_StereoConvergence", 4);
    e.Field("float", "m_StereoSeparation", 4);
    e.Field("bool", "m_StereoMirrorMode", 1);
    return e.Text();
}

std::string GraphicsSettingsTree()
{
    Expected e("GraphicsSettings", 5);
    for (const char* name : {"m_Deferred", "m_DeferredReflections", "m_LegacyDeferred"})
        e.Composite("BuiltinShaderSettings", name, 0, [&] {
            e.Field("int", "m_Mode", 4);
            e.PPtr("PPtr<Shader>", "m_Shader");
        });
    e.Vector("m_AlwaysIncludedShaders", 0, [&] { e.PPtr("PPtr<Shader>", "data"); });
    e.Vector("m_PreloadedShaders", 0, [&] { e.PPtr("PPtr<ShaderVariantCollection>", "data"); });
    e.Composite("PlatformShaderSettings", "m_ShaderSettings", 0, [&] { e.Field("bool", "useScreenSpaceShadows", 1); });
    e.Align();
    return e.Text();
}

std::string QualitySettingsTree()
{
    Expected e("QualitySettings", 5);
    e.Field("int", "m_CurrentQuality", 4);
    e.Vector("m_QualitySettings", 0, [&] {
        e.Composite("QualitySetting", "data", 0, [&] {
            e.String("name");
            Ints(e, {"pixelLightCount", "shadows", "shadowResolution", "shadowProjection", "shadowCascades"});
            e.Field("float", "shadowDistance", 4);
            e.Field("float", "shadowNearPlaneOffset", 4);
            e.Field("float", "shadowCascade2Split", 4);
            e.Floats("Vector3f", "shadowCascade4Split", "xyz");
            Ints(e, {"blendWeights", "textureQuality", "anisotropicTextures", "antiAliasing"});
            Bools(e, {"softParticles", "softVegetation", "realtimeReflectionProbes", "billboardsFaceCameraPosition"});
            e.Align();
            Ints(e, {"vSyncCount"});
            e.Field("float", "lodBias", 4);
            Ints(e, {"maximumLODLevel", "particleRaycastBudget", "asyncUploadTimeSlice", "asyncUploadBufferSize"});
            e.Align();
        }, 2);
    });
    e.Field("int", "m_StrippedMaximumLODLevel", 4);
    return e.Text();
}

// [SECTION] The animation clip
void Float4(Expected& e, const char* name)
{
    e.Floats("float4", name, "xyzw");
}
void Xform(Expected& e, const char* name)
{
    e.Composite("xform", name, 0, [&] {
        Float4(e, "t");
        Float4(e, "q");
        Float4(e, "s");
    });
}
// A keyed curve: "curve" of `keyType` keys whose value and slopes are `valueType` (null: floats).
void KeyedCurve(Expected& e, const char* valueType, const char* members)
{
    e.Composite("AnimationCurve", "curve", 0, [&] {
        e.Vector("m_Curve", 0, [&] {
            e.Composite("Keyframe", "data", 0, [&] {
                e.Field("float", "time", 4);
                for (const char* name : {"value", "inSlope", "outSlope"})
                    if (valueType != nullptr)
                        e.Floats(valueType, name, members);
                    else
                        e.Field("float", name, 4);
            });
        });
        for (const char* name : {"m_PreInfinity", "m_PostInfinity", "m_RotationOrder"})
            e.Field("int", name, 4);
    }, 2);
}
void CurveVector(Expected& e, const char* name, const char* recordType, const char* valueType, const char* members)
{
    e.Vector(name, 1, [&] {
        e.Composite(recordType, "data", 0, [&] {
            KeyedCurve(e, valueType, members);
            e.String("path");
        });
    });
}
// The attribute, path, class and script of a float or object-reference curve.
void CurveTarget(Expected& e)
{
    e.String("attribute");
    e.String("path");
    e.Field("int", "classID", 4);
    e.PPtr("PPtr<ZamoScript>", "script");
}
// A packed vector: its count, the range and start of floats, the aligned bytes and the bit size.
void Packed(Expected& e, const char* name, bool range, bool bitSize)
{
    e.Composite("PackedBitVector", name, 0, [&] {
        e.Field("unsigned int", "m_NumItems", 4);
        if (range)
        {
            e.Field("float", "m_Range", 4);
            e.Field("float", "m_Start", 4);
        }
        e.Vector("m_Data", 0, [&] { e.Field("UInt8", "data", 1); });
        e.Align();
        if (bitSize)
            e.Field("UInt8", "m_BitSize", 1).Align();
    });
}
void HandPose(Expected& e, const char* name)
{
    e.Composite("HandPose", name, 0, [&] {
        Xform(e, "m_GrabX");
        e.Vector("m_DoFArray", 0, [&] { e.Field("float", "data", 4); }, "staticvector");
        for (const char* f : {"m_Override", "m_CloseOpen", "m_InOut", "m_Grab"})
            e.Field("float", f, 4);
    });
}
void ClipMuscleConstant(Expected& e)
{
    e.Composite("ClipMuscleConstant", "m_MuscleClip", 0, [&] {
        e.Composite("HumanPose", "m_DeltaPose", 0, [&] {
            Xform(e, "m_RootX");
            Float4(e, "m_LookAtPosition");
            Float4(e, "m_LookAtWeight");
            e.Vector("m_GoalArray", 0, [&] {
                e.Composite("HumanGoal", "data", 0, [&] {
                    Xform(e, "m_X");
                    e.Field("float", "m_WeightT", 4);
                    e.Field("float", "m_WeightR", 4);
                    Float4(e, "m_HintT");
                    e.Field("float", "m_HintWeightT", 4);
                });
            }, "staticvector");
            HandPose(e, "m_LeftHandPose");
            HandPose(e, "m_RightHandPose");
            e.Vector("m_DoFArray", 0, [&] { e.Field("float", "data", 4); }, "staticvector");
            e.Vector("m_TDoFArray", 0, [&] { Float4(e, "data"); }, "staticvector");
        });
        for (const char* name : {"m_StartX", "m_LeftFootStartX", "m_RightFootStartX"})
            Xform(e, name);
        Float4(e, "m_AverageSpeed");
        e.Composite("OffsetPtr", "m_Clip", 0, [&] {
            e.Composite("Clip", "data", 0, [&] {
                e.Composite("StreamedClip", "m_StreamedClip", 0, [&] {
                    e.Vector("data", 0, [&] { e.Field("unsigned int", "data", 4); });
                    e.Field("unsigned int", "curveCount", 4);
                });
                e.Composite("DenseClip", "m_DenseClip", 0, [&] {
                    e.Field("int", "m_FrameCount", 4);
                    e.Field("unsigned int", "m_CurveCount", 4);
                    e.Field("float", "m_SampleRate", 4);
                    e.Field("float", "m_BeginTime", 4);
                    e.Vector("m_SampleArray", 0, [&] { e.Field("float", "data", 4); });
                });
                e.Composite("ConstantClip", "m_ConstantClip", 0,
                            [&] { e.Vector("data", 0, [&] { e.Field("float", "data", 4); }); });
                e.Composite("OffsetPtr", "m_Binding", 0, [&] {
                    e.Composite("ValueArrayConstant", "data", 0, [&] {
                        e.Vector("m_ValueArray", 0, [&] {
                            e.Composite("ValueConstant", "data", 0, [&] {
                                for (const char* f : {"m_ID", "m_TypeID", "m_Type", "m_Index"})
                                    e.Field("unsigned int", f, 4);
                            });
                        });
                    });
                });
            });
        });
        for (const char* name :
             {"m_StartTime", "m_StopTime", "m_OrientationOffsetY", "m_Level", "m_CycleOffset", "m_AverageAngularSpeed"})
            e.Field("float", name, 4);
        e.Vector("m_IndexArray", 0, [&] { e.Field("int", "data", 4); }, "staticvector");
        e.Vector("m_ValueArrayDelta", 0, [&] {
            e.Composite("ValueDelta", "data", 0, [&] {
                e.Field("float", "m_Start", 4);
                e.Field("float", "m_Stop", 4);
            });
        });
        e.Vector("m_ValueArrayReferencePose", 0, [&] { e.Field("float", "data", 4); });
        Bools(e, {"m_Mirror", "m_LoopTime", "m_LoopBlend", "m_LoopBlendOrientation", "m_LoopBlendPositionY",
                  "m_LoopBlendPositionXZ", "m_KeepOriginalOrientation", "m_KeepOriginalPositionY",
                  "m_KeepOriginalPositionXZ", "m_HeightFromFeet"});
        e.Align();
    }, 2);
}

std::string AnimationTree()
{
    Expected e("Animation", 3);
    Component(e);
    e.Field("UInt8", "m_Enabled", 1, 0x101).Align();
    e.PPtr("PPtr<AnimationClip>", "m_Animation", 0x800);
    e.Vector("m_Animations", 0x800, [&] { e.PPtr("PPtr<AnimationClip>", "data"); });
    e.Field("int", "m_WrapMode", 4);
    e.Field("bool", "m_PlayAutomatically", 1, 0x800);
    e.Field("bool", "m_AnimatePhysics", 1).Align();
    e.Field("int", "m_CullingType", 4);
    return e.Text();
}

std::string AnimationClipTree()
{
    Expected e("AnimationClip", 6);
    e.String("m_Name", 1);
    e.Field("bool", "m_Legacy", 1);
    e.Field("bool", "m_Compressed", 1, 16);
    e.Field("bool", "m_UseHighQualityCurve", 1, 16).Align();
    CurveVector(e, "m_RotationCurves", "QuaternionCurve", "Quaternionf", "xyzw");
    e.Vector("m_CompressedRotationCurves", 1, [&] {
        e.Composite("CompressedAnimationCurve", "data", 0, [&] {
            e.String("m_Path").Align();
            Packed(e, "m_Times", false, true);
            Packed(e, "m_Values", false, false);
            Packed(e, "m_Slopes", true, true);
            e.Field("int", "m_PreInfinity", 4);
            e.Field("int", "m_PostInfinity", 4);
        });
    });
    CurveVector(e, "m_EulerCurves", "Vector3Curve", "Vector3f", "xyz");
    CurveVector(e, "m_PositionCurves", "Vector3Curve", "Vector3f", "xyz");
    CurveVector(e, "m_ScaleCurves", "Vector3Curve", "Vector3f", "xyz");
    e.Vector("m_FloatCurves", 1, [&] {
        e.Composite("FloatCurve", "data", 0, [&] {
            KeyedCurve(e, nullptr, "");
            CurveTarget(e);
        });
    });
    e.Vector("m_PPtrCurves", 1, [&] {
        e.Composite("PPtrCurve", "data", 0, [&] {
            e.Vector("curve", 0, [&] {
                e.Composite("PPtrKeyframe", "data", 0, [&] {
                    e.Field("float", "time", 4);
                    e.PPtr("PPtr<Object>", "value");
                });
            });
            CurveTarget(e);
        });
    });
    e.Field("float", "m_SampleRate", 4);
    e.Field("int", "m_WrapMode", 4);
    e.Composite("AABB", "m_Bounds", 0, [&] {
        e.Floats("Vector3f", "m_Center", "xyz");
        e.Floats("Vector3f", "m_Extent", "xyz");
    });
    e.Field("unsigned int", "m_MuscleClipSize", 4);
    ClipMuscleConstant(e);
    e.Composite("AnimationClipBindingConstant", "m_ClipBindingConstant", 0, [&] {
        e.Vector("genericBindings", 0, [&] {
            e.Composite("GenericBinding", "data", 0, [&] {
                e.Field("unsigned int", "path", 4);
                e.Field("unsigned int", "attribute", 4);
                e.PPtr("PPtr<Object>", "script");
                e.Field("UInt16", "classID", 2);
                e.Field("UInt8", "customType", 1);
                e.Field("UInt8", "isPPtrCurve", 1);
            });
        });
        e.Vector("pptrCurveMapping", 0, [&] { e.PPtr("PPtr<Object>", "data"); });
    });
    e.Vector("m_Events", 1, [&] {
        e.Composite("AnimationEvent", "data", 0, [&] {
            e.Field("float", "time", 4);
            e.String("functionName").Align();
            e.String("data").Align();
            e.PPtr("PPtr<Object>", "objectReferenceParameter");
            e.Field("float", "floatParameter", 4);
            e.Field("int", "intParameter", 4);
            e.Field("int", "messageOptions", 4);
        });
    });
    return e.Text();
}

std::string EmptyTree(const char* className)
{
    return Expected(className).Text();
}
}

TEST_F(ClassLayoutTest, GeneratedTreesEqualTheFieldTables)
{
    const struct
    {
        const char* what;
        std::string expected;
        std::string generated;
    } cases[] = {
        {"GameObject", GameObjectTree(), Generated(1)},
        {"Component", ComponentTree(), Generated(2)},
        {"Behaviour", BehaviourTree(), Generated(322)},
        {"Transform", TransformTree(), Generated(4)},
        {"TagManager", TagManagerTree(), Generated(78)},
        {"TimeManager", TimeManagerTree(), Generated(5)},
        {"BuildSettings", BuildSettingsTree(), Generated(141)},
        {"PlayerSettings", PlayerSettingsTree(), Generated(129)},
        {"RuntimeInitializeOnLoadManager", RuntimeInitializeOnLoadManagerTree(), Generated(300)},
        {"PreloadData", PreloadDataTree(), Generated(150)},
        {"InputManager", InputManagerTree(), Generated(13)},
        {"GraphicsSettings", GraphicsSettingsTree(), Generated(30)},
        {"QualitySettings", QualitySettingsTree(), Generated(47)},
        {"Camera", CameraTree(), Generated(20)},
        {"DelayedCallManager", EmptyTree("DelayedCallManager"), Generated(98)},
        {"GradientNEW", GradientTree(), GeneratedGradient()},
        {"Texture2D", Texture2DTree(), Generated(28)},
        {"Cubemap", CubemapTree(), Generated(89)},
        {"Texture3D", Texture3DTree(), Generated(117)},
        {"Shader", ShaderTree(), Generated(48)},
        {"ShaderVariantCollection", ShaderVariantCollectionTree(), Generated(200)},
        {"AnimationClip", AnimationClipTree(), Generated(74)},
        {"Animation", AnimationTree(), Generated(111)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, c.generated) << c.what;
}
