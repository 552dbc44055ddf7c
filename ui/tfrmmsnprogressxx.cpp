/*
 * Shows one download run in a top-level window. ShowRun binds a TDownloadRun, resets the status
 * lines and bars, adds one table row per group, and follows the run's progress signals to update
 * labels, bars and rows. Execute wraps this in a local modal event loop that ends only on Closed,
 * and the window refuses to close while the run is in progress. Stop and Stop All ask first, call
 * the run's stop method and poll its stop flag with a single-shot timer that keeps a small
 * "Stopping" window up. RunFinished turns Stop into Ok and reports an unexpected error. The tray
 * and minimise handling hide or minimise the program's other windows and restore them together.
 */
#include "ui/tfrmmsnprogressxx.h"

#include "core/iprompts.h"
#include "core/ishell.h"
#include "core/safename.h"
#include "core/tmsndownloadoptions.h"
#include "core/translate.h"
#include "download/tdownloadrun.h"
#include "download/tdownloadstatus.h"
#include "ui/namedcontrol.h"
#include "ui/tprogresspictures.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Passed through Tr at each use, so both the group box and the title set in ShowRun follow the
// language in use.
const QString kGroupBoxCaption = QStringLiteral("MSN Photos Download Status");

} // namespace

// The tray check is held as a callable, set to QSystemTrayIcon::isSystemTrayAvailable, and asked
// on every To Tray click rather than once.
TfrmMSNProgressXX::TfrmMSNProgressXX(IPrompts& prompts, IShell& shell, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_prompts(prompts), m_shell(shell), m_statusIcons(progresspictures::StatusIcons()),
      m_trayFrames(progresspictures::TrayFrames()),
      m_trayAvailable(&QSystemTrayIcon::isSystemTrayAvailable)
{
    setObjectName(QStringLiteral("TfrmMSNProgressXX"));
    setWindowTitle(Tr("Progress..."));
    setAccessibleName(Tr("Progress..."));
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    BuildWindow();
    // Must run before the resize: NeededWidth sums the column widths it sets.
    FitColumns();
    // The design's size at least, wider where a column or a translated status
    // would be cut off; from then on the size is the user's.
    resize(qMax(kClientWidth, NeededWidth()),
           qMax(kStartHeight, layout()->totalMinimumSize().height()));
    // Centred on the owner. Without an owner, the window system chooses the place.
    if (owner)
        move(owner->geometry().center() - rect().center());
}

TfrmMSNProgressXX::~TfrmMSNProgressXX() = default;

QPushButton* TfrmMSNProgressXX::Button(const QString& name, const QString& caption,
                                       const QIcon& picture)
{
    return Named(new QPushButton(picture, caption, this), name, caption);
}

void TfrmMSNProgressXX::BuildWindow()
{
    m_grbxFiles = Named(new QGroupBox(Tr(kGroupBoxCaption.toUtf8()), this),
                        QStringLiteral("grbxFiles"), Tr(kGroupBoxCaption.toUtf8()));
    QFont bold = m_grbxFiles->font();
    bold.setBold(true);
    m_grbxFiles->setFont(bold);
    auto* status = new QVBoxLayout(m_grbxFiles);
    const QFont plain = font();
    const auto label = [&](const QString& name, const QString& accessible) {
        auto* line = Named(new QLabel(m_grbxFiles), name, accessible);
        line->setFont(plain);
        // A long status line is cut at the window's edge instead of widening it.
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Lets eventFilter turn a double-click on a status line into a Details toggle.
        line->installEventFilter(this);
        status->addWidget(line);
        return line;
    };
    const auto bar = [&](const QString& name, const QString& accessible) {
        auto* progress = Named(new QProgressBar(m_grbxFiles), name, accessible);
        progress->setFont(plain);
        progress->setFixedHeight(17);
        progress->setTextVisible(false);
        status->addWidget(progress);
        return progress;
    };
    m_lbDownloadFilesStatus = label(QStringLiteral("lbDownloadFilesStatus"), Tr("Group status"));
    m_pbFilesGroupCounts = bar(QStringLiteral("pbFilesGroupCounts"), Tr("Groups"));
    m_lbFilesStatus = label(QStringLiteral("lbFilesStatus"), Tr("File status"));
    m_pbFilesMessageCounts = bar(QStringLiteral("pbFilesMessageCounts"), Tr("Files"));
    // Said once and kept: the status lines change too fast for it.
    m_lbArchiveNotice =
        Named(new QLabel(m_grbxFiles), QStringLiteral("lbArchiveNotice"), Tr("Archive notice"));
    m_lbArchiveNotice->setWordWrap(true);
    m_lbArchiveNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lbArchiveNotice->hide();
    status->addWidget(m_lbArchiveNotice);
    // A double-click on the group box itself also toggles the details.
    m_grbxFiles->installEventFilter(this);

    m_btToTray = Button(QStringLiteral("btToTray"), Tr("To Tray"), progresspictures::TrayPicture());
    m_btPreview =
        Button(QStringLiteral("btPreview"), Tr("Preview"), progresspictures::PreviewPicture());
    m_btDetails = Button(QStringLiteral("btDetails"), Tr("Details <<"),
                         progresspictures::CollapseDetailsPicture());
    m_btCancellAll =
        Button(QStringLiteral("btCancellAll"), Tr("Stop All"), progresspictures::StopPicture());
    m_btCancel = Button(QStringLiteral("btCancel"), Tr("Stop"), progresspictures::StopPicture());
    connect(m_btToTray, &QPushButton::clicked, this, &TfrmMSNProgressXX::btToTrayClick);
    connect(m_btPreview, &QPushButton::clicked, this, &TfrmMSNProgressXX::btPreviewClick);
    connect(m_btDetails, &QPushButton::clicked, this, &TfrmMSNProgressXX::btDetailsClick);
    connect(m_btCancellAll, &QPushButton::clicked, this, &TfrmMSNProgressXX::btCancellAllClick);
    connect(m_btCancel, &QPushButton::clicked, this, &TfrmMSNProgressXX::btCancelClick);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_btToTray, m_btPreview, m_btDetails})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(m_btCancellAll);
    buttons->addWidget(m_btCancel);

    m_etFiles = Named(new QTreeWidget(this), QStringLiteral("etFiles"), Tr("Groups"));
    m_etFiles->setRootIsDecorated(false);
    m_etFiles->setItemsExpandable(false);
    m_etFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_etFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // "Failed": pages and pictures that failed after their retries.
    m_etFiles->setHeaderLabels({Tr("Group Name"), Tr("Dirs Found"), Tr("Files Found"),
                                Tr("Files D/L"), Tr("Status"), Tr("Failed")});
    connect(m_etFiles, &QTreeWidget::itemDoubleClicked, this, [this] { etFilesDblClick(); });

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(8, 4, 8, 8);
    window->addWidget(m_grbxFiles);
    window->addLayout(buttons);
    window->addWidget(m_etFiles, 1);

    // Starts on frame 3, the same frame btToTrayClick resets to. value() yields an empty icon if
    // the list has fewer frames.
    m_ctrayApps = new QSystemTrayIcon(m_trayFrames.value(3), this);
    m_ctrayApps->setObjectName(QStringLiteral("ctrayApps"));
    m_ctrayApps->setToolTip(QStringLiteral("Harvella"));
    m_trayAnimation = new QTimer(this);
    // The tray picture advances one frame every 100 ms while the window is in the tray.
    m_trayAnimation->setInterval(100);
    connect(m_trayAnimation, &QTimer::timeout, this, &TfrmMSNProgressXX::AnimateTray);

    m_tmrStopper = new QTimer(this);
    m_tmrStopper->setObjectName(QStringLiteral("tmrStopper"));
    m_tmrStopperOnce = new QTimer(this);
    m_tmrStopperOnce->setObjectName(QStringLiteral("tmrStopperOnce"));
    // Single-shot timers restarted by StopperTick, so they poll every 100 ms only while a stop is
    // still pending.
    for (QTimer* timer : {m_tmrStopper, m_tmrStopperOnce}) {
        timer->setInterval(100);
        timer->setSingleShot(true);
    }
    connect(m_tmrStopper, &QTimer::timeout, this,
            [this] { StopperTick(m_tmrStopper, &TStopRequests::StopAllRequested); });
    connect(m_tmrStopperOnce, &QTimer::timeout, this,
            [this] { StopperTick(m_tmrStopperOnce, &TStopRequests::StopCurrentRequested); });
}

