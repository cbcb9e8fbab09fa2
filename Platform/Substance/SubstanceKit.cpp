#include "Platform/Substance/SubstanceKit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::atomic<int> s_PackagesPushed{0};
std::atomic<int> s_HintsPushed{0};
std::atomic<int> s_Starts{0};

const int kMaxLog2Size = 12;
const size_t kMaxPackageBytes = 1u << 20;
const size_t kMaxNodes = 4096;

enum SourceKind
{
    kSolid,
    kGradient,
    kImage,
};

struct Input
{
    uint32_t uid = 0;
    int type = 0;
    std::string name;
    bool constant = false;
    uint8_t value[16] = {};
    SubstanceTextureInput image = {};
    std::vector<uint8_t> imagePixels;
};

struct Source
{
    uint32_t uid = 0;
    SourceKind kind = kSolid;
    uint32_t inputUID = 0;
    float color[4] = {};
};

struct Output
{
    uint32_t uid = 0;
    int pixelFormat = 0;
    int mipmaps = 0;
    SubstanceChannelMap map = {};
};

struct Graph
{
    std::vector<Input> inputs;
    std::vector<Source> sources;
    std::vector<Output> outputs;
};

bool ValidInputType(int type) { return (type >= 0 && type <= 5) || (type >= 8 && type <= 10); }

bool ReadWord(std::istringstream& in, std::string& word) { return bool(in >> word); }

template <class T>
bool ReadNumber(std::istringstream& in, T& value)
{
    in >> value;
    return !in.fail();
}

bool ReadColor(std::istringstream& in, float color[4])
{
    for (int c = 0; c < 4; ++c)
        if (!ReadNumber(in, color[c]) || !std::isfinite(color[c]))
            return false;
    return true;
}

// The graphs of a package, every line checked; false for anything malformed.
bool ParsePackage(const char* bytes, size_t size, Graph& graph)
{
    if (bytes == nullptr || size == 0 || size > kMaxPackageBytes)
        return false;
    std::istringstream lines(std::string(bytes, size));
    std::string line;
    bool open = false;
    bool any = false;
    while (std::getline(lines, line))
    {
        std::istringstream in(line);
        std::string word;
        if (!ReadWord(in, word))
            continue;
        if (word == "graph")
        {
            std::string name;
            if (open || !ReadWord(in, name))
                return false;
            open = true;
        }
        else if (word == "end")
        {
            if (!open)
                return false;
            open = false;
            any = true;
        }
        else if (word == "input" && open)
        {
            Input input;
            if (!ReadNumber(in, input.uid) || !ReadNumber(in, input.type) || !ReadWord(in, input.name) ||
                input.uid == 0 || !ValidInputType(input.type))
                return false;
            graph.inputs.push_back(std::move(input));
        }
        else if (word == "output" && open)
        {
            Source source;
            std::string kind;
            if (!ReadNumber(in, source.uid) || source.uid == 0 || !ReadWord(in, kind))
                return false;
            if (kind == "solid")
            {
                source.kind = kSolid;
                if (!ReadNumber(in, source.inputUID) || !ReadColor(in, source.color))
                    return false;
            }
            else if (kind == "gradient")
            {
                source.kind = kGradient;
                if (!ReadColor(in, source.color))
                    return false;
            }
            else if (kind == "image")
            {
                source.kind = kImage;
                if (!ReadNumber(in, source.inputUID))
                    return false;
            }
            else
                return false;
            graph.sources.push_back(source);
        }
        else
            return false;
        if (graph.inputs.size() + graph.sources.size() > kMaxNodes)
            return false;
    }
    return !open && any;
}

uint8_t ToByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return uint8_t(v * 255.0f + 0.5f);
}
} // namespace

struct SubstanceLinkerContext
{
    SubstanceLinkerUIDCollisionCallback collision = nullptr;
};

struct SubstanceLinkerHandle
{
    SubstanceLinkerContext* context = nullptr;
    Graph graph;
    std::set<uint32_t> used;
    std::set<uint32_t> selected;
    std::string linked;

