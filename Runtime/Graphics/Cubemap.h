#pragma once
// Cubemap: a 2D texture of six square power-of-two faces, the six images of one pixel block in the
// device's face order. It keeps the 2D texture's data handling, asset form and pixel access (the
// image index is the face) and replaces initialisation, mip rebuilding and the upload.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture2D.h"

#include <vector>

class Cubemap : public Texture2D
{
    KORVO_DECLARE_OBJECT(Cubemap, Texture2D, 89)
    KORVO_DECLARE_SERIALIZE
public:
    Cubemap(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Cubemap() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    TextureDimension GetDimension() const override { return kTexDimCUBE; }
    // All six faces to the device at once, never scaled and without dropping levels; the wrap
    // mode becomes clamp.
    void UploadTexture(bool dontUseSubImage) override;
    void UpdateFileTextureUploadInstruction(FileTextureUploadInstruction& instruction) override;
    // Always six images (imageCount is ignored); faces must be square powers of two.
    bool InitTexture(int width, int height, TextureFormat format, int flags = kTexInitMipmaps, int imageCount = 6,
                     int mipCount = -1, intptr_t nativeTexture = 0) override;
    void RebuildMipMap() override;

    // The 2D textures the faces were made from: stored and remapped only.
    const std::vector<PPtr<Texture2D>>& GetSourceTextures() const { return m_SourceTextures; }

private:
    // A loaded block that passed the 2D checks must also hold six square faces; otherwise the
    // cubemap is left without pixels.
    void CheckLoadedFaces();

    std::vector<PPtr<Texture2D>> m_SourceTextures;
};

void RegisterClass_Cubemap();

template <class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        CheckLoadedFaces();
}
