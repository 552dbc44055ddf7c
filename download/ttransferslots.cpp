/*
 * Counts the slots in use under one mutex; Release and Wake notify the condition variable that
 * WaitForFree waits on.
 */
#include "download/ttransferslots.h"

bool TTransferSlots::TryAcquire()
{
    std::lock_guard lock(m_mutex);
    if (m_inUse >= m_capacity)
        return false;
    ++m_inUse;
    return true;
}

void TTransferSlots::Release()
{
    {
        std::lock_guard lock(m_mutex);
        --m_inUse;
    }
    m_changed.notify_all();
}

bool TTransferSlots::WaitForFree(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    const unsigned wakes = m_wakes;
    // A change of the Wake counter ends the wait, but the call returns true only when a slot is
    // actually free.
    return m_changed.wait_for(lock, limit, [&] {
        return m_inUse < m_capacity || m_wakes != wakes;
    }) && m_inUse < m_capacity;
}

void TTransferSlots::Wake()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_wakes;
    }
    m_changed.notify_all();
}
