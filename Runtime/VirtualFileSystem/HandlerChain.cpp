#include "Runtime/VirtualFileSystem/HandlerChain.h"

void HandlerChain::PushHandler(FileSystemHandler* handler)
{
    if (handler)
        m_Handlers.push_back(handler);
}

// Members are asked from the most recently pushed to the first; the first exact true wins.
template <typename Fn> bool HandlerChain::AnyTrue(Fn fn) const
{
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
        if (fn(**it))
            return true;
    return false;
}

FileSystemHandler* HandlerChain::FirstHandlerWhereExists(const FileEntryData& entry)
{
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
        if ((*it)->Exists(entry))
            return *it;
    return nullptr;
}

bool HandlerChain::Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.Open(entry, permission, behavior); });
}

uint64_t HandlerChain::Size(const FileEntryData& entry)
{
    FileSystemHandler* h = FirstHandlerWhereExists(entry);
    return h ? h->Size(entry) : 0;
}

bool HandlerChain::CanHandle(const char* path)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.CanHandle(path); });
}

std::string HandlerChain::ToAbsolute(const char* path)
{
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
    {
        std::string absolute = (*it)->ToAbsolute(path);
        if (absolute != path)
            return absolute;
    }
    return path;
}

bool HandlerChain::IsAbsoluteFilePath(const char* path)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.IsAbsoluteFilePath(path); });
}

void HandlerChain::InitializeFileEntry(FileEntryData& entry)
{
    entry.handler = this;
    entry.ioHandler = this;
}

bool HandlerChain::Parent(const FileEntryData& entry, std::string& parentPath)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.Parent(entry, parentPath); });
}

const char* HandlerChain::Filename(const FileEntryData& entry)
{
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
        if (const char* name = (*it)->Filename(entry))
            return name;
    return nullptr;
}

bool HandlerChain::IsDir(const FileEntryData& entry)
{
    FileSystemHandler* h = FirstHandlerWhereExists(entry);
    return h && h->IsDir(entry);
}

bool HandlerChain::IsHidden(const FileEntryData& entry)
{
    FileSystemHandler* h = FirstHandlerWhereExists(entry);
    return h && h->IsHidden(entry);
}

bool HandlerChain::IsSymLink(const FileEntryData& entry)
{
    FileSystemHandler* h = FirstHandlerWhereExists(entry);
    return h && h->IsSymLink(entry);
}

DateTime HandlerChain::LastModified(const FileEntryData& entry)
{
    FileSystemHandler* h = FirstHandlerWhereExists(entry);
    return h ? h->LastModified(entry) : DateTime();
}

bool HandlerChain::IsLocked(const FileEntryData& entry)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.IsLocked(entry); });
}

bool HandlerChain::HasFastHash(const FileEntryData& entry, Hash128& hash)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.HasFastHash(entry, hash); });
}

bool HandlerChain::SetFlags(FileEntryData& entry, uint32_t mask, uint32_t values)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.SetFlags(entry, mask, values); });
}

bool HandlerChain::CreateAsFile(FileEntryData& entry)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.CreateAsFile(entry); });
}

bool HandlerChain::CreateAsDir(FileEntryData& entry)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.CreateAsDir(entry); });
}

bool HandlerChain::Delete(FileEntryData& entry, bool recursive)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.Delete(entry, recursive); });
}

bool HandlerChain::Target(const FileEntryData& entry, FileSystemEntry& target)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.Target(entry, target); });
}

bool HandlerChain::Lock(FileEntryData& entry, FileLockMode mode)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.Lock(entry, mode); });
}

bool HandlerChain::Copy(FileEntryData& from, FileEntryData& to)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.Copy(from, to); });
}

bool HandlerChain::AtomicMove(FileEntryData& from, FileEntryData& to)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.AtomicMove(from, to); });
}

KorvoGUID HandlerChain::GetAssetGUID(const FileEntryData& entry)
{
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
    {
        KorvoGUID guid = (*it)->GetAssetGUID(entry);
        if (guid.IsValid())
            return guid;
    }
    return KorvoGUID();
}

bool HandlerChain::MakeLocal(FileEntryData& entry, bool flag)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.MakeLocal(entry, flag); });
}

bool HandlerChain::Enumerate(const char* path, FileEntryInfoArray& out, bool recursive, void** cookie, uint32_t flags)
{
    bool any = false;
    for (auto it = m_Handlers.rbegin(); it != m_Handlers.rend(); ++it)
        any |= (*it)->Enumerate(path, out, recursive, cookie, flags);
    return any;
}

bool HandlerChain::Exists(const FileEntryData& entry)
{
    return AnyTrue([&](FileSystemHandler& h) { return h.Exists(entry); });
}
