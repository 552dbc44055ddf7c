/*
 * Hosts the browser console's page in a web view and wraps it in a fixed tool bar, a read-only
 * address band with a busy bar, a status line and the Console menu. Tool bar actions drive the
 * console (Stop, Navigate) or the view's history. The console reports back through StateChanged,
 * which refreshes the address, the busy bar and the history buttons. It also sends ShowRequested
 * and HideRequested, which show or hide the window. The constructor creates the view first because
 * BuildWindow and ConnectConsole both use it.
 */
#include "ui/tfrmmsnbrowser.h"

#include "core/ishell.h"
#include "core/translate.h"
#include "ui/namedcontrol.h"
#include "web/console/tbrowserconsole.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// The browser's own menus stay for links, selections, fields and media; the
// plain page gets none.
bool IsPlainPageMenu(const QWebEngineContextMenuRequest& request)
{
    // A menu counts as plain only when there is no link, no selection, no editable field and no
    // media under the pointer; any one of these keeps the standard menu.
    return request.linkUrl().isEmpty() && request.selectedText().isEmpty() &&
           !request.isContentEditable() &&
           request.mediaType() == QWebEngineContextMenuRequest::MediaTypeNone;
}

} // namespace

TfrmMSNBrowser::TfrmMSNBrowser(TBrowserConsole& console, const TServiceConfig& config,
                               IShell& shell, QWidget* parent)
    : QMainWindow(parent), m_console(console), m_config(config), m_shell(&shell)
{
    setWindowTitle(Tr("Console - Harvella"));
    m_view = new QWebEngineView(this);
    // The view shows the console's own page, so loads the console starts appear here and the
    // page's signals can be connected in ConnectConsole.
    m_view->setPage(m_console.Page());
    BuildWindow();
    BuildMenu();
    ConnectConsole();
}

TfrmMSNBrowser::~TfrmMSNBrowser() = default;

void TfrmMSNBrowser::BuildWindow()
{
    setCentralWidget(m_view);
    QStyle* style = QApplication::style();

    auto* tools = addToolBar(QStringLiteral("TBMain"));
    tools->setObjectName(QStringLiteral("TBMain"));
    tools->setMovable(false);
    // The buttons the tool bar makes for its actions are found and read by
    // the names of their actions.
    const auto addTool = [&](QStyle::StandardPixmap icon, const QString& text,
                             const QString& name) {
        QAction* action = tools->addAction(style->standardIcon(icon), text);
        action->setObjectName(name);
        if (QWidget* button = tools->widgetForAction(action))
            Named(button, name, text);
        return action;
    };
    // Both history buttons start disabled and change only when ShowState runs after a console
    // state change.
    m_back = addTool(QStyle::SP_ArrowBack, tr("Back"), QStringLiteral("tbBack"));
    m_forward = addTool(QStyle::SP_ArrowForward, tr("Forward"), QStringLiteral("tbForward"));
    QAction* stop = addTool(QStyle::SP_BrowserStop, tr("Stop"), QStringLiteral("tbStop"));
    QAction* refresh =
        addTool(QStyle::SP_BrowserReload, tr("Refresh"), QStringLiteral("tbRefresh"));
    QAction* home = addTool(QStyle::SP_DirHomeIcon, tr("Home"), QStringLiteral("tbHome"));
    addTool(QStyle::SP_FileDialogListView, tr("Group List"), QStringLiteral("tbGroupList"));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);

    // Back and Forward end the current load first; history errors are ignored.
    connect(m_back, &QAction::triggered, this, [this] {
        m_console.Stop();
        m_view->back();
    });
    connect(m_forward, &QAction::triggered, this, [this] {
        m_console.Stop();
        m_view->forward();
    });
    connect(stop, &QAction::triggered, this, [this] { m_console.Stop(); });
    connect(refresh, &QAction::triggered, m_view, &QWebEngineView::reload);
    // The path is appended to strServiceBase with no separator added.
    connect(home, &QAction::triggered, this,
            [this] { m_console.Navigate(m_config.strServiceBase + QStringLiteral("mygroups")); });

    auto* band = addToolBar(tr("Address"));
    band->setMovable(false);
    band->addWidget(new QLabel(tr("Address") + QLatin1Char(' '), band));
    m_address = Named(new QLineEdit(band), QStringLiteral("IEAddressMain"), tr("Address"));
    m_address->setReadOnly(true);
    band->addWidget(m_address);
    m_animation = new QProgressBar(band);
    m_animation->setObjectName(QStringLiteral("Animate1"));
    // A range of 0 to 0 makes the bar an endless busy indicator; ShowState shows it only while the
    // console reports Busy.
    m_animation->setRange(0, 0);
    m_animation->setTextVisible(false);
    m_animation->setMaximumWidth(80);
    band->addWidget(m_animation);
    m_animation->setVisible(false);

    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // The custom policy stops the view's own menu, so the handler below decides for each request
    // whether a menu appears at all.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QWebEngineContextMenuRequest* request = m_view->lastContextMenuRequest();
        if (!request || IsPlainPageMenu(*request))
            return;
        QMenu* menu = m_view->createStandardContextMenu();
        // The menu deletes itself when closed, since popup returns at once and nothing else keeps
        // a pointer to it.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_view->mapToGlobal(at));
    });
}

void TfrmMSNBrowser::BuildMenu()
{
    QMenu* console = menuBar()->addMenu(tr("Console"));
    connect(console->addAction(tr("Group Downloader Home")), &QAction::triggered, this,
            [this] { m_shell->Open(m_config.strWebSite); });
    connect(console->addAction(tr("MSN Groups Home")), &QAction::triggered, this,
            [this] { m_shell->Open(m_config.strServiceBase); });
    console->addSeparator();
    connect(console->addAction(tr("Close")), &QAction::triggered, this, &QWidget::close);
}

void TfrmMSNBrowser::ConnectConsole()
{
    connect(&m_console, &TBrowserConsole::StateChanged, this, &TfrmMSNBrowser::ShowState);
    connect(&m_console, &TBrowserConsole::ShowRequested, this, [this] {
        showMaximized();
        raise();
    });
    connect(&m_console, &TBrowserConsole::HideRequested, this, &QWidget::hide);
    connect(m_console.Page(), &QWebEnginePage::linkHovered, this,
            [this](const QString& link) { statusBar()->showMessage(link); });
}

void TfrmMSNBrowser::ShowState()
{
    m_address->setText(m_console.LocationURL());
    m_animation->setVisible(m_console.Busy());
    UpdateHistoryButtons();
}

void TfrmMSNBrowser::UpdateHistoryButtons()
{
    m_back->setEnabled(m_view->history()->canGoBack());
    m_forward->setEnabled(m_view->history()->canGoForward());
}

void TfrmMSNBrowser::closeEvent(QCloseEvent* event)
{
    // The close is refused and the window is only hidden, so the object and its connections stay
    // alive for the next ShowRequested. The Close menu item also ends up here.
    hide();
    event->ignore();
}
