/*
 * Builds the main viewer window and routes files into its list. Hand-off texts go through
 * AddPreviewFile, and dialog and command-line files go through ListChosen; both end in List, which
 * appends an item holding the full path and the probed extension in a hidden column. Selecting an
 * item runs PreviewSelected, which hands the path to the TViewer panel through ShowInViewer. The
 * slide-show timer and the next and back commands only move the selection, so every preview takes
 * that one path. Toolbar buttons and their matching menu actions are kept in step by their
 * handlers. Hiding goes to the tray icon when one is available and otherwise to a minimised
 * window; closeEvent chooses between that and a real close that emits Closed.
 */
#include "viewer/tfrmieepreview.h"

#include "core/renamenoreplace.h"
#include "viewer/intakerules.h"
#include "viewer/iviewerdesktop.h"
#include "viewer/probefiletype.h"
#include "viewer/tviewer.h"
#include "viewer/viewericons.h"
#include "viewer/vistelletrace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The hidden second column stores each item's full path as text and its probed extension as
// UserRole data, while column 0 shows only the file name.
constexpr int kPathColumn = 1;
// The slide-show interval in seconds, used when the stored value is missing or is not a number.
constexpr int kDefaultDelay = 5;
// The wait between the first show or activation and the check for the minimise switch.
constexpr int kFirstActivationDelayMs = 500;

// The slide-show interval lives in Vistelle's own settings, in the section
// its form-state storage always used.
const QString kDelayKey = QStringLiteral("Software/CorvaneViewer/txtNavigationDelay.Text");

// A new object is made for each read or write; QSettings writes pending changes when it is
// destroyed, which here happens at the end of the calling statement.
std::unique_ptr<QSettings> FormStorage()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Vistelle"), QStringLiteral("Vistelle"));
}

} // namespace

TfrmIEEPreview::TfrmIEEPreview(IViewerDesktop& desktop, QStringList arguments, QWidget* parent)
    : QMainWindow(parent), m_desktop(desktop), m_arguments(std::move(arguments)),
      m_trayAvailable(&QSystemTrayIcon::isSystemTrayAvailable)
{
    setObjectName(QStringLiteral("frmIEEPreview"));
    setWindowTitle(tr("Vistelle"));
    setAccessibleName(tr("Vistelle"));
    setWindowIcon(viewericons::Application());
    m_tmrSlideShow.setObjectName(QStringLiteral("tmrSlideShow"));
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    // Single-shot, and FirstActivation starts it only once, so the minimise check runs at most
    // once per window.
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(kFirstActivationDelayMs);
    connect(&m_tmrSlideShow, &QTimer::timeout, this, &TfrmIEEPreview::tmrSlideShowTimer);
    connect(&m_timer1, &QTimer::timeout, this, &TfrmIEEPreview::Timer1Timer);

    BuildBody();
    BuildMenus();
    BuildToolBar();

    // A new QSystemTrayIcon is hidden; MinimiseToTray shows it and ctrayAppsClick hides it again,
    // so the icon appears only while the window is away.
    m_tray = new QSystemTrayIcon(viewericons::Application(), this);
    m_tray->setObjectName(QStringLiteral("ctrayApps"));
    m_tray->setToolTip(QApplication::applicationDisplayName());
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // A single click and a double click both restore the window; other activation reasons,
        // such as the context menu, are ignored.
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
            ctrayAppsClick();
    });
    resize(800, 600);
}

TfrmIEEPreview::~TfrmIEEPreview() = default;

