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

class GfxStreamReplay
{
public:
    explicit GfxStreamReplay(GfxThreadableDevice& device, unsigned flags = kGfxCreateThreaded)
        : worker(&device), client(true, flags)
    {
        client.SetPublishHook([this] { Drain(); });
        client.SetRealGfxDevice(&device);
    }
    ThreadedStreamBuffer& Queue() const { return *client.GetMainCommandQueue(); }
    // Replays the published commands; stops at the first one the worker does not handle.
    void Drain()
    {
        ThreadedStreamBuffer& queue = Queue();
        while (!failed && queue.GetReadTotal() != queue.GetWriteTotal())
            failed = !worker.RunCommand(queue);
    }
    void Finish()
    {
        Queue().WriteSubmitData();
        Drain();
    }
    bool Consumed() const { return Queue().GetReadTotal() == Queue().GetWriteTotal(); }

    GfxDeviceWorker worker;
    GfxDeviceClient client;
    bool failed = false;
};