    uint32_t NextUID()
    {
        uint32_t uid = used.empty() ? 1 : *used.rbegin() + 1;
        used.insert(uid);
        return uid;
    }
    Input* FindInput(uint32_t uid)
    {
        for (Input& input : graph.inputs)
            if (input.uid == uid)
                return &input;
        return nullptr;
    }
    bool HasSource(uint32_t uid) const
    {
        for (const Source& source : graph.sources)
            if (source.uid == uid)
                return true;
        return false;
    }
};

struct SubstanceContext
{
    SubstanceContextCallbacks callbacks;
};

struct SubstanceHandle_
{
    SubstanceContext* context = nullptr;
    Graph graph;
    std::vector<uint32_t> pushed;
    void* userData = nullptr;
    SubstanceHardwareResources hardware = {};
    bool hasHardware = false;

    const Input* FindInput(uint32_t uid) const
    {
        for (const Input& input : graph.inputs)
            if (input.uid == uid)
                return &input;
        return nullptr;
    }
    const Input* FindNamed(const char* name) const
    {
        for (const Input& input : graph.inputs)
            if (input.name == name)
                return &input;
        return nullptr;
    }
    const Source* FindSource(uint32_t uid) const
    {
        for (const Source& source : graph.sources)
            if (source.uid == uid)
                return &source;
        return nullptr;
    }
    const Output* FindOutput(uint32_t uid) const
    {
        for (const Output& output : graph.outputs)
            if (output.uid == uid)
                return &output;
        return nullptr;
    }
};

// [SECTION] Linker

int substanceLinkerContextInit(SubstanceLinkerContext** context, unsigned apiVersion, unsigned platform)
{
    if (context == nullptr || apiVersion != kSubstanceLinkerAPIVersion || platform != kSubstanceLinkerPlatform)
        return kSubstanceInvalidArgument;
    *context = new (std::nothrow) SubstanceLinkerContext();
    return *context ? kSubstanceOK : kSubstanceOutOfMemory;
}

int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, unsigned kind, void* callback)
{
    if (context == nullptr || kind != kSubstanceLinkerCallbackUIDCollision)
        return kSubstanceInvalidArgument;
    context->collision = reinterpret_cast<SubstanceLinkerUIDCollisionCallback>(callback);
    return kSubstanceOK;
}

int substanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    delete context;
    return kSubstanceOK;
}

int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (handle == nullptr || context == nullptr)
        return kSubstanceInvalidArgument;
    *handle = new (std::nothrow) SubstanceLinkerHandle();
    if (*handle == nullptr)
        return kSubstanceOutOfMemory;
    (*handle)->context = context;
    return kSubstanceOK;
}

int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    delete handle;
    return kSubstanceOK;
}

int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const char* bytes, size_t size)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    Graph pushed;
    if (!ParsePackage(bytes, size, pushed))
        return kSubstanceInvalidData;
    s_PackagesPushed.fetch_add(1);
    // UIDs already in the link are renumbered, and the pushed graph's own references follow.
    std::map<uint32_t, uint32_t> inputRenames;
    for (Input& input : pushed.inputs)
    {
        if (handle->used.insert(input.uid).second)
            continue;
        const uint32_t old = input.uid;
        input.uid = handle->NextUID();
        inputRenames[old] = input.uid;
        if (handle->context->collision)
            handle->context->collision(handle, kSubstanceUIDCollisionInput, old, input.uid);
    }
    for (Source& source : pushed.sources)
    {
        auto rename = inputRenames.find(source.inputUID);
        if (rename != inputRenames.end())
            source.inputUID = rename->second;
        if (handle->used.insert(source.uid).second)
            continue;
        const uint32_t old = source.uid;
        source.uid = handle->NextUID();
        if (handle->context->collision)
            handle->context->collision(handle, kSubstanceUIDCollisionOutput, old, source.uid);
    }
    for (Input& input : pushed.inputs)
        handle->graph.inputs.push_back(std::move(input));
    for (Source& source : pushed.sources)
        handle->graph.sources.push_back(source);
    return kSubstanceOK;
}