void TfrmIEEPreview::BuildBody()
{
    m_splitter = new QSplitter(this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setAccessibleName(tr("File list and viewer"));

    m_list = new QTreeWidget(m_splitter);
    m_list->setObjectName(QStringLiteral("lvPreviewItems"));
    m_list->setAccessibleName(tr("Files"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({tr("Files"), QString()});
    // The path column only stores data for each item and is never shown.
    m_list->hideColumn(kPathColumn);
    // The column takes the width of the longest name (a scroll bar shows
    // the rest) rather than the list's width, which cut names short.
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setStretchLastSection(false);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Grid lines between the rows, as in a report-style list.
    m_list->setStyleSheet(
        QStringLiteral("QTreeView::item { border-bottom: 1px solid palette(midlight); }"
                       "QTreeView::item:selected { background: palette(highlight);"
                       " color: palette(highlighted-text); }"));
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TfrmIEEPreview::PreviewSelected);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &TfrmIEEPreview::lvPreviewItemsDblClick);

    auto* pnlViewer = new QWidget(m_splitter);
    pnlViewer->setObjectName(QStringLiteral("pnlViewer"));
    pnlViewer->setAccessibleName(tr("Viewer"));
    auto* layout = new QHBoxLayout(pnlViewer);
    layout->setContentsMargins(0, 0, 0, 0);
    m_viewer = new TViewer(pnlViewer);
    layout->addWidget(m_viewer);
    m_viewer->Controller()->SetShow(false);
    m_viewer->Viewport()->SetStretch(true);
    // The splitter gives extra width only to the viewer side (index 1), and the list starts at 220
    // pixels.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({220, 580});
    setCentralWidget(m_splitter);

    statusBar()->setObjectName(QStringLiteral("sbPreviewStatus"));
    statusBar()->setAccessibleName(tr("Status"));
    auto* caption = new QLabel(tr("File :"), statusBar());
    caption->setObjectName(QStringLiteral("lbStatusCaption"));
    caption->setAccessibleName(tr("File :"));
    caption->setMinimumWidth(50);
    m_statusFile = new QLabel(statusBar());
    m_statusFile->setObjectName(QStringLiteral("lbStatusFile"));
    m_statusFile->setAccessibleName(tr("Previewed file"));
    m_statusFile->setMinimumWidth(50);
    statusBar()->addWidget(caption);
    statusBar()->addWidget(m_statusFile, 1);
}

void TfrmIEEPreview::BuildMenus()
{
    // Each action gets an object name and is connected to a member handler; the action is returned
    // so the checkable ones can be kept in members.
    const auto add = [this](QMenu* menu, const char* name, const QString& text, auto handler) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* file = menuBar()->addMenu(tr("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    add(file, "AddFiles1", tr("Add Files"), &TfrmIEEPreview::AddFiles1Click);
    add(file, "Minimize1", tr("Minimize to Tray"), &TfrmIEEPreview::Minimize1Click);
    add(file, "Exit1", tr("Exit"), &TfrmIEEPreview::Exit1Click);

    QMenu* utils = menuBar()->addMenu(tr("Utils"));
    utils->setObjectName(QStringLiteral("mnuUtils"));
    m_mnuShowFiles =
        add(utils, "mnuShowFiles", tr("View File List"), &TfrmIEEPreview::mnuShowFilesClick);
    m_mnuShowFiles->setCheckable(true);
    // Starts checked, to match the visible list and the checked m_tbShowFiles.
    m_mnuShowFiles->setChecked(true);
    m_mnuSlideShow =
        add(utils, "mnuSlideShow", tr("Slide Show"), &TfrmIEEPreview::mnuSlideShowClick);
    m_mnuSlideShow->setCheckable(true);
    add(utils, "mnuNextImage", tr("View Next Image"), &TfrmIEEPreview::tbNextClick);
    add(utils, "mnuPreviousImage", tr("View Previous Image"), &TfrmIEEPreview::tbbackClick);

    QMenu* help = menuBar()->addMenu(tr("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    add(help, "About1", tr("About"), &TfrmIEEPreview::About1Click);
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    menuBar()->setAccessibleName(tr("Menu"));
}

QToolButton* TfrmIEEPreview::AddToolButton(const char* name, const QString& hint, int standardIcon)
{
    // Finds the bar by the object name that BuildToolBar sets, so this may be called only after
    // that name is set.
    QToolBar* bar = findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    // standardIcon arrives as an int and is cast back to QStyle's pixmap enum.
    button->setIcon(style()->standardIcon(QStyle::StandardPixmap(standardIcon)));
    bar->addWidget(button);
    return button;
}

void TfrmIEEPreview::BuildToolBar()
{
    QToolBar* bar = addToolBar(tr("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setAccessibleName(tr("Tools"));
    bar->setMovable(false);

    connect(AddToolButton("tbOpenFiles", tr("Open Files"), QStyle::SP_DialogOpenButton),
            &QToolButton::clicked, this, &TfrmIEEPreview::AddFiles1Click);
    connect(AddToolButton("ToolButton7", tr("Hide Image viewer"), QStyle::SP_TitleBarMinButton),
            &QToolButton::clicked, this, &TfrmIEEPreview::ToolButton7Click);
    bar->addSeparator();
    m_tbShowFiles = AddToolButton("tbShowFiles", tr("Hide Files"), QStyle::SP_FileDialogListView);
    m_tbShowFiles->setCheckable(true);
    m_tbShowFiles->setChecked(true);
    connect(m_tbShowFiles, &QToolButton::clicked, this, &TfrmIEEPreview::tbShowFilesClick);
    m_tbSlideShow = AddToolButton("tbSlideShow", tr("Slide Show"), QStyle::SP_MediaPlay);
    m_tbSlideShow->setCheckable(true);
    connect(m_tbSlideShow, &QToolButton::clicked, this, &TfrmIEEPreview::tbSlideShowClick);

    m_delay = new QSpinBox(bar);
    m_delay->setObjectName(QStringLiteral("txtNavigationDelay"));
    m_delay->setToolTip(tr("Slideshow Intervals"));
    m_delay->setAccessibleName(tr("Slideshow Intervals"));
    m_delay->setRange(1, 100);
    // Only the arrows change the value; the text itself cannot be typed in.
    if (QLineEdit* text = m_delay->findChild<QLineEdit*>())
        text->setReadOnly(true);
    bool ok = false;
    // The value is stored as text. A missing or non-numeric entry fails toInt and gives the
    // default, and a number out of range is clamped: a stored 250 becomes 100 and a stored 0
    // becomes 1.
    const int stored = FormStorage()->value(kDelayKey).toString().toInt(&ok);
    m_delay->setValue(ok ? qBound(1, stored, 100) : kDefaultDelay);
    // Connected after the stored value is set, so loading it neither writes it back nor touches
    // the slide show.
    connect(m_delay, &QSpinBox::valueChanged, this, &TfrmIEEPreview::txtNavigationDelayChange);
    bar->addWidget(m_delay);
    bar->addSeparator();

    connect(AddToolButton("tbback", tr("Previous Image"), QStyle::SP_ArrowBack),
            &QToolButton::clicked, this, &TfrmIEEPreview::tbbackClick);
    connect(AddToolButton("tbNext", tr("Next Image"), QStyle::SP_ArrowForward),
            &QToolButton::clicked, this, &TfrmIEEPreview::tbNextClick);
    connect(AddToolButton("tbClearFiles", tr("Clear File List"), QStyle::SP_DialogResetButton),
            &QToolButton::clicked, this, &TfrmIEEPreview::tbClearFilesClick);
}

QString TfrmIEEPreview::PictureFilter()
{
    // The pictures the panel shows; JPEG pictures under their other names
    // are shown once the intake has given them ".jpg".
    struct Kind
    {
        const char* name;
        QStringList extensions; // the first is the one the panel shows
    };
    const QList<Kind> kinds = {
        {"JPEG", {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe")}},
        {"PNG", {QStringLiteral("png")}},
        {"GIF", {QStringLiteral("gif")}},
        {"BMP", {QStringLiteral("bmp")}},
        {"ICO", {QStringLiteral("ico")}},
        {"ANI", {QStringLiteral("ani")}},
    };
    QStringList all;
    QStringList entries;
    for (const Kind& kind : kinds) {
        // A kind is offered only when TViewer can show a name ending in its first extension; "x."
        // serves only as a base name for that check.
        if (!TViewer::CanShow(QStringLiteral("x.") + kind.extensions.constFirst()))
            continue;
        QStringList patterns;
        for (const QString& extension : kind.extensions)
            patterns << QStringLiteral("*.") + extension;
        all += patterns;
        entries << QStringLiteral("%1 (%2)").arg(QLatin1String(kind.name), patterns.join(u' '));
    }
    // With all six kinds showable, the result starts with an "All pictures" entry listing every
    // pattern, followed by one entry per kind such as "JPEG (*.jpg *.jpeg *.jpe)". The entries are
    // joined by ";;", the separator of Qt's file-dialog filters.
    return (QStringList{tr("All pictures (%1)").arg(all.join(u' '))} + entries)
        .join(QStringLiteral(";;"));
}

bool TfrmIEEPreview::HasMinimizeSwitch(const QStringList& arguments)
{
    // Whole arguments only: a file named "a-minimize.jpg" is a file.
    for (const QString& argument : arguments)
        if (argument.compare(QLatin1String("-minimize"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ---- intake

void TfrmIEEPreview::AddPreviewFile(const QString& text)
{
    // The text WAKEUP, in any letter case and with any surrounding spaces, asks for the window to
    // be restored and is not treated as a file name.
    if (text.trimmed().toUpper() == QLatin1String("WAKEUP")) {
        VistelleTrace(QStringLiteral("I was asked to Awake !!!"));
        ctrayAppsClick();
        return;
    }
    const QString extension = intake::FileExtension(text);
    // A text whose extension the intake rules refuse is dropped without a message.
    if (!intake::IsAccepted(extension))
        return;
    // Hand-off files are listed with handedOver set to true, so List may rename them to the probed
    // extension.
    List(text, ProbeFileType(text), true);
}

void TfrmIEEPreview::AddChosenFiles(const QStringList& files)
{
    QStringList refused;
    ListChosen(files, refused);
    TellRefused(refused);
}

void TfrmIEEPreview::AddOpenedFiles(const QStringList& files)
{
    // Forward first: a message about a refused file then comes up over the
    // window instead of beside a minimised or hidden one.
    ctrayAppsClick();
    QStringList refused;
    // Only the last listed file is selected, which previews it; when nothing was listed, the
    // selection stays as it was.
    if (QTreeWidgetItem* item = ListChosen(files, refused))
        SelectItem(item);
    TellRefused(refused);
}

QTreeWidgetItem* TfrmIEEPreview::ListChosen(const QStringList& files, QStringList& refused)
{
    QTreeWidgetItem* last = nullptr;
    for (const QString& file : files) {
        // Refused before probing: the path no longer exists, or the intake rules reject its
        // extension.
        if (!QFileInfo::exists(file) || !intake::IsAccepted(intake::FileExtension(file))) {
            refused << QDir::toNativeSeparators(file);
            continue;
        }
        const QString probed = ProbeFileType(file);
        // The check uses the probed extension, so a file whose name names one format but whose
        // content is another is judged by its content. The file is not renamed.
        if (!TViewer::CanShow(intake::WithExtension(file, probed))) {
            refused << QDir::toNativeSeparators(file);
            continue;
        }
        last = List(file, probed, false);
    }
    return last;
}

void TfrmIEEPreview::TellRefused(const QStringList& refused)
{
    if (!refused.isEmpty())
        m_desktop.Inform(tr("Vistelle cannot show these files:") + u'\n' + refused.join(u'\n'));
}

QTreeWidgetItem* TfrmIEEPreview::List(const QString& text, const QString& probedExtension,
                                      bool handedOver)
{
    // Once the list holds kMaxItems (201) items, the oldest one at the top is deleted before
    // appending, so the count never exceeds 201.
    if (m_list->topLevelItemCount() > kMaxItems - 1)
        delete m_list->takeTopLevelItem(0);
    QString path = text;
    if (handedOver) {
        path = intake::WithExtension(text, probedExtension);
        // The item keeps the old name when the rename fails (the new name is
        // taken, say): it must never point at a different file.
        if (path != text && RenameNoReplace(text, path) != 0)
            path = text;
    }
    auto* item = new QTreeWidgetItem;
    item->setText(0, QFileInfo(path).fileName());
    item->setText(kPathColumn, path);
    // The probed extension stays with the item so PreviewSelected can show the file as that
    // format.
    item->setData(kPathColumn, Qt::UserRole, probedExtension);
    item->setToolTip(0, path);
    item->setIcon(0, viewericons::FileKind(intake::ClassifyIcon(probedExtension)));
    m_list->addTopLevelItem(item);
    VistelleTrace(QStringLiteral("Listed ") + path);
    // The first item added to an empty list is selected at once, which previews it; later items
    // leave the selection alone.
    if (m_list->topLevelItemCount() == 1)
        SelectItem(item);
    return item;
}

QTreeWidgetItem* TfrmIEEPreview::SelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // SingleSelection mode allows at most one selected item.
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

void TfrmIEEPreview::SelectItem(QTreeWidgetItem* item)
{
    // Making the item current and selecting it fires itemSelectionChanged, which previews the item
    // through PreviewSelected.
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
}

void TfrmIEEPreview::PreviewSelected()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item)
        return;
    const QString path = item->text(kPathColumn);
    // An item whose file has gone is skipped entirely, so the title, the status and the panel keep
    // showing the previous file.
    if (!QFileInfo::exists(path))
        return;
    setWindowTitle(tr("Previewing - ") + item->text(0));
    m_statusFile->setText(QFileInfo::exists(path) ? path : tr(" Not Found - ") + path);
    // The timer is held while the panel loads and restarts only if it was running. A tick
    // therefore cannot arrive during a load that runs its own event loop, and a restarted show
    // begins a full interval.
    const bool wasRunning = m_tmrSlideShow.isActive();
    m_tmrSlideShow.stop();
    try {
        // A file the panel cannot show empties it and says so: the picture
        // before must not stay on view under this file's caption.
        const QString kind = item->data(kPathColumn, Qt::UserRole).toString();
        // An empty kind means no probed extension was stored, so the file's own name decides.
        const bool showable =
            TViewer::CanShow(kind.isEmpty() ? path : intake::WithExtension(path, kind));
        // "Cannot Show" appears when the panel was reached and either the file was unshowable (the
        // panel is cleared with an empty path) or the viewer reports nothing on view. If
        // ShowInViewer refuses the call, the status keeps the path.
        if (ShowInViewer(showable ? path : QString(), kind) && !(showable && m_viewer->Showing()))
            m_statusFile->setText(tr(" Cannot Show - ") + path);
    } catch (...) {
        // A failed preview ends without a message; the list goes on.
    }
    // A long path runs past the window's edge; the tip shows all of it.
    m_statusFile->setToolTip(m_statusFile->text());
    if (wasRunning)
        m_tmrSlideShow.start();
}

bool TfrmIEEPreview::ShowInViewer(const QString& path, const QString& kind)
{
    // Guards against reentry: if SetFileName runs a nested event loop and another selection calls
    // back here, that inner call is refused and returns false.
    if (m_openingInProgress) {
        VistelleTrace(QStringLiteral("Media is still being opened."));
        return false;
    }
    m_openingInProgress = true;
    // The guard clears the flag on every exit, including when SetFileName throws, which
    // PreviewSelected catches.
    const auto clear = qScopeGuard([this] { m_openingInProgress = false; });
    m_viewer->SetFileName(path, kind);
    return true;
}

// ---- commands

void TfrmIEEPreview::AddFiles1Click()
{
    // The chosen files go through the same checks as command-line files, and all refusals are
    // reported in one message.
    AddChosenFiles(m_desktop.ChooseFiles(tr("Select Files"), PictureFilter()));
}

void TfrmIEEPreview::Minimize1Click()
{
    MinimiseToTray();
}

void TfrmIEEPreview::ToolButton7Click()
{
    MinimiseToTray();
}

void TfrmIEEPreview::Exit1Click()
{
    // The flag is set only while close() runs. This lets closeEvent, which runs inside that call,
    // tell Exit apart from a title-bar close; the guard resets the flag afterwards.
    m_closeFromExit = true;
    const auto reset = qScopeGuard([this] { m_closeFromExit = false; });
    close();
}

void TfrmIEEPreview::tbShowFilesClick()
{
    // The toolbar button holds the state, and the menu check mirrors it.
    m_list->setVisible(m_tbShowFiles->isChecked());
    m_mnuShowFiles->setChecked(m_tbShowFiles->isChecked());
}

void TfrmIEEPreview::mnuShowFilesClick()
{
    // The menu handler flips the button first and then runs the button's handler, so both controls
    // share one code path.
    m_tbShowFiles->setChecked(!m_tbShowFiles->isChecked());
    tbShowFilesClick();
}

void TfrmIEEPreview::tbSlideShowClick()
{
    if (m_tbSlideShow->isChecked()) {
        // The spin box counts seconds, so a value of 5 gives 5000 ms. start() restarts a running
        // timer, so the interval begins anew.
        m_tmrSlideShow.setInterval(NavigationDelay() * 1000);
        m_tmrSlideShow.start();
    } else {
        m_tmrSlideShow.stop();
    }
    m_mnuSlideShow->setChecked(m_tbSlideShow->isChecked());
}

void TfrmIEEPreview::mnuSlideShowClick()
{
    m_tbSlideShow->setChecked(!m_tbSlideShow->isChecked());
    tbSlideShowClick();
}

int TfrmIEEPreview::NavigationDelay() const
{
    return m_delay->value();
}

void TfrmIEEPreview::txtNavigationDelayChange()
{
    FormStorage()->setValue(kDelayKey, QString::number(NavigationDelay()));
    // Reapplying the slide-show state picks up the new interval at once when the show is on, and
    // keeps the timer stopped when it is off.
    tbSlideShowClick();
}

void TfrmIEEPreview::tbNextClick()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item)
        return;
    const int index = m_list->indexOfTopLevelItem(item);
    // At the last item nothing happens: the slide show stops advancing instead of wrapping to the
    // top, while the timer keeps firing.
    if (index < m_list->topLevelItemCount() - 1)
        SelectItem(m_list->topLevelItem(index + 1));
}

void TfrmIEEPreview::tbbackClick()
{
    QTreeWidgetItem* item = SelectedItem();
    if (!item)
        return;
    const int index = m_list->indexOfTopLevelItem(item);
    // At the first item nothing happens; there is no wrap to the end.
    if (index > 0)
        SelectItem(m_list->topLevelItem(index - 1));
}

void TfrmIEEPreview::tbClearFilesClick()
{
    if (m_list->topLevelItemCount() == 0)
        return;
    // After clearing, nothing is selected and PreviewSelected returns early, so the panel keeps
    // whatever it last showed.
    if (m_desktop.Confirm(tr("Do you really want to clear the file list ?")))
        m_list->clear();
}

void TfrmIEEPreview::About1Click()
{
    // The version is the build's one, set on the application by main().
    m_desktop.Inform(tr("Vistelle %1\nPicture and media viewer by Corvane.")
                         .arg(QCoreApplication::applicationVersion()));
}

void TfrmIEEPreview::lvPreviewItemsDblClick()
{
    QTreeWidgetItem* item = SelectedItem();
    // The stored full path is handed to the desktop's opener, but only while the file still
    // exists.
    if (item && QFileInfo::exists(item->text(kPathColumn)))
        m_desktop.OpenFile(item->text(kPathColumn));
}

void TfrmIEEPreview::tmrSlideShowTimer()
{
    // A running video or sound is never cut short.
    if (m_viewer->PlayerBusy())
        return;
    // With nothing selected, the first item is selected and previewed, and tbNextClick then moves
    // one further. A tick from no selection therefore lands on the second item, or stays on the
    // first when it is the only one.
    if (!SelectedItem()) {
        if (m_list->topLevelItemCount() == 0)
            return;
        SelectItem(m_list->topLevelItem(0));
    }
    tbNextClick();
}

// ---- tray, start and close

void TfrmIEEPreview::MinimiseToTray()
{
    // The slide show stops while the window is away; ctrayAppsClick later restarts it from the
    // button's state.
    m_tmrSlideShow.stop();
    // A hidden window with no icon to click could be found again only by
    // starting the program once more: without a notification area it stays
    // on the task bar, minimised.
    if (!m_trayAvailable()) {
        showMinimized();
        VistelleTrace(QStringLiteral("Minimised to the task bar"));
        return;
    }
    hide();
    m_tray->show();
    VistelleTrace(QStringLiteral("Hidden to the tray"));
}

void TfrmIEEPreview::ctrayAppsClick()
{
    // start(ms) sets the interval and restarts the timer, so restoring always begins a full
    // interval, and a checked button resumes a show that MinimiseToTray stopped.
    if (m_tbSlideShow->isChecked())
        m_tmrSlideShow.start(NavigationDelay() * 1000);
    else
        m_tmrSlideShow.stop();
    m_tray->hide();
    // Clearing only the minimised bit keeps any maximised state.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    VistelleTrace(QStringLiteral("Restored"));
}

bool TfrmIEEPreview::event(QEvent* event)
{
    // The offscreen platform may never activate a window, so the first show
    // counts as well.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        FirstActivation();
    return QMainWindow::event(event);
}

void TfrmIEEPreview::FirstActivation()
{
    // Runs once per window: the flag is never set again, so later activations and shows leave the
    // timer alone.
    if (!m_firstActivationPending)
        return;
    m_firstActivationPending = false;
    m_timer1.start();
}

void TfrmIEEPreview::Timer1Timer()
{
    m_timer1.stop();
    // The switch is checked after the delay, not in the constructor, so the window is shown first
    // and then sent away.
    if (HasMinimizeSwitch(m_arguments))
        MinimiseToTray();
}

bool TfrmIEEPreview::AnswersMinimise()
{
    return m_desktop.Confirm(
        tr("Closing the Application will remove all the images from the List.") +
        QStringLiteral("\n\r") + tr("Do you want to Minimize the Application instead ?"));
}

void TfrmIEEPreview::closeEvent(QCloseEvent* event)
{
    // A close from the title bar or the window manager asks; "Exit" goes to
    // the tray without a question. Without a notification area there is no
    // tray to offer, and minimising is the title bar's own button: the close
    // box closes, as any window's does on such a desktop, while "Exit" still
    // minimises.
    if (!m_closingAllowed && !m_closeFromExit)
        m_closingAllowed = !m_trayAvailable() || !AnswersMinimise();
    if (!m_closingAllowed) {
        event->ignore();
        MinimiseToTray();
        return;
    }
    event->accept();
    // Emitted only after the event is accepted, that is, only on a real close.
    Q_EMIT Closed();
}
