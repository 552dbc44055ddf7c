#include "download/tmsndlmanager.h"

#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "download/tmsndlitem.h"
#include "download/ttransferslots.h"

#include <algorithm>
#include <chrono>
#include <system_error>

TMSNDLManager::TMSNDLManager(const QString& userName, const QString& groupName,
                             const QString& albumName, const QString& referer,
                             const QStringList& photoLinks, const TMSNDownloadOptions& options,
                             const TDownloadServices& services)
    : m_userName(userName.trimmed()), m_groupName(groupName.trimmed()),
      m_albumName(albumName.trimmed()), m_referer(referer), m_photoLinks(photoLinks),
      m_options(options), m_services(services),
      m_workerLimit(std::clamp(options.intThreadCount, 1, 9))
{
}

TMSNDLManager::~TMSNDLManager()
{
    Terminate();
    // The scheduling thread ends only once every worker has ended and been joined.
    if (m_thread.joinable())
        m_thread.join();
}

void TMSNDLManager::Start()
{
    m_thread = std::thread([this] { Run(); });
}

void TMSNDLManager::Terminate()
{
    {
        std::lock_guard lock(m_mutex);
        m_terminateRequested = true;
        m_changed.notify_all();
    }
    // The scheduler may be waiting for a slot another batch holds.
    if (m_services.slots)
        m_services.slots->Wake();
}

bool TMSNDLManager::StopRequested() const
{
    return m_terminateRequested || (m_services.stop && m_services.stop->AnyRequested());
}

void TMSNDLManager::Run()
{
    std::unique_lock lock(m_mutex);
    while (!StopRequested()) {
        TakeEndedWorkers(lock);
        if (m_nextIndex >= m_photoLinks.size()) {
            if (m_counts.running == 0)
                break;
        } else if (m_counts.running < m_workerLimit) {
            if (!PrepareNextItem())
                continue;
            if (!TakeSharedSlot(lock))
                continue;
            if (!StartNextWorker()) {
                if (m_services.slots)
                    m_services.slots->Release();
                break;
            }
            continue;
        }
        // Every end of a worker and every terminate request wakes this wait;
        // the limit only lets a stop request of the window be seen.
        if (m_ended.empty())
            m_changed.wait_for(lock, std::chrono::milliseconds(100));
    }
    m_counts.finished = true;
    m_changed.notify_all();
    // Workers running at a stop end by themselves; their ends are taken here.
    while (m_counts.running > 0) {
        m_changed.wait(lock, [this] { return !m_ended.empty(); });
        TakeEndedWorkers(lock);
    }
}

bool TMSNDLManager::TakeSharedSlot(std::unique_lock<std::mutex>& lock)
{
    if (!m_services.slots || m_services.slots->TryAcquire())
        return true;
    // A slot frees when a worker of any batch ends; its end, a terminate and
    // the stop check interval all end the wait.
    lock.unlock();
    m_services.slots->WaitForFree(std::chrono::milliseconds(100));
    lock.lock();
    return false;
}

bool TMSNDLManager::StartNextWorker()
{
    std::unique_ptr<TMSNDLItem> item = std::move(m_nextItem);
    try {
        item->Start([this](TMSNDLItem& ended) {
            std::lock_guard endLock(m_mutex);
            m_ended.push_back(&ended);
            m_changed.notify_all();
        });
    } catch (const std::system_error& error) {
        // The system is out of threads: the run ends with the reason instead
        // of the whole program.
        if (m_counts.localFileError.isEmpty())
            m_counts.localFileError = QStringLiteral("Cannot start a download thread: ") +
                                      QString::fromLocal8Bit(error.what());
        return false;
    }
    m_items.push_back(std::move(item));
    ++m_nextIndex;
    ++m_counts.running;
    if (m_nextIndex >= m_photoLinks.size())
        m_changed.notify_all(); // the walker may read the next page now
    m_counts.peakRunning = std::max(m_counts.peakRunning, m_counts.running);
    return true;
}

bool TMSNDLManager::PrepareNextItem()
{
    // Made and asked once per link, however long it then waits for a slot.
    if (m_nextItem)
        return true;
    auto item = std::make_unique<TMSNDLItem>(m_userName, m_groupName, m_albumName,
                                             m_photoLinks.at(m_nextIndex), m_referer, m_options,
                                             m_services);
    // An update run meets thousands of known pictures: a thread and a shared
    // transfer slot for each would cost more than the pages they are on.
    if (item->KnownWithoutRequest()) {
        ++m_nextIndex;
        Count(*item);
        m_changed.notify_all();
        return false;
    }
    m_nextItem = std::move(item);
    return true;
}

void TMSNDLManager::TakeEndedWorkers(std::unique_lock<std::mutex>& lock)
{
    if (m_ended.empty())
        return;
    std::vector<std::unique_ptr<TMSNDLItem>> joined;
    for (TMSNDLItem* item : m_ended) {
        --m_counts.running;
        if (m_services.slots)
            m_services.slots->Release();
        Count(*item);
        const auto it = std::find_if(m_items.begin(), m_items.end(),
                                     [item](const auto& owned) { return owned.get() == item; });
        joined.push_back(std::move(*it));
        m_items.erase(it);
    }
    m_ended.clear();
    m_changed.notify_all();
    // A worker has told its end as its thread's last step: the join is short,
    // and waits without the lock that the other workers' ends take.
    lock.unlock();
    joined.clear();
    lock.lock();
}

void TMSNDLManager::Count(const TMSNDLItem& item)
{
    ++m_counts.done;
    m_counts.lastSkippedDuplicate = item.SkippedDuplicate();
    if (item.Saved()) {
        ++m_counts.saved;
        m_counts.savedPaths << item.SavedPath();
        m_counts.savedPictures << SavedPicture(item);
    } else if (item.SkippedDuplicate()) {
        m_counts.knownPaths << item.SavedPath();
        if (item.KnownWithoutSource())
            m_counts.sourcelessPaths << item.SavedPath();
    } else if (item.WouldFetch()) {
        m_counts.wouldFetch.append({item.SavedPath(), item.ImageAddress()});
    }
    if (!item.FailedAddress().isEmpty())
        m_counts.failedAddresses << item.FailedAddress();
    if (m_counts.localFileError.isEmpty())
        m_counts.localFileError = item.LocalFileError();
}

TCataloguePicture TMSNDLManager::SavedPicture(const TMSNDLItem& item) const
{
    TCataloguePicture picture;
    picture.group = m_groupName;
    picture.album = m_albumName.trimmed();
    picture.path = item.SavedPath();
    picture.source = item.PhotoPageAddress();
    picture.address = item.ImageAddress();
    picture.size = item.SavedFacts().size;
    picture.sha256 = item.SavedFacts().sha256;
    picture.lastModified = item.SavedFacts().lastModified;
    return picture;
}

TBatchCounts TMSNDLManager::Counts() const
{
    std::lock_guard lock(m_mutex);
    return m_counts;
}

bool TMSNDLManager::Reached(Stage stage) const
{
    switch (stage) {
    case stAllStarted:
        return m_counts.finished || m_nextIndex >= m_photoLinks.size();
    case stFinished:
        return m_counts.finished;
    case stDrained:
        return m_counts.Drained();
    }
    return false;
}

bool TMSNDLManager::Wait(Stage stage, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    const auto reached = [this, stage] { return Reached(stage); };
    if (timeoutMs < 0) {
        m_changed.wait(lock, reached);
        return true;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), reached);
}