// A column is never narrower than the design's width, its heading or the
// longest text it can show in the language in use ("OK. No Dups" and its
// translations in "Status", "unknown" in the counts).
void TfrmMSNProgressXX::FitColumns()
{
    const QFontMetrics metrics(m_etFiles->font());
    // Padding per cell: with a focus margin of 2 this is 2 × (2 + 1) = 6, plus kColumnSlack.
    const int margin =
        2 * (m_etFiles->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_etFiles) +
             1) +
        kColumnSlack;
    const auto textWidth = [&](const QString& text) {
        return metrics.horizontalAdvance(text) + margin;
    };
    int longestStatus = 0;
    // Measures every status text from dsWaiting to dsIncomplete and keeps the widest.
    for (int code = dsWaiting; code <= dsIncomplete; ++code)
        longestStatus = qMax(longestStatus, textWidth(DownloadStatusText(code)));
    // The count columns fit a six-digit number or the translated "unknown", whichever is wider.
    const int count = qMax(textWidth(Tr("unknown")), textWidth(QStringLiteral("000000")));
    // In header order: group name, dirs found, files found, files downloaded, status and failed.
    const int widths[] = {130,
                          qMax(60, count),
                          qMax(60, count),
                          qMax(60, count),
                          qMax(75, longestStatus),
                          qMax(50, count)};
    // The header's own size hint also counts, so a long translated heading is not cut.
    for (int column = 0; column < m_etFiles->columnCount(); ++column)
        m_etFiles->setColumnWidth(
            column, qMax(widths[column], m_etFiles->header()->sectionSizeHint(column)));
}

