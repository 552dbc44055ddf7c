/*
 * Wraps a web engine view in a main window that owns its own profile rather than sharing the
 * default one. ShowPage loads an address and raises the window, and the window title follows the
 * page's title.
 */
#include "ui/tfrmpageview.h"

#include "core/translate.h"
#include "ui/namedcontrol.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

TfrmPageView::TfrmPageView(QWidget* parent)
    : QMainWindow(parent), m_profile(new QWebEngineProfile(this))
{
    setObjectName(QStringLiteral("TfrmPageView"));
    setWindowTitle(Tr("Help - Harvella"));
    setAccessibleName(windowTitle());
    m_view = Named(new QWebEngineView(this), QStringLiteral("wbPage"), Tr("Page"));
    m_view->setPage(new QWebEnginePage(m_profile, m_view));
    setCentralWidget(m_view);
    connect(m_view, &QWebEngineView::titleChanged, this, [this](const QString& title) {
        setWindowTitle(title.isEmpty() ? Tr("Help - Harvella")
                                       : title + QStringLiteral(" - Harvella"));
    });
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size() * 2 / 3);
}

// The page goes before its profile, as the browser engine wants it.
TfrmPageView::~TfrmPageView()
{
    // Deleting the view also deletes its child page, while the profile, a child of the window,
    // goes only later with the window's other children.
    delete m_view;
}

void TfrmPageView::ShowPage(const QString& address)
{
    // An absolute path becomes a file address; anything else, such as a host name without a
    // scheme, is read as a web address.
    const QUrl url = QFileInfo(address).isAbsolute() ? QUrl::fromLocalFile(address)
                                                     : QUrl::fromUserInput(address);
    m_view->setUrl(url);
    show();
    raise();
    activateWindow();
}

QUrl TfrmPageView::Address() const
{
    return m_view->url();
}
