#include "Platform/Reachability/ReachabilityVerifier.h"

#include <memory>

namespace Reachability
{
namespace
{
std::unique_ptr<Verifier>& SharedSlot()
{
    static std::unique_ptr<Verifier> s_Shared;
    return s_Shared;
}
}

const char* Verifier::DetectionMethodName(int method)
{
    static const char* const kNames[kDetectionMethodCount] = {
        "PlatformDefault", "NoContentStatus", "EmptyPage", "KnownText",
        "KnownPage", "KnownHeader", "CustomAddress", "CustomAddressAndText",
    };
    return method >= 0 && method < kDetectionMethodCount ? kNames[method] : "";
}

Verifier* Verifier::Shared() { return SharedSlot().get(); }

Verifier& Verifier::CreateShared(Probe probe)
{
    SharedSlot().reset(new Verifier(std::move(probe)));
    return *SharedSlot();
}

void Verifier::DestroyShared() { SharedSlot().reset(); }

void Verifier::Reverify()
{
    if (!m_Probe)
        return;
    std::string error;
    const Status status = m_Probe(error);
    SetStatus(status, error);
}

void Verifier::SetStatus(Status status, const std::string& error)
{
    if (status == Status::Error)
        m_LastError = error;
    if (status == m_Status)
        return;
    m_Status = status;
    // A listener may add or remove listeners: call a copy.
    const std::vector<std::pair<int, Listener>> listeners = m_Listeners;
    for (const auto& [id, listener] : listeners)
        if (listener)
            listener(status);
}

int Verifier::AddStatusChanged(Listener listener)
{
    m_Listeners.emplace_back(m_NextId, std::move(listener));
    return m_NextId++;
}

void Verifier::RemoveStatusChanged(int id)
{
    std::erase_if(m_Listeners, [id](const auto& entry) { return entry.first == id; });
}
}
