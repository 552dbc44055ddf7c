#include "download/tfilethread.h"

#include "archive/taccountarchive.h"
#include "archive/tdownloadhistory.h"
#include "core/isoundplayer.h"
#include "core/textutil.h"
#include "core/threadhandover.h"
#include "core/tmsndownloadoptions.h"
#include "core/trace.h"
#include "core/translate.h"
#include "core/tstoprequests.h"
#include "download/talbumwalker.h"
#include "download/tdownloadrun.h"
#include "download/tdownloadstatus.h"
#include "web/ibrowserconsole.h"
#include "web/iwebaccess.h"
#include "web/servicepages.h"

#include <QFileInfo>

#include <exception>

TFileThread::TFileThread(TDownloadRun& run, TStopRequests& stop)
    : m_run(run), m_userName(TrimControl(run.UserName())), m_options(run.Options()),
      m_groups(run.Groups()), m_progress(run.Progress()), m_stop(stop), m_services(run.Services()),
      m_walker(std::make_unique<TAlbumWalker>(m_options, m_services, m_progress))
{
    m_walker->UserName = m_userName;
}

TFileThread::~TFileThread() = default;

void TFileThread::run()
{
    // The run's options and stop requests hold for every transfer of its
    // web access; a stop breaks running transfers off, not only the start of
    // new ones.
    m_services.web->SetRun(&m_options, &m_stop);
    try {
        RunGroups();
        EndSteps();
    } catch (const TDownloadRun::TRunAbandoned&) {
        Trace(QStringLiteral("Run ended with its owner"));
    } catch (const std::exception& error) {
        m_unexpectedError = QString::fromLocal8Bit(error.what());
        Trace(QStringLiteral("Run ended on an unexpected error: ") + m_unexpectedError);
    } catch (...) {
        m_unexpectedError = QStringLiteral("unknown error");
        Trace(QStringLiteral("Run ended on an unexpected error"));
    }
    // Both belong to the run, which may go after it.
    m_services.web->SetRun(nullptr, nullptr);
    // What the job wrote reaches the run through the queued end, and the
    // job's last steps through QThread::wait.
    HandOverRelease(this);
    Q_EMIT RunFinished();
    HandOverRelease(this);
}

void TFileThread::OpenArchive()
{
    // Before the first request: a catalogue that cannot be opened or written
    // stops the run with its reason before anything is fetched that it
    // could not record. A dry run writes nothing and needs none.
    TAccountArchive* archive = m_services.archive;
    if (!archive || m_options.dryRun)
        return;
    if (archive->OpenForRun() && !archive->MovedAside().isEmpty())
        Q_EMIT m_progress.ArchiveNotice(
            Tr("The catalogue %1 was damaged; it was kept as %2 and a new catalogue begins.")
                .arg(archive->CataloguePath(), archive->MovedAside()));
}

void TFileThread::RunGroups()
{
    OpenArchive();
    Q_EMIT m_progress.SetGroupRange(0, int(m_groups.size()));
    m_run.OnMainThread([this] { m_services.console->SetDownloadOptions(kDownloadRunControls); });
    for (int i = 0; i < m_groups.size(); ++i)
        RunGroup(i);
}