int substanceLinkerHandleCreateOutput(SubstanceLinkerHandle* handle, uint32_t* uid, int pixelFormat, int mipmaps,
                                      int mode, const SubstanceChannelMap* map)
{
    if (handle == nullptr || uid == nullptr || map == nullptr || mode != 2 || mipmaps < 0)
        return kSubstanceInvalidArgument;
    if (pixelFormat != kSubstancePixelRGBA)
        return kSubstanceUnsupported;
    for (const SubstanceChannelMapEntry& entry : map->entries)
        if (!handle->HasSource(entry.sourceUID) || entry.channel > 3)
            return kSubstanceInvalidArgument;
    Output output;
    output.uid = handle->NextUID();
    output.pixelFormat = pixelFormat;
    output.mipmaps = mipmaps;
    output.map = *map;
    handle->graph.outputs.push_back(output);
    *uid = output.uid;
    return kSubstanceOK;
}

int substanceLinkerConstifyInput(SubstanceLinkerHandle* handle, uint32_t inputUID, const int32_t value[4])
{
    if (handle == nullptr || value == nullptr)
        return kSubstanceInvalidArgument;
    Input* input = handle->FindInput(inputUID);
    if (input == nullptr || input->type == kSubstanceInputImage)
        return kSubstanceInvalidArgument;
    input->constant = true;
    if (input->type <= 3)
    {
        float floats[4] = {float(value[0]), float(value[1]), float(value[2]), float(value[3])};
        std::memcpy(input->value, floats, sizeof(floats));
    }
    else
        std::memcpy(input->value, value, 16);
    return kSubstanceOK;
}

int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned mode, uint32_t uid)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    if (mode == kSubstanceSelectOutputsClear && uid == 0)
    {
        handle->selected.clear();
        return kSubstanceOK;
    }
    if (mode != kSubstanceSelectOutputsSelect)
        return kSubstanceInvalidArgument;
    bool known = handle->HasSource(uid);
    for (const Output& output : handle->graph.outputs)
        known = known || output.uid == uid;
    if (!known)
        return kSubstanceInvalidArgument;
    handle->selected.insert(uid);
    return kSubstanceOK;
}

int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const uint8_t** bytes, size_t* size)
{
    if (handle == nullptr || bytes == nullptr || size == nullptr)
        return kSubstanceInvalidArgument;
    std::ostringstream out;
    out << "linked\n";
    int outputs = 0;
    for (const Input& input : handle->graph.inputs)
    {
        out << "input " << input.uid << ' ' << input.type << ' ' << input.name << ' ' << (input.constant ? 1 : 0);
        for (int i = 0; i < 16; ++i)
            out << ' ' << int(input.value[i]);
        out << '\n';
    }
    for (const Source& source : handle->graph.sources)
    {
        out << "source " << source.uid << ' ' << int(source.kind) << ' ' << source.inputUID;
        for (float c : source.color)
            out << ' ' << c;
        out << '\n';
    }
    // Without outputs of its own, a link offers each graph output as it is.
    std::vector<Output> identity;
    if (handle->graph.outputs.empty())
        for (const Source& source : handle->graph.sources)
        {
            Output output;
            output.uid = source.uid;
            for (uint32_t c = 0; c < 4; ++c)
                output.map.entries[c] = SubstanceChannelMapEntry{source.uid, c, 0.0f, 1.0f};
            identity.push_back(output);
        }
    for (const Output& output : identity.empty() ? handle->graph.outputs : identity)
    {
        bool selected = !identity.empty() || handle->selected.count(output.uid) != 0;
        for (const SubstanceChannelMapEntry& entry : output.map.entries)
            selected = selected || handle->selected.count(entry.sourceUID) != 0;
        if (!selected)
            continue;
        ++outputs;
        out << "output " << output.uid << ' ' << output.pixelFormat << ' ' << output.mipmaps << ' '
            << (output.map.rangeEnabled ? 1 : 0);
        for (const SubstanceChannelMapEntry& entry : output.map.entries)
            out << ' ' << entry.sourceUID << ' ' << entry.channel << ' ' << entry.rangeStart << ' ' << entry.rangeEnd;
        out << '\n';
    }
    if (outputs == 0)
        return kSubstanceNoOutput;
    handle->linked = out.str();
    *bytes = reinterpret_cast<const uint8_t*>(handle->linked.data());
    *size = handle->linked.size();
    return kSubstanceOK;
}

// [SECTION] Rendering

