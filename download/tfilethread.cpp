#include "download/tfilethread.h"

#include "core/isoundplayer.h"
#include "core/textutil.h"
#include "core/tmsndownloadoptions.h"
#include "core/trace.h"
#include "core/translate.h"
#include "core/tstoprequests.h"
#include "download/talbumwalker.h"
#include "download/tdownloadhistory.h"
#include "download/tdownloadstatus.h"
#include "web/ibrowserconsole.h"
#include "web/iwebaccess.h"
#include "web/servicepages.h"

#include <QFileInfo>

#include <exception>

TFileThread::TFileThread(const QString& userName, const TMSNDownloadOptions& options,
                         const QStringList& groups, IProgressSink& window, TStopRequests& stop,
                         const TCrawlServices& services, QObject* parent)
    : QThread(parent), m_userName(TrimControl(userName)), m_options(options), m_groups(groups),
      m_window(window), m_stop(stop), m_services(services),
      m_walker(std::make_unique<TAlbumWalker>(options, services.service, *services.web,
                                              *services.history, services.viewer,
                                              static_cast<IProgressSink&>(*this), stop))
{
    m_walker->UserName = m_userName;
}

TFileThread::~TFileThread() = default;

template <typename Call> void TFileThread::OnMainThread(Call&& call)
{
    if (QThread::currentThread() == thread()) {
        call();
        return;
    }
    // An error raised on the main thread belongs to the job that asked.
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        this,
        [&] {
            try {
                call();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

void TFileThread::run()
{
    // A stop breaks running transfers off, not only the start of new ones.
    m_services.web->SetStopRequests(&m_stop);
    try {
        RunGroups();
        EndSteps();
    } catch (const std::exception& error) {
        m_unexpectedError = QString::fromLocal8Bit(error.what());
        Trace(QStringLiteral("Run ended on an unexpected error: ") + m_unexpectedError);
    } catch (...) {
        m_unexpectedError = QStringLiteral("unknown error");
        Trace(QStringLiteral("Run ended on an unexpected error"));
    }
    // The stop requests belong to the run, which may go after it.
    m_services.web->SetStopRequests(nullptr);
    Q_EMIT RunFinished();
}

void TFileThread::RunGroups()
{
    SetGroupRange(0, int(m_groups.size()));
    OnMainThread([this] { m_services.console->SetDownloadOptions(kDownloadRunControls); });
    for (int i = 0; i < m_groups.size(); ++i)
        RunGroup(i);
}

void TFileThread::RunGroup(int index)
{
    TAlbumWalker& walker = *m_walker;
    walker.DuplicateSkipped = false;
    if (TakeStopRequest()) {
        UpdateGroupRow(index, 0, dsSkipped, 0, 0);
        return;
    }
    const QString group = TrimControl(m_groups.at(index));
    StartGroup(index, group);
    if (!OpenGroupPage(group)) {
        UpdateGroupRow(index, 0, dsError, 0, 0);
        return;
    }
    SetFileStatus(Tr("Trying to Download..."), 0);
    int result = walker.WalkGroupPictures(index, group);
    if (TakeStopRequest())
        result = dsSkipped;
    SetFileStatus(FormatText(Tr("Finished with all Files in %s"), {group}), 0);
    // A walk that lost pages or pictures is no success, whatever else it did.
    if (result == dsCompleted && walker.FilesFailed > 0)
        result = dsIncomplete;
    PlayGroupSound(result);
    if (walker.DuplicateSkipped && result == dsCompleted)
        result = dsOkNoDups;
    KeepFailedAddresses(group, result);
    UpdateGroupFailed(index, walker.FilesFailed);
    if (walker.PicturesGone > 0)
        UpdateGroupGone(index, walker.PicturesGone);
    UpdateGroupRow(index, walker.DirsFound, result, walker.FilesDownloaded, walker.FilesFound);
}

bool TFileThread::TakeStopRequest()
{
    const bool current = m_stop.StopCurrentRequested;
    if (!current && !m_stop.StopAllRequested)
        return false;
    // The progress window shows the stop before the row changes.
    QThread::msleep(ulong(m_services.pauses.stopMs));
    // "Stop Current" ends one group; "Stop All" stays until the run's end.
    if (current)
        m_stop.StopCurrentRequested = false;
    return true;
}

void TFileThread::StartGroup(int index, const QString& group)
{
    m_walker->ResetGroupCounters();
    m_walker->CurrentGroup = group;
    ResetFileBar();
    SetGroupStatus(FormatText(Tr("Downloading From Group - %s (%d of %d)"),
                              {m_groups.at(index), QString::number(index + 1),
                               QString::number(m_groups.size())}),
                   index);
    UpdateGroupRow(index, 0, dsStarting, 0, 0);
    ResetFileBar();
    SetFileStatus(FormatText(Tr("Getting Information about Group - %s"), {group}), 0);
}

bool TFileThread::OpenGroupPage(const QString& group)
{
    OnMainThread([this] {
        m_services.console->ShowConsole();
        Q_EMIT BringProgressToFront();
    });
    const bool opened = LoadGroupPage(group);
    OnMainThread([this] { m_services.console->HideConsole(); });
    return opened;
}

bool TFileThread::LoadGroupPage(const QString& group)
{
    // The group page is taken as what it claims to be unless it is the
    // adult-content warning (its address holds "/acwarning.msnw?") or the
    // sign-in form: a group without the warning costs one load.
    const QString address = m_services.service.strServiceBase + group;
    if (!NavigateAndCapture(address))
        return false;
    if (ShowsAdultWarning(ConsoleLocation())) {
        if (m_options.boolDebugDownloads)
            m_services.web->SaveDebugText(QStringLiteral("adultcheck.html"),
                                          m_browserCapture.join(QLatin1Char('\n')));
        OnMainThread(
            [this] { m_services.console->SetCheckBox(QStringLiteral("cbConsent"), true); });
        NavigateAndCapture(kAdultAgreeScript);
        // The consent usually leads back to the group page; when it ends
        // anywhere else the group page is opened once more. A consent that did
        // not take leaves the warning in place of the group's pages, which the
        // walk counts as failed pages.
        const QString location = ConsoleLocation();
        const bool backOnTheGroupPage = SameText(location, address) && !ShowsAdultWarning(location);
        if (!backOnTheGroupPage && !NavigateAndCapture(address))
            return false;
    }
    if (IsSignInFormPage(m_browserCapture.join(QLatin1Char('\n')))) {
        Trace(QStringLiteral("The group page is the sign-in form: ") + address);
        SetFileStatus(
            FormatText(Tr("The session has ended; sign in again to download %s"), {group}), 0);
        return false;
    }
    return true;
}

QString TFileThread::ConsoleLocation()
{
    QString location;
    OnMainThread([&] { location = m_services.console->LocationURL(); });
    return location;
}

bool TFileThread::ShowsAdultWarning(const QString& location) const
{
    return ContainsText(location, kAdultWarning) ||
           IsAdultWarningPage(m_browserCapture.join(QLatin1Char('\n')));
}

void TFileThread::KeepFailedAddresses(const QString& group, int result)
{
    const TAlbumWalker& walker = *m_walker;
    // A stopped walk did not try everything: the list of the last full walk
    // stays. A dry run leaves every file as it was.
    if ((walker.FailedAddresses.isEmpty() && result == dsSkipped) || m_options.dryRun)
        return;
    m_services.history->WriteFailedAddresses(m_userName, group, walker.FailedAddresses);
}

void TFileThread::EndSteps()
{
    PlaySuccessSound(m_options, *m_services.sound);
    m_stop.StopAllRequested = false;
    SetFileStatus(Tr("Finished with all Files"), 0);
    SetGroupStatus(Tr("Finished with all groups"), int(m_groups.size()));
}

void TFileThread::PlayGroupSound(int result)
{
    if (result == dsCompleted)
        PlaySuccessSound(m_options, *m_services.sound);
    else
        PlayErrorSound(m_options, *m_services.sound);
}

bool TFileThread::NavigateAndCapture(const QString& address)
{
    bool opened = false;
    OnMainThread([&] {
        TPageSequences sequences(*m_services.console, m_services.pauses);
        opened = sequences.OpenPageWithRetry(address, m_browserCapture);
    });
    return opened;
}

void TFileThread::SetGroupStatus(const QString& text, int position)
{
    OnMainThread([&] { m_window.SetGroupStatus(text, position); });
}

void TFileThread::SetFileStatus(const QString& text, int position)
{
    OnMainThread([&] { m_window.SetFileStatus(text, position); });
}

void TFileThread::SetGroupRange(int minimum, int maximum)
{
    OnMainThread([&] { m_window.SetGroupRange(minimum, maximum); });
}

void TFileThread::SetFileRange(int minimum, int maximum)
{
    OnMainThread([&] { m_window.SetFileRange(minimum, maximum); });
}

void TFileThread::ResetFileBar()
{
    OnMainThread([&] { m_window.ResetFileBar(); });
}

void TFileThread::UpdateGroupFailed(int row, int filesFailed)
{
    OnMainThread([&] { m_window.UpdateGroupFailed(row, filesFailed); });
}

void TFileThread::DryRunPicture(const QString& path, const QString& address, bool known)
{
    OnMainThread([&] { m_window.DryRunPicture(path, address, known); });
}

void TFileThread::UpdateGroupGone(int row, int gone)
{
    OnMainThread([&] { m_window.UpdateGroupGone(row, gone); });
}

void TFileThread::UpdateGroupRow(int row, int dirsFound, int status, int filesDownloaded,
                                 int filesFound)
{
    OnMainThread(
        [&] { m_window.UpdateGroupRow(row, dirsFound, status, filesDownloaded, filesFound); });
}