void TFileThread::RunGroup(int index)
{
    TAlbumWalker& walker = *m_walker;
    walker.DuplicateSkipped = false;
    if (TakeStopRequest()) {
        Q_EMIT m_progress.UpdateGroupRow(index, 0, dsSkipped, 0, 0);
        return;
    }
    const QString group = TrimControl(m_groups.at(index));
    StartGroup(index, group);
    if (!OpenGroupPage(group)) {
        Q_EMIT m_progress.UpdateGroupRow(index, 0, dsError, 0, 0);
        return;
    }
    Q_EMIT m_progress.SetFileStatus(Tr("Trying to Download..."), 0);
    int result = walker.WalkGroupPictures(index, group);
    if (TakeStopRequest())
        result = dsSkipped;
    Q_EMIT m_progress.SetFileStatus(FormatText(Tr("Finished with all Files in %s"), {group}), 0);
    // A walk that lost pages or pictures is no success, whatever else it did.
    if (result == dsCompleted && walker.FilesFailed > 0)
        result = dsIncomplete;
    PlayGroupSound(result);
    if (walker.DuplicateSkipped && result == dsCompleted)
        result = dsOkNoDups;
    KeepFailedAddresses(group, result);
    Q_EMIT m_progress.UpdateGroupFailed(index, walker.FilesFailed);
    if (walker.PicturesGone > 0)
        Q_EMIT m_progress.UpdateGroupGone(index, walker.PicturesGone);
    Q_EMIT m_progress.UpdateGroupRow(index, walker.DirsFound, result, walker.FilesDownloaded,
                                     walker.FilesFound);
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
    Q_EMIT m_progress.ResetFileBar();
    Q_EMIT m_progress.SetGroupStatus(FormatText(Tr("Downloading From Group - %s (%d of %d)"),
                                                {m_groups.at(index), QString::number(index + 1),
                                                 QString::number(m_groups.size())}),
                                     index);
    Q_EMIT m_progress.UpdateGroupRow(index, 0, dsStarting, 0, 0);
    Q_EMIT m_progress.ResetFileBar();
    Q_EMIT m_progress.SetFileStatus(FormatText(Tr("Getting Information about Group - %s"), {group}),
                                    0);
}

bool TFileThread::OpenGroupPage(const QString& group)
{
    m_run.OnMainThread([this] { m_services.console->ShowConsole(); });
    // After the console: the window that shows the run stays in front of it.
    Q_EMIT m_progress.BringToFront();
    const bool opened = LoadGroupPage(group);
    m_run.OnMainThread([this] { m_services.console->HideConsole(); });
    return opened;
}

bool TFileThread::LoadGroupPage(const QString& group)
{
    // The group page is taken as what it claims to be unless it is the
    // adult-content warning (its address holds "/acwarning.msnw?") or the
    // sign-in form: a group without the warning costs one load.
    const QString address = m_services.service.strServiceBase + group;
    QString location;
    if (!NavigateAndCapture(address, &location))
        return false;
    if (ShowsAdultWarning(location)) {
        if (m_options.boolDebugDownloads)
            m_services.web->SaveDebugText(QStringLiteral("adultcheck.html"),
                                          m_browserCapture.join(QLatin1Char('\n')));
        m_run.OnMainThread(
            [this] { m_services.console->SetCheckBox(QStringLiteral("cbConsent"), true); });
        NavigateAndCapture(kAdultAgreeScript, &location);
        // The consent usually leads back to the group page; when it ends
        // anywhere else the group page is opened once more. A consent that did
        // not take leaves the warning in place of the group's pages, which the
        // walk counts as failed pages.
        const bool backOnTheGroupPage = SameText(location, address) && !ShowsAdultWarning(location);
        if (!backOnTheGroupPage && !NavigateAndCapture(address))
            return false;
    }
    if (IsSignInFormPage(m_browserCapture.join(QLatin1Char('\n')))) {
        Trace(QStringLiteral("The group page is the sign-in form: ") + address);
        Q_EMIT m_progress.SetFileStatus(
            FormatText(Tr("The session has ended; sign in again to download %s"), {group}), 0);
        return false;
    }
    return true;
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
    Q_EMIT m_progress.SetFileStatus(Tr("Finished with all Files"), 0);
    Q_EMIT m_progress.SetGroupStatus(Tr("Finished with all groups"), int(m_groups.size()));
}

void TFileThread::PlayGroupSound(int result)
{
    if (result == dsCompleted)
        PlaySuccessSound(m_options, *m_services.sound);
    else
        PlayErrorSound(m_options, *m_services.sound);
}

bool TFileThread::NavigateAndCapture(const QString& address, QString* location)
{
    bool opened = false;
    m_run.OnMainThread([&] {
        TPageSequences sequences(*m_services.console, m_services.pauses);
        opened = sequences.OpenPageWithRetry(address, m_browserCapture);
        if (location)
            *location = m_services.console->LocationURL();
    });
    return opened;
}
