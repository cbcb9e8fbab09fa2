#pragma once
// The two process-wide queues of web transfers, made together on first use: web URLs run on up to
// 5 x (active processors) threads, file URLs on up to 1 x, each in the order they were queued.

class OperationQueue;

OperationQueue* GetWWWWebOperationQueue();
OperationQueue* GetWWWFileOperationQueue();
