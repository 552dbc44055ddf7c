/*
 * Starts the sample community emulator as a child process, waits for it to print its addresses and
 * a sign-in account, and turns them into a service configuration. Start must succeed before
 * Service gives filled-in addresses. Running holds only while the process runs and has announced
 * its service address. The destructor stops an emulator that still runs, first with a terminate
 * and then by force.
 */
#include "engine/tdemocommunity.h"

#include "core/installedfiles.h"
#include "core/translate.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

namespace {

// The emulator starts its two servers in well under a second; a loaded
// machine gets ample time before the start counts as failed.
constexpr int kStartLimitMs = 30000;

} // namespace

// An empty location field falls back to the emulator beside the program and the sample file in the
// package's data folder.
TDemoCommunity::TDemoCommunity(const Location& location)
    : m_emulator(location.emulator.isEmpty() ? EmulatorPath() : location.emulator),
      m_community(location.community.isEmpty() ? CommunityPath() : location.community)
{
}

TDemoCommunity::~TDemoCommunity()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        // Sends a terminate and allows five seconds to exit, then kills the process and waits one
        // more second.
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(1000);
    }
}

QString TDemoCommunity::EmulatorPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/groupsim");
}

QString TDemoCommunity::CommunityPath()
{
    return installedfiles::DataFolder(QString::fromLatin1(kPackage)) +
           QStringLiteral("sample.json");
}

bool TDemoCommunity::Running() const
{
    return m_process && m_process->state() == QProcess::Running && !m_serviceBase.isEmpty();
}

bool TDemoCommunity::Start()
{
    if (Running())
        return true;
    m_error.clear();
    if (!QFileInfo(m_emulator).isExecutable() || !QFileInfo::exists(m_community)) {
        m_error = FormatText(Tr("The sample community comes with the package %s, which is not "
                                "installed. Install it (for example \"sudo apt install %s\") and "
                                "try again."),
                             {QString::fromLatin1(kPackage), QString::fromLatin1(kPackage)});
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(m_emulator);
    // Port 0 is passed for both servers; the addresses in use are read from the announcement, not
    // set here.
    m_process->setArguments({QStringLiteral("--community"), m_community,
                             QStringLiteral("--service-port"), QStringLiteral("0"),
                             QStringLiteral("--passport-port"), QStringLiteral("0")});
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    // The emulator goes with the program, even when the program is killed.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->start();

    QByteArray announced;
    QEventLoop loop;
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, &loop, [&] {
        announced += m_process->readAllStandardOutput();
        // The marker must follow a newline, so "ready" counts only as a line of its own after at
        // least one other line.
        if (announced.contains("\nready\n"))
            loop.quit();
    });
    QObject::connect(m_process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(m_process.get(), &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kStartLimitMs, &loop, &QEventLoop::quit);
    // A process that has already stopped would send no further signal to quit the loop, so the
    // loop is not entered.
    if (m_process->state() != QProcess::NotRunning)
        loop.exec();
    // A ready marker alone is not enough: the process must still run and every required line must
    // have been announced.
    if (m_process->state() == QProcess::Running && ReadAnnouncement(announced))
        return true;
    m_error = FormatText(Tr("The sample community did not start: %s"), {m_process->errorString()});
    m_process.reset();
    return false;
}

// "service URL", "signin URL", "logout-host HOST", "update-server URL" (one
// per server) and "account LOGIN PASSWORD", one a line.
bool TDemoCommunity::ReadAnnouncement(const QByteArray& text)
{
    // Update servers are collected anew on each call; the other fields keep their earlier values
    // unless a line replaces them.
    m_updateServers.clear();
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        const QString value = words.size() > 1 ? QString::fromUtf8(words.at(1)) : QString();
        if (words.first() == "service")
            m_serviceBase = value;
        else if (words.first() == "signin")
            m_signIn = value;
        else if (words.first() == "logout-host")
            m_logoutHost = value;
        else if (words.first() == "update-server")
            m_updateServers << value;
        else if (words.first() == "account" && words.size() > 2 && m_userName.isEmpty()) {
            // Only the first account line is taken, because the user name is set only while it is
            // still empty.
            m_userName = value;
            m_password = QString::fromUtf8(words.at(2));
        }
    }
    // Update servers are optional; the other four values are needed for a usable service.
    return !m_serviceBase.isEmpty() && !m_signIn.isEmpty() && !m_logoutHost.isEmpty() &&
           !m_userName.isEmpty();
}

TServiceConfig TDemoCommunity::Service(TServiceConfig addresses) const
{
    addresses.strServiceBase = m_serviceBase;
    addresses.strSignInAddress = m_signIn;
    addresses.strLogoutHost = m_logoutHost;
    // Appended without a separator: a base of "B/" gives "B/help/signin.html".
    addresses.strHelpPage = m_serviceBase + QStringLiteral("help/signin.html");
    // The caller's update servers stay when the emulator announced none.
    if (!m_updateServers.isEmpty())
        addresses.strUpdateServers = m_updateServers;
    return addresses;
}
