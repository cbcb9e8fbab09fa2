#include "Runtime/BaseClasses/ClassTable.h"

// The classes of this system: ID, registry name, base ID, abstract.
const ClassTableEntry kClassTable[kClassTableSize] = {
    {0, "Object", -1, true},
    {1, "GameObject", 18, false},
    {2, "Component", 18, false},
    {3, "LevelGameManager", 9, true},
    {4, "Transform", 2, false},
    {5, "TimeManager", 6, false},
    {6, "GlobalGameManager", 9, true},
    {8, "Behaviour", 2, true},
    {9, "GameManager", 0, true},
    {11, "AudioManager", 6, false},
    {13, "InputManager", 6, false},
    {18, "EditorExtension", 0, false},
    {19, "Physics2DSettings", 6, false},
    {20, "Camera", 8, false},
    {21, "Material", 130, false},
    {23, "MeshRenderer", 25, false},
    {25, "Renderer", 2, true},
    {27, "Texture", 130, true},
    {28, "Texture2D", 27, false},
    {30, "GraphicsSettings", 6, false},
    {33, "MeshFilter", 2, false},
    {43, "Mesh", 130, false},
    {47, "QualitySettings", 6, false},
    {48, "Shader", 49, false},
    {49, "TextAsset", 130, false},
    {53, "Collider2D", 8, true},
    {54, "Rigidbody", 2, false},
    {55, "PhysicsManager", 6, false},
    {56, "Collider", 2, true},
    {64, "MeshCollider", 56, false},
    {65, "BoxCollider", 56, false},
    {74, "AnimationClip", 207, false},
    {78, "TagManager", 6, false},
    {81, "AudioListener", 180, false},
    {82, "AudioSource", 180, false},
    {83, "AudioClip", 271, false},
    {84, "RenderTexture", 27, false},
    {89, "Cubemap", 28, false},
    {90, "Avatar", 130, false},
    {92, "GUILayer", 8, false},
    {93, "RuntimeAnimatorController", 130, true},
    {94, "ScriptMapper", 6, false},
    {95, "Animator", 320, false},
    {98, "DelayedCallManager", 6, false},
    {102, "TextMesh", 2, false},
    {104, "RenderSettings", 3, false},
    {108, "Light", 8, false},
    {109, "CGProgram", 49, false},
    {111, "Animation", 8, false},
    {114, "ViroZizuvadez", 8, false},
    {115, "ZamoScript", 49, false},
    {116, "ZamoManager", 6, false},
    {117, "Texture3D", 27, false},
    {120, "LineRenderer", 25, false},
    {124, "FlareLayer", 8, false},
    {128, "Font", 130, false},
    {129, "PlayerSettings", 6, false},
    {130, "NamedObject", 18, true},
    {135, "SphereCollider", 56, false},
    {136, "CapsuleCollider", 56, false},
    {137, "SkinnedMeshRenderer", 25, false},
    {141, "BuildSettings", 6, false},
    {142, "AssetBundle", 130, false},
    {147, "ResourceManager", 6, false},
    {148, "NetworkView", 8, false},
    {149, "NetworkManager", 6, false},
    {150, "PreloadData", 130, false},
    {155, "MasterServerInterface", 6, false},
    {157, "LightmapSettings", 3, false},
    {158, "WebCamTexture", 27, false},
    {180, "AudioBehaviour", 8, true},
    {198, "ParticleSystem", 2, false},
    {199, "ParticleSystemRenderer", 25, false},
    {200, "ShaderVariantCollection", 130, false},
    {205, "LODGroup", 2, false},
    {207, "Motion", 130, true},
    {212, "SpriteRenderer", 25, false},
    {213, "Sprite", 130, false},
    {215, "ReflectionProbe", 8, false},
    {222, "CanvasRenderer", 2, false},
    {223, "Canvas", 8, false},
    {224, "RectTransform", 4, false},
    {225, "CanvasGroup", 8, false},
    {240, "AudioMixer", 130, false},
    {258, "LightProbes", 130, false},
    {271, "SampleClip", 130, false},
    {272, "AudioMixerSnapshot", 130, false},
    {273, "AudioMixerGroup", 130, false},
    {290, "AssetBundleManifest", 130, false},
    {300, "RuntimeInitializeOnLoadManager", 6, false},
    {320, "DirectorPlayer", 8, true},
};

const ClassIDType kClassRegistrationOrder[kClassRegistrationOrderSize] = {
    142, 130, 18, 290, 104, 3, 9, 47, 6, 33, 2, 43, 137, 25, 120, 23, 92, 8, 27, 28, 84, 215, 124, 148, 224,
    4, 49, 48, 21, 200, 213, 212, 20, 114, 108, 1, 320, 198, 199, 54, 56, 65, 135, 64, 136, 53, 83, 271, 81,
    180, 82, 240, 272, 158, 74, 207, 111, 95, 93, 90, 102, 128, 223, 225, 222, 273, 205, 150, 89, 117, 5, 11,
    13, 19, 30, 55, 78, 94, 98, 109, 115, 116, 129, 141, 147, 149, 155, 157, 258, 300,
};

#include <array>
#include <utility>

const ClassTableEntry* FindClassTableEntry(ClassIDType id)
{
    for (const ClassTableEntry& entry : kClassTable)
        if (entry.classID == id)
            return &entry;
    return nullptr;
}

namespace
{
void RegisterTableClass(const ClassTableEntry& entry)
{
    if (Object::ClassIDToRTTI(entry.classID) != nullptr)
        return;
    if (entry.baseID >= 0 && Object::ClassIDToRTTI(entry.baseID) == nullptr)
    {
        // A base with a module of its own registers through its own hook, with its factory.
        if (RegisterClassCallback own = GetRegisterClassCallback(entry.baseID))
            own();
        else if (const ClassTableEntry* base = FindClassTableEntry(entry.baseID))
            RegisterTableClass(*base);
    }
    if (entry.classID == 0)
        Object::RegisterClass();
    else
        Object::RegisterClass(entry.classID, entry.baseID, entry.name, 0, nullptr, entry.isAbstract);
}

template <size_t I>
void RegisterTableClassAt()
{
    RegisterTableClass(kClassTable[I]);
}

template <size_t... I>
constexpr std::array<RegisterClassCallback, sizeof...(I)> MakeStandIns(std::index_sequence<I...>)
{
    return {&RegisterTableClassAt<I>...};
}

const std::array<RegisterClassCallback, kClassTableSize> kStandIns =
    MakeStandIns(std::make_index_sequence<kClassTableSize>());
}

void RegisterClassTableStandIns()
{
    // Object has no hook of its own: it is registered through its subclasses.
    for (ClassIDType id : kClassRegistrationOrder)
    {
        if (HasRegisterClassCallback(id))
            continue;
        const ClassTableEntry* entry = FindClassTableEntry(id);
        RegisterInitializeClassCallback(id, kStandIns[size_t(entry - kClassTable)], nullptr, nullptr, nullptr);
    }
}
