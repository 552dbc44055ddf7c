#include "session/tsessioncontroller.h"

#include "core/iprompts.h"
#include "core/ishell.h"
#include "core/textutil.h"
#include "core/trace.h"
#include "core/translate.h"
#include "core/tstoprequests.h"
#include "session/groupdirectory.h"
#include "session/isigninhost.h"
#include "session/loginvalidation.h"
#include "session/tprofilestore.h"
#include "web/ibrowserconsole.h"
#include "web/iwebaccess.h"
#include "web/servicepages.h"
#include "web/tlinkresolver.h"
#include "web/tpagesequences.h"

#include <QUrl>

namespace {

const QString kRefusedMarker = QStringLiteral("/uilogin.srf");
constexpr int kLandingReloads = 2;
constexpr int kSignInAttempts = 3;

// An http or https address with the same scheme, host and port, ignoring
// letter case; any other scheme never matches.
bool SameOrigin(const QString& address, const QString& reference)
{
    const QUrl a(address);
    const QUrl b(reference);
    const bool web = SameText(a.scheme(), QStringLiteral("http")) ||
                     SameText(a.scheme(), QStringLiteral("https"));
    return web && a.isValid() && b.isValid() && !b.host().isEmpty() &&
           SameText(a.scheme(), b.scheme()) && SameText(a.host(), b.host()) &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

QString Lines(std::initializer_list<const char*> texts)
{
    QStringList result;
    for (const char* text : texts)
        result << Tr(text);
    return result.join(QLatin1Char('\n'));
}

} // namespace

TSessionController::TSessionController(const Services& services, const TServiceConfig& service)
    : m_s(services), m_service(service)
{
}

void TSessionController::StartUp()
{
    const TCredentials stored = m_s.store.ReadCredentials();
    SetUserName(stored.userName);
    SetPassword(stored.password);
}

void TSessionController::SetUserName(const QString& userName)
{
    m_userName = userName;
    if (m_s.storeCredentials)
        m_s.store.StoreUserName(userName);
}

void TSessionController::SetPassword(const QString& password)
{
    m_password = password.trimmed();
    if (m_s.storeCredentials)
        m_s.store.StorePassword(m_password);
}

void TSessionController::OfferAccount(const QString& userName, const QString& password)
{
    m_s.storeCredentials = false;
    SetUserName(userName);
    SetPassword(password);
}

bool TSessionController::AskCredentials(QString& userName, QString& password, bool& useCache)
{
    userName = m_userName.trimmed();
    password = m_password.trimmed();
    const IPrompts::LoginAnswer answer =
        m_s.prompts.ShowPasswordBox(Tr("MSN Login."), userName, password, false);
    bool blank = false;
    if (!answer.ok) {
        m_s.prompts.ShowMessageBox(
            Lines({"You have choosen to cancel the AutoLogin.", "",
                   "Please Note: If you dont provide the User Name and Password, ",
                   "you cannot login to the MSN Groups and download the photos."}),
            IPrompts::mkInformation, false);
    } else {
        userName = answer.userName;
        password = answer.password;
        useCache = answer.useCache;
        blank = userName.trimmed().isEmpty() || password.trimmed().isEmpty();
        if (blank)
            m_s.prompts.ShowMessageBox(
                Lines({"You havent provided the user name or password.", "",
                       "Please Note: If you dont provide the User Name and Password, ",
                       "you cannot login to the MSN Group and download the photos."}),
                IPrompts::mkInformation, false);
    }
    // The check runs whatever happened above, so a cancelled box on first use
    // still explains what a valid user name looks like.
    const bool valid = ValidateLogin(m_s.prompts, userName, password);
    return answer.ok && !blank && valid;
}

TSessionController::Attempt TSessionController::SubmitOnce(const QString& userName,
                                                           const QString& password)
{
    m_s.endBrowserSession();
    m_s.prompts.SetProgressStatus(Tr("Logging in. Please Wait.."));
    m_s.sequences.OpenSignInPage(m_service.strSignInAddress, m_pageBuffer);
    SaveDebugLines(QStringLiteral("login.html"));
    // The password is typed only into the configured sign-in page. The
    // address is checked here for the message, and again inside the one
    // script that fills both fields, so a page that moves the console
    // elsewhere meanwhile, or between the fields, receives nothing.
    const QString at = m_s.console.LocationURL();
    if (!TLinkResolver::IsWebAddress(at)) {
        // No page came (an error page, nothing loaded): tried again.
        Trace(QStringLiteral("Sign-in page not loaded: ") + at);
        return {Attempt::ocUnknown,
                Tr(kSignInPageMissing) + QLatin1Char('\n') + m_service.strSignInAddress};
    }
    if (!SameOrigin(at, m_service.strSignInAddress)) {
        Trace(QStringLiteral("Sign-in page not on the sign-in host: ") + at);
        return {Attempt::ocFailed, Tr(kSignInWrongHost) + QLatin1Char('\n') + at};
    }
    const TFieldFill fill = m_s.console.SetFieldValuesAt(
        m_service.strSignInAddress,
        {{QStringLiteral("login"), userName}, {QStringLiteral("passwd"), password}});
    if (fill != ffFilled) {
        // Without the form nothing was submitted: a sign-in page that did not
        // load (service unreachable, wrong address) must not pass for a
        // success just because the browser is not on the refusal page. A page
        // that left the sign-in host meanwhile is loaded again from the start.
        Trace(QStringLiteral("Sign-in form not filled at ") + m_s.console.LocationURL());
        return {Attempt::ocUnknown,
                Tr(kSignInPageMissing) + QLatin1Char('\n') + m_service.strSignInAddress};
    }
    m_s.sequences.ClickAndCapture(QStringLiteral("submit1"), QString(), m_pageBuffer);
    SaveDebugLines(QStringLiteral("afterButtonClick.html"));

    // Only the signed-in page (it carries the service's sign-out link) is a
    // success. The service sends a refused sign-in back to its sign-in form;
    // anywhere else (an error page, a page that never loaded) the outcome is
    // unknown, which is a failure too, but not a refusal of the account.
    QString landed = m_s.console.LocationURL();
    const auto signedInPage = [this] {
        return IsSignedInPage(m_pageBuffer.join(QLatin1Char('\n')));
    };
    // The account is most likely signed in when only the page it was sent on
    // to failed (an error page, a broken connection): that page is loaded
    // again before the form is sent a second time.
    for (int reload = 0;
         reload < kLandingReloads && !signedInPage() && !ContainsText(landed, kRefusedMarker) &&
         TLinkResolver::IsWebAddress(landed);
         ++reload) {
        Trace(QStringLiteral("Sign-in landing page loaded again: ") + landed);
        m_s.sequences.OpenPageWithRetry(landed, m_pageBuffer);
        SaveDebugLines(QStringLiteral("afterButtonClick.html"));
        landed = m_s.console.LocationURL();
    }
    if (signedInPage())
        return {Attempt::ocSignedIn, {}};
    if (ContainsText(landed, kRefusedMarker))
        return {Attempt::ocRefused, {}};
    Trace(QStringLiteral("Sign-in ended on ") + landed);
    return {Attempt::ocUnknown, Tr(kSignInNotLanded) + QLatin1Char('\n') + landed};
}

TSessionController::Attempt TSessionController::SubmitSignIn(const QString& userName,
                                                             const QString& password)
{
    m_s.prompts.ShowProgress(Tr("Log in..."), 1000);
    // A service that is not running would let every load below run into its
    // retries before anything could be said; asked first, it is named at once.
    if (m_s.unreachableReason) {
        const QString address = m_service.strSignInAddress.trimmed();
        const QString reason = m_s.unreachableReason(address);
        if (!reason.isEmpty()) {
            Trace(QStringLiteral("Sign-in address not reachable: ") + reason);
            if (m_s.unreachableProxy)
                if (const ProxyNoAnswer proxy = m_s.unreachableProxy(); !proxy.reason.isEmpty())
                    return {Attempt::ocFailed,
                            FormatText(Tr(kNothingAnswersAtProxy), {proxy.proxy, proxy.reason})};
            return {Attempt::ocFailed, FormatText(Tr(kNothingAnswers), {address, reason})};
        }
    }
    // An outcome that is not known (a page of the way failed) is tried again
    // from the start; a refusal never is, so a wrong password is sent once.
    Attempt attempt;
    for (int n = 0; n < kSignInAttempts && !m_cancelled; ++n) {
        attempt = SubmitOnce(userName, password);
        if (attempt.outcome != Attempt::ocUnknown)
            break;
    }
    if (attempt.outcome == Attempt::ocSignedIn)
        m_failedSignIns = 0;
    else if (attempt.outcome == Attempt::ocRefused)
        ++m_failedSignIns;
    return attempt;
}

// One box says what went wrong: the refusal with its offer of the help page,
// or why the sign-in could not be tried. A second "Login Failed" box would
// only repeat it; the status bar says so instead.
void TSessionController::ShowSignInFailure(const Attempt& attempt)
{
    if (attempt.outcome != Attempt::ocRefused) {
        m_s.prompts.ShowMessageBox(attempt.message.isEmpty() ? Tr("Login Failed") : attempt.message,
                                   IPrompts::mkError, false);
        return;
    }
    if (m_s.prompts.ShowMessageBox(
            Tr("Login Error : Please check your Login and password.Please click Ok to check the "
               "correct Login parameters from the Help Website."),
            IPrompts::mkError, true))
        OpenOrSay(m_s.shell, m_s.prompts, m_service.strHelpPage);
}

QStringList TSessionController::ReadGroupsFromService()
{
    m_s.prompts.SetProgressStatus(Tr("Getting Mygroups.Please wait..."));
    QStringList groups;
    if (!ReadMyGroups(m_s.pages, m_service, m_s.console.LocationURL(), groups)) {
        // An unread list is not an empty one: say so instead of showing no groups.
        m_groupListError = Tr(kGroupListMissing) + QLatin1Char(' ') + MyGroupsAddress(m_service);
        if (!m_cancelled)
            m_pending << Message{m_groupListError, IPrompts::mkError};
    }
    return groups;
}

QStringList TSessionController::GroupsAfterSignIn(bool useCache)
{
    m_failedSignIns = 0;
    if (!useCache)
        return ReadGroupsFromService();
    m_s.prompts.SetProgressStatus(Tr("Getting Mygroups from cache..."));
    QStringList groups = m_s.store.ReadCachedGroupNames(m_userName);
    if (!groups.isEmpty())
        return groups;
    groups = ReadGroupsFromService();
    if (!groups.isEmpty()) {
        m_s.store.ReplaceCachedGroups(m_userName, groups);
        return groups;
    }
    if (!m_groupListError.isEmpty())
        return groups;
    m_pending << Message{
        Lines({"No groups found. if you think you have registered groups, please try ",
               "logout and login again.", "",
               "Otherwise, please click the + button to add your group of ", "choice.", "",
               "if you are getting problems, please send a mail to "}) +
            QLatin1Char('\n') + m_service.strSupportMail + QStringLiteral(" for help."),
        IPrompts::mkInformation};
    return groups;
}

bool TSessionController::Login()
{
    QString userName;
    QString password;
    bool useCache = true;
    if (!AskCredentials(userName, password, useCache))
        return false;
    SetUserName(userName.trimmed());
    SetPassword(password);

    m_s.host.SetStatusPanel(ISignInHost::spSecond, Tr("Working"));
    m_s.console.ShowConsole();
    m_s.host.ShowMainWindow(false);
    m_result = srSigningIn;
    m_cancelled = false;
    if (m_s.cancel)
        m_s.cancel->StopAllRequested = false;
    m_s.prompts.SetProgressCancel([this] { CancelSignIn(); });

    const Attempt attempt = SubmitSignIn(userName, password);
    const bool signedIn = attempt.outcome == Attempt::ocSignedIn;
    m_result = signedIn ? srSignedIn : srRefused;
    m_groups.clear();
    m_groupListError.clear();
    m_pending.clear();
    if (signedIn)
        m_groups = GroupsAfterSignIn(useCache);

    m_s.prompts.SetProgressCancel({});
    // Later fetches of the program are not the sign-in's to stop.
    if (m_s.cancel)
        m_s.cancel->StopAllRequested = false;
    m_s.prompts.ResetProgressWindow();
    if (signedIn) {
        m_groupCount = int(m_groups.size());
        m_s.host.SetGroupCount(m_groupCount);
        m_s.host.EnterSignedInState();
        m_s.host.LoadGroupTree(m_groups);
        m_s.host.ShowStatus(Tr("Ready..."));
    } else {
        m_s.host.EnterSignedOutState();
        m_s.host.SetStatusPanel(ISignInHost::spThird, Tr("Login Failed"));
    }
    m_s.console.HideConsole();
    m_s.host.ShowMainWindow(true);
    // The boxes come last, over the main window, once nothing covers them.
    if (!signedIn && !m_cancelled)
        ShowSignInFailure(attempt);
    for (const Message& message : std::as_const(m_pending))
        m_s.prompts.ShowMessageBox(message.text, message.kind, false);
    m_pending.clear();
    return signedIn;
}

void TSessionController::CancelSignIn()
{
    m_cancelled = true;
    if (m_s.cancel)
        m_s.cancel->StopAllRequested = true;
}

QString TSessionController::FindLogoutLink(const QString& known)
{
    QStringList anchors;
    m_s.console.ListAnchorTargets(anchors);
    const QString marker = m_service.strLogoutHost + QStringLiteral("/logout.srf?");
    for (auto it = anchors.crbegin(); it != anchors.crend(); ++it)
        if (ContainsText(*it, marker))
            return *it;
    return known;
}

void TSessionController::Logout()
{
    if (!m_s.prompts.ShowMessageBox(Tr("Do you really want to logout ?"), IPrompts::mkConfirmation,
                                    true))
        return;
    m_s.console.ShowConsole();
    m_s.host.EnterSignedOutState();
    m_s.host.SaveGroupStates();
    m_s.endBrowserSession();
    m_s.prompts.ShowProgress(Tr("Logging out"), 100);
    m_s.prompts.SetProgressStatus(Tr("Logging out.Please wait..."));

    m_s.sequences.OpenPageWithRetry(m_service.strServiceBase, m_pageBuffer);
    SaveDebugLines(QStringLiteral("home.html"));
    QString logoutLink = FindLogoutLink(QString());
    m_pageBuffer.clear();
    if (!logoutLink.trimmed().isEmpty())
        m_s.sequences.OpenPageWithRetry(logoutLink, m_pageBuffer);

    m_s.sequences.OpenPageWithRetry(m_service.strSignInAddress, m_pageBuffer);
    SaveDebugLines(QStringLiteral("home.html"));
    logoutLink = FindLogoutLink(logoutLink);
    m_pageBuffer.clear();
    if (!logoutLink.trimmed().isEmpty())
        m_s.sequences.OpenPageWithRetry(logoutLink, m_pageBuffer);

    m_s.prompts.ResetProgressWindow();
    m_s.console.HideConsole();
    m_s.host.ShowMainWindow(true);
}

void TSessionController::SaveDebugLines(const QString& name)
{
    m_s.pages.SaveDebugText(name, m_pageBuffer.join(QLatin1Char('\n')));
}
