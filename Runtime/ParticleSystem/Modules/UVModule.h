#pragma once
// UVModule: texture sheet animation. Per particle, the position in a sheet of tilesX x tilesY
// tiles as a fraction 0 ... 1, over the whole sheet or within one row; the renderer turns it into
// a tile.

#include "Runtime/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>
#include <cstdint>

struct ParticleSystemParticles;

class UVModule : public ParticleSystemModule
{
public:
    enum : uint32_t { kFrameOffset = 0x13740583u, kRowOffset = 0xAF502044u };
    enum { kWholeSheet = 0, kSingleRow = 1 };

    UVModule() : ParticleSystemModule(false) {}
    static const char* GetTypeString() { return "UVModule"; }
    static constexpr bool kMightContainPPtr = false;
    // Type to 0 ... 1, tiles to at least 1, cycles to a whole number of at least 1, the row into
    // the sheet, the frame scalar to 0 ... 1.
    void CheckConsistency();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Curve, "frameOverTime");
        transfer.Transfer(m_TilesX, "tilesX");
        transfer.Transfer(m_TilesY, "tilesY");
        transfer.Transfer(m_AnimationType, "animationType");
        transfer.Transfer(m_RowIndex, "rowIndex");
        transfer.Transfer(m_Cycles, "cycles");
        transfer.Transfer(m_RandomRow, "randomRow");
        transfer.Align();
    }

    // Writes the sheet position of particles [from, to).
    void Update(const ParticleSystemParticles& particles, float* sheetIndex, size_t from, size_t to) const;

    MinMaxCurve& GetCurve() { return m_Curve; }
    int GetTilesX() const { return m_TilesX; }
    int GetTilesY() const { return m_TilesY; }
    void SetTiles(int x, int y) { m_TilesX = x; m_TilesY = y; }
    int GetAnimationType() const { return m_AnimationType; }
    void SetAnimationType(int type) { m_AnimationType = type; }
    int GetRowIndex() const { return m_RowIndex; }
    void SetRowIndex(int row) { m_RowIndex = row; }
    float GetCycles() const { return m_Cycles; }
    void SetCycles(float cycles) { m_Cycles = cycles; }
    bool GetRandomRow() const { return m_RandomRow; }
    void SetRandomRow(bool on) { m_RandomRow = on; }

private:
    MinMaxCurve m_Curve;
    int m_TilesX = 1;
    int m_TilesY = 1;
    int m_AnimationType = kWholeSheet;
    int m_RowIndex = 0;
    float m_Cycles = 1.0f;
    bool m_RandomRow = true;
};
