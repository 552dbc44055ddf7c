#pragma once

#include "core/tstoprequests.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class IPrompts;
class IShell;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSystemTrayIcon;
class QTimer;
class QTreeWidget;
class TDownloadRun;
class TRunProgress;

// The progress window of one download run: a status line and a bar for the
// groups, a status line and a bar for the files of the current album page,
// and one row per group. It shows a download run it does not own: the run
// changes the window only through its progress, whose postings arrive here
// queued, and the window's buttons hand their stop requests and previews to
// the run. The window may close or go before the run ends; the run goes on.
// It refuses to close while the run lasts, can go to the tray (minimised to
// the task bar where the desktop has none) and comes back by itself when the
// run ends.
// Main thread; Execute shows it modally.
class TfrmMSNProgressXX : public QWidget
{
    Q_OBJECT
public:
    // The size at the first start, unless the columns need more width; the
    // height with the list out of view.
    static constexpr int kClientWidth = 426;
    static constexpr int kStartHeight = 344;
    static constexpr int kCollapsedHeight = 167;
    // Whether the desktop shows notification-area icons.
    using TrayCheck = bool (*)();

    enum Column
    {
        colGroupName = 0,
        colDirsFound = 1,
        colFilesFound = 2,
        colFilesDownloaded = 3,
        colStatus = 4,
        colFailed = 5,
    };

    TfrmMSNProgressXX(IPrompts& prompts, IShell& shell, QWidget* owner = nullptr);
    ~TfrmMSNProgressXX() override;

    // The tray is asked for with QSystemTrayIcon's own check; tests put in
    // theirs.
    void SetTrayCheck(TrayCheck check) { m_trayAvailable = check; }

    // Shows the run, one row per group, from now on. The run may start
    // before or after; it must outlive the window or be shown by another.
    void ShowRun(TDownloadRun& run, const QString& mainCaption);
    // Shows the run modally and starts it; returns once the window has closed.
    void Execute(TDownloadRun& run, const QString& mainCaption);

    bool DownloadInProgress() const { return m_downloadInProgress; }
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
    // (also from the task bar where the desktop has no tray).
    void ReturnFromTray();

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
    // Shows the postings of the run's progress from now on.
    void FollowProgress(const TRunProgress& progress);
    void UpdateGroupRow(int row, int dirsFound, int status, int filesDownloaded, int filesFound);
    QPushButton* Button(const QString& name, const QString& caption, const QIcon& picture);
    void FitColumns();
    int NeededWidth() const;
    // "Stop" and "Stop All": after the question, the run's stop and the
    // small progress window until the crawl job has taken it.
    void StopClick(const QString& question, const QString& status, void (TDownloadRun::*stop)(),
                   QTimer* stopper);
    using StopFlag = std::atomic<bool> TStopRequests::*;
    void StopperTick(QTimer* timer, StopFlag request);
    void MinimizeApplication();
    void RestoreApplication();
    void AnimateTray();

    IPrompts& m_prompts;
    IShell& m_shell;
    bool m_downloadInProgress = false;
    bool m_inTray = false;
    QPointer<TDownloadRun> m_run;
    QString m_unexpectedError;
    QList<QPointer<QWidget>> m_minimised;
    QList<QIcon> m_statusIcons;
    QList<QIcon> m_trayFrames;
    int m_trayFrame = 0;
    TrayCheck m_trayAvailable;
    int m_detailsHeight = kStartHeight;
    // Room beside a column's text, so that a style's wider margins do not cut it.
    static constexpr int kColumnSlack = 6;

    QGroupBox* m_grbxFiles = nullptr;
    QLabel* m_lbDownloadFilesStatus = nullptr;
    QProgressBar* m_pbFilesGroupCounts = nullptr;
    QLabel* m_lbFilesStatus = nullptr;
    QProgressBar* m_pbFilesMessageCounts = nullptr;
    QLabel* m_lbArchiveNotice = nullptr;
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
