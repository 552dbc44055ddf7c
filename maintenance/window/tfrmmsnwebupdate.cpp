#include "maintenance/window/tfrmmsnwebupdate.h"

#include "core/ishell.h"
#include "core/translate.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QPushButton* Button(QWidget* owner, const char* name, const QString& caption)
{
    auto* result = new QPushButton(caption, owner);
    result->setObjectName(QString::fromLatin1(name));
    result->setAccessibleName(caption);
    return result;
}

} // namespace

TfrmMSNWebUpdate::TfrmMSNWebUpdate(IShell& shell, const TServiceConfig& config, QWidget* owner,
                                   TMSNUpdateCheck::Fetch fetch)
    : QDialog(owner), m_shell(shell), m_check(*this, shell, config, std::move(fetch))
{
    setObjectName(QStringLiteral("frmMSNWebUpdate"));
    setWindowTitle(Tr("Check Updates"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    resize(299, 244);

    QLabel* heading = AddLabel(QStringLiteral("lbHeading"), Tr("Update Notification Center"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);

    QLabel* picture = AddLabel(QStringLiteral("imgUpdate"), QString());
    picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    picture->setFixedSize(32, 32);
    picture->setAccessibleName(Tr("Update Notification Center"));

    QLabel* currentCaption =
        AddLabel(QStringLiteral("lbCurrentVersionCaption"), Tr("Current Version :"));
    m_lbCurrentVersion = AddLabel(QStringLiteral("lbCurrentVersion"), QStringLiteral("0.0"));
    QLabel* installedCaption =
        AddLabel(QStringLiteral("lbInstalledVersionCaption"), Tr("Installed Version :"));
    m_lbInstalledVersion =
        AddLabel(QStringLiteral("lbInstalledVersion"), TMSNUpdateCheck::InstalledVersionText());
    m_lbCurrentVersion->setAccessibleName(Tr("Current Version :"));
    m_lbInstalledVersion->setAccessibleName(Tr("Installed Version :"));

    m_mmUpdateLog = new QPlainTextEdit(this);
    m_mmUpdateLog->setObjectName(QStringLiteral("mmUpdateLog"));
    m_mmUpdateLog->setAccessibleName(Tr("Update log"));
    m_mmUpdateLog->setReadOnly(true);
    m_mmUpdateLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_btOpenSite = Button(this, "btOpenSite", Tr("Update Site"));
    m_btCheck = Button(this, "btCheck", Tr("Check"));
    m_btClose = Button(this, "btClose", Tr("Close"));
    connect(m_btOpenSite, &QPushButton::clicked, this, &TfrmMSNWebUpdate::btOpenSiteClick);
    connect(m_btCheck, &QPushButton::clicked, this, &TfrmMSNWebUpdate::btCheckClick);
    connect(m_btClose, &QPushButton::clicked, this, &TfrmMSNWebUpdate::btCloseClick);

    auto* versions = new QGridLayout;
    versions->addWidget(picture, 0, 0, 2, 1);
    versions->addWidget(currentCaption, 0, 1);
    versions->addWidget(m_lbCurrentVersion, 0, 2);
    versions->addWidget(installedCaption, 1, 1);
    versions->addWidget(m_lbInstalledVersion, 1, 2);
    versions->setColumnStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btOpenSite);
    buttons->addStretch(1);
    buttons->addWidget(m_btCheck);
    buttons->addWidget(m_btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(versions);
    layout->addWidget(m_mmUpdateLog, 1);
    layout->addLayout(buttons);
}

QLabel* TfrmMSNWebUpdate::AddLabel(const QString& name, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setAccessibleName(text);
    return label;
}

void TfrmMSNWebUpdate::RunUpdateCheck()
{
    if (m_checking || !isVisible())
        return;
    m_checking = true;
    // "Close" stays usable: it is the way out of a check that takes too long.
    m_btCheck->setEnabled(false);
    // Draws the dialog before the first server is asked; it may be closed
    // meanwhile.
    QCoreApplication::processEvents();
    if (isVisible())
        m_check.FetchUpdateInfo();
    m_btCheck->setEnabled(true);
    m_checking = false;
}

void TfrmMSNWebUpdate::ClearLog()
{
    m_mmUpdateLog->clear();
}

void TfrmMSNWebUpdate::AddLogLine(const QString& line)
{
    m_mmUpdateLog->appendPlainText(line);
}

void TfrmMSNWebUpdate::SetCurrentVersion(const QString& text, VersionLook look)
{
    m_lbCurrentVersion->setText(text);
    if (look == vlUnchanged)
        return;
    QFont font = m_lbInstalledVersion->font();
    font.setBold(look == vlBold);
    m_lbCurrentVersion->setFont(font);
}

void TfrmMSNWebUpdate::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Only the first activation checks: coming back from the browser that the
// check itself opened must not start another check and open it again.
void TfrmMSNWebUpdate::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    QMetaObject::invokeMethod(this, &TfrmMSNWebUpdate::RunUpdateCheck, Qt::QueuedConnection);
}

void TfrmMSNWebUpdate::btCheckClick()
{
    RunUpdateCheck();
}

void TfrmMSNWebUpdate::btOpenSiteClick()
{
    // The dialog's log says what could not be opened, so it can be copied.
    if (!m_shell.Open(m_check.SiteAddress()))
        AddLogLine(CouldNotOpenText(m_check.SiteAddress()));
}

void TfrmMSNWebUpdate::btCloseClick()
{
    close();
}

// Close, Escape and the window's close button all end here. A running check
// is told to stop: its fetch breaks off and no further server is asked. The
// dialog hides at once; the modal loop that shows it ends as soon as the
// check, which runs inside this dialog's event handling, has returned.
void TfrmMSNWebUpdate::reject()
{
    if (m_checking)
        m_check.Abort();
    QDialog::reject();
}