namespace
{
bool ParseLinked(const uint8_t* bytes, size_t size, Graph& graph)
{
    if (bytes == nullptr || size == 0 || size > kMaxPackageBytes)
        return false;
    std::istringstream lines(std::string(reinterpret_cast<const char*>(bytes), size));
    std::string line;
    if (!std::getline(lines, line) || line != "linked")
        return false;
    while (std::getline(lines, line))
    {
        std::istringstream in(line);
        std::string word;
        if (!ReadWord(in, word))
            continue;
        if (word == "input")
        {
            Input input;
            int constant = 0;
            if (!ReadNumber(in, input.uid) || !ReadNumber(in, input.type) || !ReadWord(in, input.name) ||
                !ReadNumber(in, constant) || !ValidInputType(input.type))
                return false;
            input.constant = constant != 0;
            for (int i = 0; i < 16; ++i)
            {
                int byte = 0;
                if (!ReadNumber(in, byte) || byte < 0 || byte > 255)
                    return false;
                input.value[i] = uint8_t(byte);
            }
            graph.inputs.push_back(std::move(input));
        }
        else if (word == "source")
        {
            Source source;
            int kind = 0;
            if (!ReadNumber(in, source.uid) || !ReadNumber(in, kind) || kind < 0 || kind > 2 ||
                !ReadNumber(in, source.inputUID) || !ReadColor(in, source.color))
                return false;
            source.kind = SourceKind(kind);
            graph.sources.push_back(source);
        }
        else if (word == "output")
        {
            Output output;
            int range = 0;
            if (!ReadNumber(in, output.uid) || !ReadNumber(in, output.pixelFormat) || !ReadNumber(in, output.mipmaps) ||
                !ReadNumber(in, range) || output.mipmaps < 0)
                return false;
            output.map.rangeEnabled = range != 0;
            for (SubstanceChannelMapEntry& entry : output.map.entries)
                if (!ReadNumber(in, entry.sourceUID) || !ReadNumber(in, entry.channel) || entry.channel > 3 ||
                    !ReadNumber(in, entry.rangeStart) || !ReadNumber(in, entry.rangeEnd))
                    return false;
            graph.outputs.push_back(output);
        }
        else
            return false;
        if (graph.inputs.size() + graph.sources.size() + graph.outputs.size() > kMaxNodes)
            return false;
    }
    return !graph.outputs.empty();
}

int IntValue(const Input* input, int component, int fallback)
{
    if (input == nullptr)
        return fallback;
    if (input->type <= 3)
    {
        float value = 0.0f;
        std::memcpy(&value, input->value + 4 * component, 4);
        return std::isfinite(value) ? int(value) : fallback;
    }
    int32_t value = 0;
    std::memcpy(&value, input->value + 4 * component, 4);
    return value;
}

float SourceChannel(const SubstanceHandle_& handle, const Source* source, int x, int y, int width, int height,
                    int channel, int seed)
{
    if (source == nullptr)
        return 0.0f;
    switch (source->kind)
    {
    case kSolid:
    {
        const Input* input = source->inputUID != 0 ? handle.FindInput(source->inputUID) : nullptr;
        if (input == nullptr || input->type > 3)
            return source->color[channel];
        float value = 0.0f;
        if (channel <= input->type)
            std::memcpy(&value, input->value + 4 * channel, 4);
        return value;
    }
    case kGradient:
    {
        const int column = int((unsigned(x) + unsigned(seed)) % unsigned(width));
        const float t = width > 1 ? float(column) / float(width - 1) : 1.0f;
        return source->color[channel] * t;
    }
    case kImage:
    {
        const Input* input = handle.FindInput(source->inputUID);
        if (input == nullptr || input->imagePixels.empty() || input->image.width == 0 || input->image.height == 0)
            return 0.0f;
        const int sx = x * input->image.width / width;
        const int sy = y * input->image.height / height;
        return input->imagePixels[(size_t(sy) * input->image.width + sx) * 4 + channel] / 255.0f;
    }
    }
    return 0.0f;
}

int FullChain(int width, int height)
{
    int count = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++count;
    return count;
}

int Render(SubstanceHandle_& handle, const Output& output)
{
    const Input* sizeInput = handle.FindNamed("$outputsize");
    const int log2Width = std::clamp(IntValue(sizeInput, 0, 4), 0, kMaxLog2Size);
    const int log2Height = std::clamp(IntValue(sizeInput, 1, 4), 0, kMaxLog2Size);
    const int seed = IntValue(handle.FindNamed("$randomseed"), 0, 0);
    const int width = 1 << log2Width, height = 1 << log2Height;
    const int full = FullChain(width, height);
    const int levels = output.mipmaps == 0 ? full : std::min(output.mipmaps, full);
    size_t bytes = 0;
    for (int level = 0, w = width, h = height; level < levels; ++level, w = std::max(w / 2, 1), h = std::max(h / 2, 1))
        bytes += size_t(w) * h * 4;
    uint8_t* pixels = static_cast<uint8_t*>(handle.context->callbacks.malloc(bytes, 16));
    if (pixels == nullptr)
        return kSubstanceOutOfMemory;
    const Source* sources[4];
    for (int c = 0; c < 4; ++c)
        sources[c] = handle.FindSource(output.map.entries[c].sourceUID);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const SubstanceChannelMapEntry& entry = output.map.entries[c];
                float v = SourceChannel(handle, sources[c], x, y, width, height, int(entry.channel), seed);
                if (output.map.rangeEnabled)
                    v = entry.rangeStart + (entry.rangeEnd - entry.rangeStart) * v;
                pixels[(size_t(y) * width + x) * 4 + c] = ToByte(v);
            }
    uint8_t* level = pixels;
    for (int l = 1, w = width, h = height; l < levels; ++l)
    {
        const int nw = std::max(w / 2, 1), nh = std::max(h / 2, 1);
        uint8_t* next = level + size_t(w) * h * 4;
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                    const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
                    const int sum = level[(size_t(y0) * w + x0) * 4 + c] + level[(size_t(y0) * w + x1) * 4 + c] +
                                    level[(size_t(y1) * w + x0) * 4 + c] + level[(size_t(y1) * w + x1) * 4 + c];
                    next[(size_t(y) * nw + x) * 4 + c] = uint8_t((sum + 2) / 4);
                }
        level = next;
        w = nw;
        h = nh;
    }
    SubstanceTexture_ texture = {};
    texture.buffer = pixels;
    texture.level0Width = uint16_t(width);
    texture.level0Height = uint16_t(height);
    texture.pixelFormat = uint8_t(output.pixelFormat);
    texture.channelsOrder = 0;
    texture.mipmapCount = uint8_t(output.mipmaps == 0 ? 0 : levels);
    if (handle.context->callbacks.outputCompleted)
        handle.context->callbacks.outputCompleted(&handle, output.uid, handle.userData, texture);
    else
        handle.context->callbacks.free(pixels);
    return kSubstanceOK;
}
} // namespace

