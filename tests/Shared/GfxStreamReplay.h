#pragma once
// A threaded device client in front of a device, with its command queue replayed on the writer's
// own thread: at every publish that ends a command and wherever the client waits for a reply, a
// worker performs everything written so far on the device. Finish() publishes the rest and
// replays it; afterwards the read position equals the write position. The client's destruction
// replays its quit command too.
//
//   RecordingGfxDevice device;
//   GfxStreamReplay replay(device);
//   replay.client.SetViewport(RectInt(0, 0, 8, 8));
//   replay.Finish();                         // device's log: SetViewport((0, 0, 8, 8))

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class GfxStreamReplay
{
public:
    explicit GfxStreamReplay(GfxThreadableDevice& device, unsigned flags = kGfxCreateThreaded)
        : worker(&device), client(true, flags)
    {
        client.SetPublishHook([this] { Drain(true); });
        client.SetRealGfxDevice(&device);
    }
    ThreadedStreamBuffer& Queue() const { return *client.GetMainCommandQueue(); }
    // One replayed command: its id, the bytes it took, and whether the client published right
    // behind it (the drain ran from the publish hook and this was the last command there).
    struct Replayed
    {
        uint32_t id;
        uint32_t bytes;
        bool publishedAtEnd;
        std::vector<uint8_t> payload; // the bytes behind the id (while the ring has not wrapped)
    };

    // Replays the published commands; stops at the first one the worker does not handle.
    void Drain(bool fromPublish = false)
    {
        ThreadedStreamBuffer& queue = Queue();
        std::vector<Replayed>& out = *log;
        const size_t first = out.size();
        while (!failed && queue.GetReadTotal() != queue.GetWriteTotal())
        {
            const uint32_t start = queue.GetReadTotal();
            failed = !worker.RunCommand(queue);
            const uint32_t bytes = queue.GetReadTotal() - start;
            std::vector<uint8_t> payload;
            if (bytes >= 4 && start + bytes <= queue.GetBufferSize())
                payload.assign(queue.GetBuffer() + start + 4, queue.GetBuffer() + start + bytes);
            out.push_back({worker.GetLastCommand(), bytes, false, std::move(payload)});
        }
        if (fromPublish && out.size() > first)
            out.back().publishedAtEnd = true;
    }
    void Finish()
    {
        Queue().WriteSubmitData();
        Drain();
    }
    bool Consumed() const { return Queue().GetReadTotal() == Queue().GetWriteTotal(); }

    bool failed = false;
    std::vector<Replayed> replayed;
    // Where replayed commands go; point it elsewhere to keep those of the client's destruction.
    std::vector<Replayed>* log = &replayed;
    GfxDeviceWorker worker;
    GfxDeviceClient client;
};

// A worker replaying a queue on a thread of its own until it meets a quit command (or one it does
// not handle). Stop() writes that quit from the writer's thread and joins; it must run before the
// queue goes.
class GfxStreamReaderThread
{
public:
    GfxStreamReaderThread(GfxDeviceWorker& worker, ThreadedStreamBuffer& queue) : m_Queue(queue)
    {
        m_Thread = std::thread([&worker, &queue] {
            while (!worker.IsQuitRequested() && worker.RunCommand(queue))
            {
            }
        });
    }
    ~GfxStreamReaderThread() { Stop(); }
    GfxStreamReaderThread(const GfxStreamReaderThread&) = delete;
    GfxStreamReaderThread& operator=(const GfxStreamReaderThread&) = delete;

    void Stop()
    {
        if (!m_Thread.joinable())
            return;
        m_Queue.WriteValueType<uint32_t>(kGfxCmd_Quit);
        m_Queue.WriteSubmitData();
        m_Thread.join();
    }

private:
    ThreadedStreamBuffer& m_Queue;
    std::thread m_Thread;
};

// A threaded client whose worker replays the ring on its render thread; replies, presents and
// fences travel through the worker's semaphores. Finish() destroys the client (its quit is
// answered by the render thread) and joins the thread, after which the device may be read.
//
//   RecordingGfxDevice device;
//   GfxWorkerThreadReplay threaded(device);
//   threaded.Client().SetViewport(RectInt(0, 0, 8, 8));
//   threaded.Finish();                       // device's log ends with SetViewport((0, 0, 8, 8))
class GfxWorkerThreadReplay
{
public:
    explicit GfxWorkerThreadReplay(GfxThreadableDevice& device, unsigned flags = kGfxCreateThreaded)
        : m_Worker(new GfxDeviceWorker(&device)), m_Client(new GfxDeviceClient(true, flags))
    {
        m_Worker->StartThread(*m_Client->GetMainCommandQueue());
        m_Client->SetWorker(m_Worker.get());
        m_Client->SetRealGfxDevice(&device);
    }
    ~GfxWorkerThreadReplay() { Finish(); }
    GfxWorkerThreadReplay(const GfxWorkerThreadReplay&) = delete;
    GfxWorkerThreadReplay& operator=(const GfxWorkerThreadReplay&) = delete;

    GfxDeviceClient& Client() const { return *m_Client; }
    GfxDeviceWorker& Worker() const { return *m_Worker; }
    void Finish()
    {
        m_Client.reset();
        m_Worker.reset();
    }

private:
    std::unique_ptr<GfxDeviceWorker> m_Worker;
    std::unique_ptr<GfxDeviceClient> m_Client;
};
