#include "download/tmsndlmanager.h"

#include "core/threadhandover.h"
#include "core/tmsndownloadoptions.h"
#include "core/tstoprequests.h"
#include "download/tmsndlitem.h"
#include "download/ttransferslots.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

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
    m_mainThreadContext = new QObject; // released with deleteLater in the destructor
    if (QCoreApplication* app = QCoreApplication::instance())
        m_mainThreadContext->moveToThread(app->thread());
}

TMSNDLManager::~TMSNDLManager()
{
    Terminate();
    if (m_thread.joinable())
        m_thread.join();
    WaitDrained(-1);
    m_items.clear(); // joins the worker threads, which have all ended
    // Queued calls still in flight run before a deferred delete on the main thread.
    m_mainThreadContext->deleteLater();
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
        if (m_nextIndex >= m_photoLinks.size()) {
            if (m_runningCount == 0)
                break;
        } else if (m_runningCount < m_workerLimit) {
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
        m_changed.wait_for(lock, std::chrono::milliseconds(100));
    }
    m_finished = true;
    m_changed.notify_all();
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
    auto item = std::make_unique<TMSNDLItem>(m_userName, m_groupName, m_albumName,
                                             m_photoLinks.at(m_nextIndex), m_referer, m_options,
                                             m_services);
    try {
        item->Start([this](TMSNDLItem& ended) {
            HandOverRelease(&ended);
            QMetaObject::invokeMethod(
                m_mainThreadContext,
                [this, &ended] {
                    HandOverAcquire(&ended);
                    ItemDone(ended);
                },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error& error) {
        // The system is out of threads: the run ends with the reason instead
        // of the whole program.
        if (m_localFileError.isEmpty())
            m_localFileError = QStringLiteral("Cannot start a download thread: ") +
                               QString::fromLocal8Bit(error.what());
        return false;
    }
    m_items.push_back(std::move(item));
    ++m_nextIndex;
    ++m_runningCount;
    if (m_nextIndex >= m_photoLinks.size())
        m_changed.notify_all(); // the walker may read the next page now
    m_peakRunning = std::max(m_peakRunning, m_runningCount);
    return true;
}

void TMSNDLManager::ItemDone(TMSNDLItem& item)
{
    std::lock_guard lock(m_mutex);
    ++m_doneCount;
    --m_runningCount;
    if (m_services.slots)
        m_services.slots->Release();
    m_lastSkippedDuplicate = item.SkippedDuplicate();
    if (item.Saved()) {
        ++m_savedCount;
        m_savedPaths << item.SavedPath();
        m_savedPictures << SavedPicture(item);
    } else if (item.SkippedDuplicate()) {
        m_knownPaths << item.SavedPath();
        if (item.KnownWithoutSource())
            m_sourcelessPaths << item.SavedPath();
    } else if (item.WouldFetch()) {
        m_wouldFetch.append({item.SavedPath(), item.ImageAddress()});
    }
    if (!item.FailedAddress().isEmpty())
        m_failedAddresses << item.FailedAddress();
    if (m_localFileError.isEmpty())
        m_localFileError = item.LocalFileError();
    // The worker has handed over everything; its thread is at its end.
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [&item](const auto& owned) { return owned.get() == &item; });
    if (it != m_items.end())
        m_items.erase(it);
    m_changed.notify_all();
}

bool TMSNDLManager::Finished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

int TMSNDLManager::DoneCount() const
{
    std::lock_guard lock(m_mutex);
    return m_doneCount;
}

int TMSNDLManager::RunningCount() const
{
    std::lock_guard lock(m_mutex);
    return m_runningCount;
}

int TMSNDLManager::SavedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_savedCount;
}

QList<TCataloguePicture> TMSNDLManager::SavedPictures() const
{
    std::lock_guard lock(m_mutex);
    return m_savedPictures;
}

QList<std::pair<QString, QString>> TMSNDLManager::WouldFetch() const
{
    std::lock_guard lock(m_mutex);
    return m_wouldFetch;
}

QStringList TMSNDLManager::KnownPaths() const
{
    std::lock_guard lock(m_mutex);
    return m_knownPaths;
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

QStringList TMSNDLManager::SavedPaths() const
{
    std::lock_guard lock(m_mutex);
    return m_savedPaths;
}

QStringList TMSNDLManager::SourcelessPaths() const
{
    std::lock_guard lock(m_mutex);
    return m_sourcelessPaths;
}

QStringList TMSNDLManager::FailedAddresses() const
{
    std::lock_guard lock(m_mutex);
    return m_failedAddresses;
}

QString TMSNDLManager::LocalFileError() const
{
    std::lock_guard lock(m_mutex);
    return m_localFileError;
}

bool TMSNDLManager::LastSkippedDuplicate() const
{
    std::lock_guard lock(m_mutex);
    return m_lastSkippedDuplicate;
}

int TMSNDLManager::PeakRunningCount() const
{
    std::lock_guard lock(m_mutex);
    return m_peakRunning;
}

bool TMSNDLManager::WaitFinished(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    const auto done = [this] { return m_finished; };
    if (timeoutMs < 0) {
        m_changed.wait(lock, done);
        return true;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

bool TMSNDLManager::WaitDrained(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    const auto drained = [this] { return m_runningCount == 0; };
    if (timeoutMs < 0) {
        m_changed.wait(lock, drained);
        return true;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), drained);
}

bool TMSNDLManager::AllStarted() const
{
    return m_finished || m_nextIndex >= m_photoLinks.size();
}

bool TMSNDLManager::WaitAllStarted(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    const auto started = [this] { return AllStarted(); };
    if (timeoutMs < 0) {
        m_changed.wait(lock, started);
        return true;
    }
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), started);
}
