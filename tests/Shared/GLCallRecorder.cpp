#include "tests/Shared/GLCallRecorder.h"

namespace
{
template <auto Slot>
void Install(ApiGLES& api, const char* name, std::vector<std::function<void()>>& restores)
{
    using H = glrecord::HookOf<Slot>;
    auto& slot = api.*Slot;
    if (!slot)
        return;
    H::original = slot;
    H::name = name;
    H::replacement = nullptr;
    slot = &H::Call;
    ApiGLES* target = &api;
    restores.push_back([target] {
        target->*Slot = H::original;
        H::replacement = nullptr;
    });
}
}

GLCallRecorder::GLCallRecorder(ApiGLES& api) : m_Api(api)
{
    glrecord::Active() = this;
#define KORVO_GLES_HOOK(ret, slot, params) Install<&ApiGLES::slot>(m_Api, #slot, m_Restores);
    KORVO_GLES_FUNCTIONS(KORVO_GLES_HOOK)
#undef KORVO_GLES_HOOK
}

GLCallRecorder::~GLCallRecorder()
{
    for (auto& restore : m_Restores)
        restore();
    glrecord::Active() = nullptr;
}

void glrecord::Record(GLCall call)
{
    if (GLCallRecorder* recorder = Active())
        recorder->Add(std::move(call));
}