// The window's width that shows every column beside a vertical scroll bar.
int TfrmMSNProgressXX::NeededWidth() const
{
    int columns = 0;
    for (int column = 0; column < m_etFiles->columnCount(); ++column)
        columns += m_etFiles->columnWidth(column);
    const QMargins outer = layout()->contentsMargins();
    // Columns plus the frame on both sides, a scroll bar and the layout's side margins. With 500
    // of columns, a frame of 1, a bar of 16 and margins of 8 and 8, the width is 500 + 2 + 16 + 16
    // = 534.
    return columns + 2 * m_etFiles->frameWidth() +
           m_etFiles->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_etFiles) +
           outer.left() + outer.right();
}

void TfrmMSNProgressXX::ShowRun(TDownloadRun& run, const QString& mainCaption)
{
    // Drops every link from the previous run, including its Finished lambda, so late signals from
    // that run cannot reach the rows refilled for this one.
    if (m_run) {
        disconnect(&m_run->Progress(), nullptr, this, nullptr);
        disconnect(m_run, nullptr, this, nullptr);
    }
    m_run = &run;
    m_etFiles->clear();
    setWindowTitle(mainCaption);
    setAccessibleName(mainCaption);
    m_grbxFiles->setTitle(Tr(kGroupBoxCaption.toUtf8()) + QStringLiteral("  [") + run.UserName() +
                          QLatin1Char(']'));
    m_lbDownloadFilesStatus->clear();
    m_lbFilesStatus->clear();
    // Both bars wait at 0 of 100 until the run sends its own ranges.
    for (QProgressBar* bar : {m_pbFilesGroupCounts, m_pbFilesMessageCounts}) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
    // Undoes RunFinished's Ok from an earlier run.
    m_btCancel->setText(Tr("Stop"));
    m_btCancel->setAccessibleName(Tr("Stop"));
    m_btCancel->setIcon(progresspictures::StopPicture());
    m_btCancellAll->setEnabled(true);
    m_btToTray->setEnabled(true);
    // Closes any "Stopping" window left from an earlier run.
    m_prompts.ResetProgressWindow();
    // Rows follow the order of run.Groups(): progress signals address a group by this row index.
    for (const QString& group : run.Groups()) {
        auto* row = new QTreeWidgetItem(m_etFiles);
        row->setText(colGroupName, group);
        row->setIcon(colGroupName, m_statusIcons.at(0));
        row->setText(colDirsFound, Tr("unknown"));
        row->setText(colFilesFound, Tr("unknown"));
        row->setText(colStatus, DownloadStatusText(dsWaiting));
        row->setText(colFilesDownloaded, QStringLiteral("0"));
        row->setText(colFailed, QStringLiteral("0"));
    }
    m_downloadInProgress = true;
    m_unexpectedError.clear();
    FollowProgress(run.Progress());
    // UnexpectedError is copied before RunFinished reads it to report the error.
    connect(&run, &TDownloadRun::Finished, this, [this, &run] {
        m_unexpectedError = run.UnexpectedError();
        RunFinished();
    });
    show();
}

