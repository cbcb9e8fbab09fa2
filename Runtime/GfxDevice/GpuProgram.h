#pragma once
// GpuProgram: a compiled program of one stage (or, on OpenGL ES, of all stages), created from its
// binary blob through the device. CreateGpuProgram picks the back end's program class by program
// type, renderer and feature level; the back ends install their constructors in a small table at
// start-up (SetGpuProgramConstructor), tests install counting fakes.
//
//   CreateGpuProgramOutput output;
//   output.names = &usedNames;
//   GpuProgram* program = GetGfxDevice().CreateGpuProgram(type, blob, output);
//   if (program && !program->IsSupported()) ...   // created, but draws nothing

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class ChannelAssigns;
class GpuProgramParameters;

// Program kinds of the base and of the back ends' classes.
enum GpuProgramKind : int32_t
{
    kGpuProgramKindBase = -1,
    kGpuProgramKindGLSL = 6,
};

class GpuProgram
{
public:
    virtual ~GpuProgram() {}
    // Binds the program and uploads the values prepared by GpuProgramParameters::PrepareValues.
    virtual void ApplyGpuProgram(const GpuProgramParameters& params, const unsigned char* buffer) = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }

    int32_t GetProgramKind() const { return m_ProgramKind; }
    void SetSupported(bool supported) { m_NotSupported = !supported; }

protected:
    GpuProgram() = default;
    explicit GpuProgram(int32_t kind) : m_ProgramKind(kind) {}

    int32_t m_ProgramKind = kGpuProgramKindBase;
    bool m_NotSupported = false;
};

// The property names a program uses, kept sorted; built-in names are never inserted.
class PropertyNamesSet
{
public:
    void Insert(int32_t name);
    bool Contains(int32_t name) const;
    size_t Size() const { return m_Names.size(); }
    const std::vector<int32_t>& Names() const { return m_Names; }

private:
    std::vector<int32_t> m_Names;
};

// The out-parameter of a program's creation: the records the program makes are owned here until
// the caller takes them (set the pointer to null after taking one).
struct CreateGpuProgramOutput
{
    GpuProgramParameters* params = nullptr;
    ChannelAssigns* channelAssigns = nullptr;
    PropertyNamesSet* names = nullptr;     // set by the caller; may be null
    const std::string* shaderName = nullptr; // for messages; may be null

    CreateGpuProgramOutput() = default;
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    // Replace (and delete) the record held so far with a fresh one.
    GpuProgramParameters& CreateParams();
    ChannelAssigns& CreateChannelAssigns();
};

// [SECTION] Creation
typedef GpuProgram* (*GpuProgramConstructor)(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                                              CreateGpuProgramOutput& output);

enum GpuProgramBackEnd : int32_t
{
    kGpuProgramBackEndGLES = 0,  // GLSL programs, types 2-8
    kGpuProgramBackEndMetal = 1, // types 23 and 24
    kGpuProgramBackEndCount = 2,
};

// Installs a back end's program constructor (null removes it); returns the one it replaces.
GpuProgramConstructor SetGpuProgramConstructor(GpuProgramBackEnd backEnd, GpuProgramConstructor constructor);

// The program for the type on the real device, or null: for a type of another platform (or a
// back end without a constructor) silently, for an unknown type with an error.
GpuProgram* CreateGpuProgram(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source,
                             CreateGpuProgramOutput& output);
// 0 when a program of the type can run on the current device, 1 when it cannot.
int CheckGpuProgramUsable(ShaderGpuProgramType type);
