#pragma once

#include "core/tstoprequests.h"
#include "download/iprogresssink.h"
#include "download/tfilethread.h"

#include <QPointer>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

class IPrompts;
class IShell;
class IViewerHandoff;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class QTreeWidget;
class TMSNDownloadOptions;

// The progress window of one download run: a status line and a bar for the
// groups, a status line and a bar for the files of the current album page,
// and one row per group. It creates the crawl job, which changes the window
// only through the posting operations, and owns the run's two stop requests.
// It refuses to close while the run lasts, can go to the tray (or just hide
// where the desktop has none) and comes back by itself when the run ends.
// Main thread; shown modally by Execute, which keeps the event loop running.
class TfrmMSNProgressXX : public QWidget, public IProgressSink
{
    Q_OBJECT
public:
    static constexpr int kClientWidth = 426;
    static constexpr int kStartHeight = 344;
    static constexpr int kDetailsHeight = 339;
    static constexpr int kCollapsedHeight = 167;

    enum Column
    {
        colGroupName = 0,
        colDirsFound = 1,
        colFilesFound = 2,
        colFilesDownloaded = 3,
        colStatus = 4,
        colFailed = 5,
    };

    TfrmMSNProgressXX(IPrompts& prompts, IShell& shell, IViewerHandoff* viewer,
                      QWidget* owner = nullptr);
    ~TfrmMSNProgressXX() override;

    // The launcher's steps, in this order.
    void SetInputs(const QStringList& groups, const TMSNDownloadOptions& options, bool debug);
    void Prepare(const QString& mainCaption, const QString& userName,
                 const TCrawlServices& services);
    void StartCrawl();
    // Shows the window modally and returns once it has closed.
    void Execute();

    bool DownloadInProgress() const { return m_downloadInProgress; }
    TStopRequests& StopRequests() { return m_stop; }
    bool InTray() const { return m_inTray; }
    // Why the run ended early, or empty.
    const QString& UnexpectedError() const { return m_unexpectedError; }

    // The handlers of the window's controls.
    void btCancelClick();
    void btCancellAllClick();
    void btToTrayClick();
    void ctrayAppsClick();
    void btDetailsClick();
    void btPreviewClick();
    void etFilesDblClick();
    void RunFinished();
    // Brings the window back from the tray, as a click on the tray icon does
    // (also the way back where the desktop has no tray).
    void ReturnFromTray();

    // The posting operations of the crawl job, run on the main thread.
    void SetGroupStatus(const QString& text, int position) override;
    void SetFileStatus(const QString& text, int position) override;
    void SetGroupRange(int minimum, int maximum) override;
    void SetFileRange(int minimum, int maximum) override;
    void ResetFileBar() override;
    void UpdateGroupRow(int row, int dirsFound, int status, int filesDownloaded,
                        int filesFound) override;
    void UpdateGroupFailed(int row, int filesFailed) override;

Q_SIGNALS:
    // The window has closed (after the run).
    void Closed();
    // The run has ended and RunFinished has been carried out.
    void Finished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QPushButton* Button(const QString& name, const QString& caption, const QIcon& picture,
                        const QRect& geometry);
    void SetClientHeight(int height);
    void StopperTick(QTimer* timer, const std::atomic<bool>& request);
    void MinimizeApplication();
    void RestoreApplication();
    void AnimateTray();

    IPrompts& m_prompts;
    IShell& m_shell;
    IViewerHandoff* m_viewer;
    QStringList m_groups;
    const TMSNDownloadOptions* m_options = nullptr;
    bool m_debug = false;
    bool m_downloadInProgress = false;
    bool m_inTray = false;
    TStopRequests m_stop;
    QPointer<TFileThread> m_job;
    QString m_unexpectedError;
    QList<QPointer<QWidget>> m_minimised;
    QList<QIcon> m_statusIcons;
    QList<QIcon> m_trayFrames;
    int m_trayFrame = 0;
    QThreadPool m_previewPool; // the viewer hand-off may wait; never on this thread

    QGroupBox* m_grbxFiles = nullptr;
    QLabel* m_lbDownloadFilesStatus = nullptr;
    QProgressBar* m_pbFilesGroupCounts = nullptr;
    QLabel* m_lbFilesStatus = nullptr;
    QProgressBar* m_pbFilesMessageCounts = nullptr;
    QPushButton* m_btToTray = nullptr;
    QPushButton* m_btPreview = nullptr;
    QPushButton* m_btDetails = nullptr;
    QPushButton* m_btCancellAll = nullptr;
    QPushButton* m_btCancel = nullptr;
    QTreeWidget* m_etFiles = nullptr;
    QSystemTrayIcon* m_ctrayApps = nullptr;
    QTimer* m_trayAnimation = nullptr;
    QTimer* m_tmrStopper = nullptr;
    QTimer* m_tmrStopperOnce = nullptr;
};