void TfrmMSNProgressXX::Execute(TDownloadRun& run, const QString& mainCaption)
{
    QEventLoop loop;
    connect(this, &TfrmMSNProgressXX::Closed, &loop, &QEventLoop::quit);
    // Blocks input to the program's other windows while the run is shown.
    setWindowModality(Qt::ApplicationModal);
    ShowRun(run, mainCaption);
    // Started only after ShowRun has connected the progress signals, so no early update is lost.
    run.Start();
    raise();
    activateWindow();
    // Returns only when closeEvent emits Closed, which it does only once the run has ended.
    loop.exec(QEventLoop::DialogExec);
}

void TfrmMSNProgressXX::RunFinished()
{
    m_btCancel->setText(Tr("Ok"));
    m_btCancel->setAccessibleName(Tr("Ok"));
    m_btCancel->setIcon(progresspictures::OkPicture());
    m_btCancellAll->setEnabled(false);
    m_btToTray->setEnabled(false);
    m_downloadInProgress = false;
    // A window still in the tray comes back, so the result and the Ok button are seen.
    if (m_inTray)
        ReturnFromTray();
    m_prompts.ResetProgressWindow();
    if (!m_unexpectedError.isEmpty()) {
        const QString text = Tr("The download stopped: ") + m_unexpectedError;
        m_lbFilesStatus->setText(text);
        m_prompts.ShowMessageBox(text, IPrompts::mkError, false);
    }
    // Emitted after the buttons and state are final, so a listener sees the window as finished.
    Q_EMIT Finished();
}

void TfrmMSNProgressXX::btCancelClick()
{
    StopClick(Tr("Downloading is in Progress.Do you want to Stop it ?"),
              Tr("Trying to stop the current download..."), &TDownloadRun::StopCurrent,
              m_tmrStopperOnce);
}

void TfrmMSNProgressXX::btCancellAllClick()
{
    StopClick(Tr("Downloading is in progress. Do you want to stop it ?"),
              Tr("Trying to stop all the Downloads..."), &TDownloadRun::StopAll, m_tmrStopper);
}

void TfrmMSNProgressXX::StopClick(const QString& question, const QString& status,
                                  void (TDownloadRun::*stop)(), QTimer* stopper)
{
    // Once the run has ended, this button reads Ok and only closes the window.
    if (!m_downloadInProgress) {
        close();
        return;
    }
    // A declined question leaves the run going and nothing else changes.
    if (!m_prompts.ShowMessageBox(question, IPrompts::mkInformation, true))
        return;
    m_prompts.ShowProgress(Tr("Stopping"));
    m_prompts.SetProgressStatus(status);
    // stop is StopCurrent or StopAll; the matching timer then watches the matching flag.
    if (m_run)
        (m_run->*stop)();
    stopper->start();
}

// The small progress window stays up until the crawl job has taken the stop
// or the run has ended.
void TfrmMSNProgressXX::StopperTick(QTimer* timer, StopFlag request)
{
    // While the run goes on and the flag is still set, the check repeats in 100 ms. If the flag
    // clears after 300 ms, three ticks restart the timer and the fourth closes the small window.
    if (m_downloadInProgress && m_run && (m_run->StopRequests().*request).load())
        timer->start();
    else
        m_prompts.ResetProgressWindow();
}