int substanceContextInit(SubstanceContext** context, const SubstanceContextCallbacks& callbacks)
{
    if (context == nullptr || callbacks.malloc == nullptr || callbacks.free == nullptr)
        return kSubstanceInvalidArgument;
    *context = new (std::nothrow) SubstanceContext{callbacks};
    return *context ? kSubstanceOK : kSubstanceOutOfMemory;
}

int substanceContextRelease(SubstanceContext* context)
{
    delete context;
    return kSubstanceOK;
}

int substanceHandleInit(SubstanceHandle_** handle, SubstanceContext* context, const uint8_t* bytes, size_t size,
                        void* extra)
{
    if (handle == nullptr || context == nullptr || extra != nullptr)
        return kSubstanceInvalidArgument;
    SubstanceHandle_* made = new (std::nothrow) SubstanceHandle_();
    if (made == nullptr)
        return kSubstanceOutOfMemory;
    // A size of 0 takes the bytes up to their terminating zero (bytes kept by the caller).
    if (bytes != nullptr && size == 0)
        size = strnlen(reinterpret_cast<const char*>(bytes), kMaxPackageBytes + 1);
    if (!ParseLinked(bytes, size, made->graph))
    {
        delete made;
        return kSubstanceInvalidData;
    }
    // Constant inputs are part of the graph, not inputs of the handle.
    made->context = context;
    *handle = made;
    return kSubstanceOK;
}

int substanceHandleRelease(SubstanceHandle_* handle)
{
    delete handle;
    return kSubstanceOK;
}

