#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// The bound on parallel transfers across the download batches of one walk:
// while one album page's last pictures are still loading, the next page's
// batch may start only as many as there are free slots. Thread-safe.
class TTransferSlots
{
public:
    explicit TTransferSlots(int capacity) : m_capacity(capacity) {}

    // Takes a slot when one is free.
    bool TryAcquire();
    void Release();
    // Waits at most `limit` for a free slot or a Wake; true when one is free.
    bool WaitForFree(std::chrono::milliseconds limit);
    // Ends every current WaitForFree, so a stopped batch sees its stop at once.
    void Wake();

private:
    const int m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_inUse = 0;
    unsigned m_wakes = 0;
};