void TfrmMSNProgressXX::closeEvent(QCloseEvent* event)
{
    // Refuses every close, including from the window manager, while the run is active.
    if (m_downloadInProgress) {
        event->ignore();
        m_prompts.ShowMessageBox(Tr("Download is in Progress... You cannot quite now"),
                                 IPrompts::mkError, false);
        return;
    }
    event->accept();
    // The size kept for the next run is the one with the list in view.
    if (m_etFiles->isHidden())
        resize(width(), m_detailsHeight);
    m_ctrayApps->hide();
    m_trayAnimation->stop();
    QWidget::closeEvent(event);
    Q_EMIT Closed();
}

void TfrmMSNProgressXX::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Reached by the title bar's minimise and by To Tray on a desktop without a tray.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        MinimizeApplication();
}

// Minimising the window minimises every window of the program with it.
void TfrmMSNProgressXX::MinimizeApplication()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only windows this call really minimises are recorded, so a restore leaves the others as
        // they were.
        if (window == this || !window->isVisible() || window->isMinimized())
            continue;
        m_minimised << window;
        window->showMinimized();
    }
}

void TfrmMSNProgressXX::RestoreApplication()
{
    // QPointer turns null when a window is destroyed, and such windows are skipped.
    for (const QPointer<QWidget>& window : std::as_const(m_minimised))
        if (window)
            window->showNormal();
    m_minimised.clear();
    if (isMinimized())
        showNormal();
}

void TfrmMSNProgressXX::btToTrayClick()
{
    // Set in the task-bar case too, so RunFinished still calls ReturnFromTray, which restores the
    // minimised windows.
    m_inTray = true;
    // Where the desktop has no tray, hidden windows could come back only with
    // the end of the run or a second start: they go to the task bar instead,
    // minimised (changeEvent takes the other windows along).
    if (!m_trayAvailable()) {
        showMinimized();
        return;
    }
    hide();
    m_trayFrame = 3;
    m_ctrayApps->setIcon(m_trayFrames.value(m_trayFrame));
    m_ctrayApps->show();
    m_trayAnimation->start();
    // UniqueConnection stops a second To Tray from connecting twice. ReturnFromTray removes the
    // link again.
    connect(m_ctrayApps, &QSystemTrayIcon::activated, this, &TfrmMSNProgressXX::ctrayAppsClick,
            Qt::UniqueConnection);
    if (QWidget* owner = parentWidget())
        owner->hide();
}

void TfrmMSNProgressXX::ctrayAppsClick()
{
    ReturnFromTray();
}

void TfrmMSNProgressXX::ReturnFromTray()
{
    m_trayAnimation->stop();
    m_ctrayApps->hide();
    disconnect(m_ctrayApps, &QSystemTrayIcon::activated, this, &TfrmMSNProgressXX::ctrayAppsClick);
    m_inTray = false;
    RestoreApplication();
    show();
    raise();
    activateWindow();
}

void TfrmMSNProgressXX::AnimateTray()
{
    // Wraps around the frame list: with n frames, frame n-1 is followed by frame 0.
    m_trayFrame = (m_trayFrame + 1) % int(m_trayFrames.size());
    m_ctrayApps->setIcon(m_trayFrames.at(m_trayFrame));
}

// The list goes out of view and comes back at the height the window had,
// which the user may have changed; the width stays the user's.
void TfrmMSNProgressXX::btDetailsClick()
{
    // The button's text carries the state: any text other than "Details <<" means the list is
    // hidden and is shown again.
    if (m_btDetails->text().compare(Tr("Details <<"), Qt::CaseInsensitive) != 0) {
        m_etFiles->show();
        // Never smaller than the layout needs, even if the saved height was.
        resize(width(), qMax(m_detailsHeight, layout()->totalMinimumSize().height()));
        m_btDetails->setText(Tr("Details <<"));
        m_btDetails->setIcon(progresspictures::CollapseDetailsPicture());
    } else {
        // Remembers the height with the list in view, for re-expanding and for closeEvent.
        m_detailsHeight = height();
        m_etFiles->hide();
        resize(width(), qMax(kCollapsedHeight, layout()->totalMinimumSize().height()));
        m_btDetails->setText(Tr("Details >>"));
        m_btDetails->setIcon(progresspictures::ExpandDetailsPicture());
    }
    m_btDetails->setAccessibleName(m_btDetails->text());
}