namespace
{
// The inputs a handle offers: the graph's inputs that were not made constant.
const Input* OfferedInput(const SubstanceHandle_& handle, unsigned index)
{
    unsigned n = 0;
    for (const Input& input : handle.graph.inputs)
        if (!input.constant && n++ == index)
            return &input;
    return nullptr;
}
} // namespace

int substanceHandleGetInputDesc(SubstanceHandle_* handle, unsigned index, SubstanceInputDesc* desc)
{
    if (handle == nullptr || desc == nullptr)
        return kSubstanceInvalidArgument;
    const Input* input = OfferedInput(*handle, index);
    if (input == nullptr)
        return kSubstanceOutOfRange;
    desc->inputId = input->uid;
    desc->inputType = input->type;
    return kSubstanceOK;
}

int substanceHandlePushSetInput(SubstanceHandle_* handle, unsigned flags, unsigned index, int type, const void* value,
                                void* userData)
{
    if (handle == nullptr || (flags != 0 && flags != kSubstanceInputHint))
        return kSubstanceInvalidArgument;
    Input* input = const_cast<Input*>(OfferedInput(*handle, index));
    if (input == nullptr || input->type != type)
        return kSubstanceOutOfRange;
    if (flags == kSubstanceInputHint)
    {
        s_HintsPushed.fetch_add(1);
        return kSubstanceOK;
    }
    if (value == nullptr)
        return kSubstanceInvalidArgument;
    if (type == kSubstanceInputImage)
    {
        const SubstanceTextureInput& image = *static_cast<const SubstanceTextureInput*>(value);
        if (image.pixelFormat != kSubstancePixelRGBA || image.pixels == nullptr || image.width == 0 ||
            image.height == 0)
            return kSubstanceInvalidArgument;
        input->image = image;
        const uint8_t* pixels = static_cast<const uint8_t*>(image.pixels);
        input->imagePixels.assign(pixels, pixels + size_t(image.width) * image.height * 4);
        return kSubstanceOK;
    }
    std::memcpy(input->value, value, 16);
    return kSubstanceOK;
}

int substanceHandlePushOutputs(SubstanceHandle_* handle, unsigned flags, const uint32_t* uids, unsigned count,
                               void* userData)
{
    if (handle == nullptr || (flags != kSubstanceOutputsList && flags != kSubstanceOutputsHint) ||
        (uids == nullptr && count != 0))
        return kSubstanceInvalidArgument;
    for (unsigned i = 0; i < count; ++i)
        if (handle->FindOutput(uids[i]) == nullptr)
            return kSubstanceOutOfRange;
    if (flags == kSubstanceOutputsHint)
        return kSubstanceOK;
    handle->pushed.insert(handle->pushed.end(), uids, uids + count);
    handle->userData = userData;
    return kSubstanceOK;
}

int substanceHandleStart(SubstanceHandle_* handle, unsigned mode)
{
    if (handle == nullptr || mode != kSubstanceSynchronous)
        return kSubstanceInvalidArgument;
    std::vector<uint32_t> pushed;
    pushed.swap(handle->pushed);
    if (!pushed.empty())
        s_Starts.fetch_add(1);
    for (uint32_t uid : pushed)
        if (const Output* output = handle->FindOutput(uid))
            if (int code = Render(*handle, *output))
                return code;
    return kSubstanceOK;
}

int substanceHandleFlush(SubstanceHandle_* handle)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    handle->pushed.clear();
    return kSubstanceOK;
}

int substanceHandleSwitchHard(SubstanceHandle_* handle, unsigned mode, const SubstanceHardwareResources* resources,
                              void*, void*)
{
    if (handle == nullptr || resources == nullptr || mode != kSubstanceSynchronous)
        return kSubstanceInvalidArgument;
    handle->hardware = *resources;
    handle->hasHardware = true;
    return kSubstanceOK;
}

SubstanceKitCounters substanceKitCounters()
{
    return SubstanceKitCounters{s_PackagesPushed.load(), s_HintsPushed.load(), s_Starts.load()};
}

void substanceKitResetCounters()
{
    s_PackagesPushed = 0;
    s_HintsPushed = 0;
    s_Starts = 0;
}

bool substanceHandleGetHardware(SubstanceHandle_* handle, SubstanceHardwareResources* resources)
{
    if (handle == nullptr || resources == nullptr || !handle->hasHardware)
        return false;
    *resources = handle->hardware;
    return true;
}
