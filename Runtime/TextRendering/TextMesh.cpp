#include "Runtime/TextRendering/TextMesh.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectFromCode.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/Utilities/UTF16String.h"

#include <cstring>

namespace TextRenderingPrivate
{
KORVO_IMPLEMENT_CLASS_INIT(TextMesh, false, &TextMesh::InitializeClass, nullptr, nullptr)
KORVO_IMPLEMENT_SERIALIZE(TextMesh)

namespace
{
const int kOwnMeshHideFlags = 61;

MeshRenderer* RendererOf(const TextMesh& text)
{
    const Korvo::GameObject* go = text.GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    return static_cast<MeshRenderer*>(go->QueryComponentExactTypeImplementation(MeshRenderer::GetClassIDStatic()));
}

void OnDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<TextMesh*>(static_cast<Object*>(receiver))->SetupMeshRenderer();
}
} // namespace

TextMesh::TextMesh(MemLabelIdentifier label, ObjectCreationMode mode)
    : Korvo::Component(label, mode), m_Color(255, 255, 255, 255)
{
}

void TextMesh::InitializeClass()
{
    Korvo::GameObject::RegisterMessageHandler(kClassID, kDidAddComponent, &OnDidAddComponent,
                                              Korvo::Component::GetClassIDStatic());
}

void TextMesh::Reset()
{
    Super::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::MainThreadCleanup()
{
    if (m_Mesh != nullptr)
        DestroySingleObject(m_Mesh);
    m_Mesh = nullptr;
    Super::MainThreadCleanup();
}

void TextMesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    const Korvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr && go->IsActive())
    {
        SetupMeshRenderer();
        ApplyToMesh();
    }
}

void TextMesh::SetText(const std::string& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

void TextMesh::SetFontSize(int size)
{
    if (size == m_FontSize)
        return;
    m_FontSize = size;
    ApplyToMesh();
}

void TextMesh::SetAlignment(short alignment)
{
    if (alignment == m_Alignment)
        return;
    m_Alignment = alignment;
    ApplyToMesh();
}

void TextMesh::SetAnchor(short anchor)
{
    if (anchor == m_Anchor)
        return;
    m_Anchor = anchor;
    ApplyToMesh();
}

void TextMesh::SetColor(ColorRGBA32 color)
{
    if (std::memcmp(&color, &m_Color, sizeof(ColorRGBA32)) == 0)
        return;
    m_Color = color;
    ApplyToMesh();
}

void TextMesh::SetFont(Font* font) { m_Font = PPtr<Font>(font); }

Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Resolve())
        return font;
    return GetBuiltinDefaultFont();
}

Mesh* TextMesh::GetMesh()
{
    if (m_Mesh == nullptr)
    {
        m_Mesh = CreateObjectFromCode<Mesh>(kCreatedFromCodeAwakeMode);
        if (m_Mesh != nullptr)
            m_Mesh->SetHideFlags(kOwnMeshHideFlags);
    }
    return m_Mesh;
}

void TextMesh::SetupMeshRenderer()
{
    const Korvo::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    MeshRenderer* renderer = RendererOf(*this);
    if (renderer == nullptr)
        return;
    renderer->SetSharedMesh(PPtr<Mesh>(GetMesh()));
    if (renderer->GetMaterialCount() >= 1 && renderer->GetMaterial(0).IsNull())
        if (Font* font = GetFont())
            renderer->SetMaterial(font->GetMaterial(), 0);
}

void TextMesh::ApplyToMesh()
{
    Font* font = GetFont();
    Mesh* own = GetMesh();
    if (font == nullptr || own == nullptr)
        return;
    const UTF16String text(m_Text.c_str());
    TextMeshGenerator* gen = TextMeshGenerator::Get(text, font, m_Anchor, m_Alignment, 0.0f, m_TabSize, m_LineSpacing,
                                                    m_RichText, false, m_Color, 1.0f, m_FontSize, m_FontStyle);
    if (gen == nullptr || gen->GetMesh() == nullptr)
        return;
    const float w = gen->GetBounds().width, h = gen->GetBounds().height;
    Vector2f offset = gen->GetTextOffset(Rectf(0.0f, 0.0f, -w, 2.0f * h));
    if (gen->GetAlignment() == 1)
        offset.x += w * 0.5f;
    else if (gen->GetAlignment() == 2)
        offset.x += w;

    const float k = m_CharacterSize * font->GetPixelScale();
    Matrix4x4f translate, scale;
    translate.SetTranslate(Vector3f(offset.x * k, offset.y * k, m_OffsetZ));
    scale.SetScale(Vector3f(k, -k, k));
    MultiplyMatrices4x4(&translate, &scale, &m_LayoutToLocal);

    own->CopyTransformed(*gen->GetMesh(), m_LayoutToLocal);
    AABB bounds;
    TransformAABB(gen->GetMesh()->GetLocalAABB(), m_LayoutToLocal, bounds);
    own->SetBounds(bounds);
    if (MeshRenderer* renderer = RendererOf(*this))
        renderer->SetSharedMesh(PPtr<Mesh>(own));
}

template <class TransferFunction>
void TextMesh::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

template void TextMesh::Transfer(StreamedBinaryWrite<false>&);
template void TextMesh::Transfer(StreamedBinaryWrite<true>&);
template void TextMesh::Transfer(StreamedBinaryRead<false>&);
template void TextMesh::Transfer(StreamedBinaryRead<true>&);
template void TextMesh::Transfer(RemapPPtrTransfer&);
template void TextMesh::Transfer(ProxyTransfer&);
template void TextMesh::Transfer(SafeBinaryRead&);
} // namespace TextRenderingPrivate