void TfrmMSNProgressXX::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    // A double-click on the window's background toggles the details as well.
    btDetailsClick();
}

bool TfrmMSNProgressXX::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick &&
        (watched == m_grbxFiles || watched == m_lbDownloadFilesStatus ||
         watched == m_lbFilesStatus)) {
        btDetailsClick();
        // Consumed, so the labels and the group box do nothing else with the double-click.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMSNProgressXX::btPreviewClick()
{
    if (m_run)
        m_run->Preview();
}

void TfrmMSNProgressXX::etFilesDblClick()
{
    const QTreeWidgetItem* row = m_etFiles->currentItem();
    if (!row || !m_run)
        return;
    // The folder the pictures went to: a group's name is made safe before it
    // names a folder, so ".." or "a/b" must not lead elsewhere.
    m_shell.Open(GroupFolderPath(m_run->Options().strSaveDir, row->text(colGroupName)) +
                 QLatin1Char('/'));
}

void TfrmMSNProgressXX::FollowProgress(const TRunProgress& progress)
{
    using P = TRunProgress;
    using runprogress::ConnectPosting;
    // Each progress signal is tied through ConnectPosting to a lambda that runs on this window.
    ConnectPosting(progress, &P::SetGroupStatus, this, [this](const QString& text, int position) {
        m_lbDownloadFilesStatus->setText(text);
        m_pbFilesGroupCounts->setValue(position);
    });
    ConnectPosting(progress, &P::SetFileStatus, this, [this](const QString& text, int position) {
        m_lbFilesStatus->setText(text);
        m_pbFilesMessageCounts->setValue(position);
    });
    ConnectPosting(progress, &P::SetGroupRange, this, [this](int minimum, int maximum) {
        m_pbFilesGroupCounts->setRange(minimum, maximum);
    });
    ConnectPosting(progress, &P::SetFileRange, this, [this](int minimum, int maximum) {
        m_pbFilesMessageCounts->setMaximum(maximum);
        m_pbFilesMessageCounts->setMinimum(minimum);
    });
    ConnectPosting(progress, &P::ResetFileBar, this,
                   [this] { m_pbFilesMessageCounts->setRange(0, 0); });
    ConnectPosting(progress, &P::UpdateGroupRow, this,
                   [this](int row, int dirs, int status, int downloaded, int found) {
                       UpdateGroupRow(row, dirs, status, downloaded, found);
                   });
    ConnectPosting(progress, &P::UpdateGroupFailed, this, [this](int row, int filesFailed) {
        // A row index outside the table is ignored.
        if (QTreeWidgetItem* item = m_etFiles->topLevelItem(row))
            item->setText(colFailed, QString::number(filesFailed));
    });
    ConnectPosting(progress, &P::ArchiveNotice, this, [this](const QString& text) {
        m_lbArchiveNotice->setText(text);
        m_lbArchiveNotice->show();
    });
    ConnectPosting(progress, &P::BringToFront, this, [this] {
        // Ignored while in the tray, so the window stays hidden until the tray icon is clicked.
        if (m_inTray)
            return;
        show();
        raise();
        activateWindow();
    });
}

void TfrmMSNProgressXX::UpdateGroupRow(int row, int dirsFound, int status, int filesDownloaded,
                                       int filesFound)
{
    QTreeWidgetItem* item = m_etFiles->topLevelItem(row);
    if (!item)
        return;
    item->setText(colStatus, DownloadStatusText(status));
    item->setText(colDirsFound, QString::number(dirsFound));
    item->setText(colFilesFound, QString::number(filesFound));
    item->setText(colFilesDownloaded, QString::number(filesDownloaded));
    const int icon = DownloadStatusIcon(status);
    // kKeepIcon marks a status that leaves the group's current icon unchanged.
    if (icon != kKeepIcon)
        item->setIcon(colGroupName, m_statusIcons.at(icon));
    // Keeps the row just updated in view as the run moves down the list.
    m_etFiles->scrollToItem(item);
}
