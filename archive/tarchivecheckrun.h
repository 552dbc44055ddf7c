#pragma once

#include "archive/tarchivecheck.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

class TAccountArchive;
class TDownloadHistory;

// An archive check off the main thread, for a window: the check reads every
// recorded file, which takes as long as the disk needs. Created, started,
// cancelled and destroyed on the main thread; the check runs on a thread of
// its own, and its progress and end arrive as signals on the main thread.
class TArchiveCheckRun : public QObject
{
    Q_OBJECT

public:
    // The check's archive borrows the program's history.
    TArchiveCheckRun(TDownloadHistory& history, const QString& saveDir, const QString& userName,
                     QObject* parent = nullptr);
    // Cancels a running check and waits for its thread.
    ~TArchiveCheckRun() override;

    void Start(const QStringList& groups = {});
    void Cancel() { m_cancel = true; }
    bool Running() const { return m_thread.joinable() && !m_ended; }

    // After Finished: what the check found, or why it could not run.
    const TArchiveReport& Report() const { return m_report; }
    const QString& Error() const { return m_error; }
    const TAccountArchive& Archive() const { return *m_archive; }
    // Makes the next run fetch the report's missing and damaged pictures
    // again (see TArchiveCheck::Refetch); main thread, after Finished.
    // Returns the names the damaged files were kept under; raises TFileError.
    QStringList Refetch();

Q_SIGNALS:
    void Progress(int done, int total);
    void Finished();

private:
    // The account's archive in the save folder, the check's only.
    std::unique_ptr<TAccountArchive> m_archive;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_ended{false};
    TArchiveReport m_report;
    QString m_error;
    std::thread m_thread;
};
