#pragma once

#include "core/iprompts.h"
#include "core/tserviceconfig.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class IBrowserConsole;
class IWebAccess;
class IShell;
class ISignInHost;
class TPageSequences;
class TProfileStore;
struct TStopRequests;

// Signing in to the service through the browser console exactly as a person
// would, and signing out again. Keeps the credentials of the last sign-in
// (stored scrambled at once whenever they change), the sign-in result, the
// failed sign-in count and the page buffer. Main thread: the waits inside
// keep handling events.
class TSessionController
{
public:
    // Shown when the sign-in page holds no sign-in form, followed by its address.
    static constexpr const char* kSignInPageMissing =
        "The sign-in page could not be opened, or it holds no sign-in form:";
    // Shown when the sign-in ended neither on the signed-in page nor on the
    // refusal page, followed by the address it ended on.
    static constexpr const char* kSignInNotLanded =
        "The sign-in did not reach the signed-in page; it ended on:";
    // Shown when the sign-in page is not where the configured address says,
    // followed by the address it ended on; the password is not typed there.
    static constexpr const char* kSignInWrongHost =
        "The sign-in page is not on the configured sign-in host; it ended on:";
    // Shown when the my-groups page could not be read, followed by its address.
    static constexpr const char* kGroupListMissing =
        "The list of your groups could not be read from:";
    // Shown when no connection opens to the sign-in address: the address, the
    // reason and where the address is changed.
    static constexpr const char* kNothingAnswers =
        "Nothing answers at %s (%s). Is the service running? The address is set in "
        "Options, Service.";
    // The same where the proxy the sign-in goes through is what does not
    // answer: the address behind it was never reached.
    static constexpr const char* kNothingAnswersAtProxy =
        "Nothing answers at the proxy %s (%s). Is it running? The proxy is set in "
        "Options, Network.";
    // A proxy as a person names it (without its password) and why no
    // connection opens to it; empty reason when one does.
    struct ProxyNoAnswer
    {
        QString proxy;
        QString reason;
    };

    enum SignInResult
    {
        srNone = 0,
        srSigningIn = 3,
        srRefused = 7,
        srSignedIn = 8,
    };

    struct Services
    {
        IBrowserConsole& console;
        TPageSequences& sequences;
        TProfileStore& store;
        IWebAccess& pages; // direct fetches and debug copies
        IPrompts& prompts;
        IShell& shell;
        ISignInHost& host;
        // Ends the browser session: drops every session cookie on both sides.
        std::function<void()> endBrowserSession;
        // The windowed program remembers the last credentials for the next
        // sign-in box; a one-off run from the command line leaves them alone.
        bool storeCredentials = true;
        // Why no connection opens to an address, or empty when one does. Asked
        // before the sign-in pages are loaded, so that a service that is not
        // running is reported at once; left empty, nothing is asked.
        std::function<QString(const QString& address)> unreachableReason;
        // Asked when the address is unreachable through the settings' proxy:
        // whether the proxy itself answers. Left empty, nothing is asked.
        std::function<ProxyNoAnswer()> unreachableProxy;
        // The stop of the direct fetches outside a run (those of pages):
        // the sign-in's Cancel requests it, and the group list's fetch and
        // its waits for a busy server end. Left null, Cancel ends the
        // sign-in only between its steps.
        TStopRequests* cancel = nullptr;
    };

    TSessionController(const Services& services, const TServiceConfig& service);

    // Restores the last credentials so that the sign-in box offers them.
    void StartUp();
    // The "Login" command. True when the service accepted the account.
    bool Login();
    // The "Logout" command; asks first.
    void Logout();
    // The Cancel of the sign-in's progress window: the sign-in ends at its
    // next step, the wait or fetch of the group list at once. The account
    // stays as far as it got; nothing more is said in a box.
    void CancelSignIn();

    QString UserName() const { return m_userName; }
    QString Password() const { return m_password; }
    void SetUserName(const QString& userName);
    void SetPassword(const QString& password);
    // Offers an account in the sign-in box without storing it, and stores
    // no credentials from then on: the sample community's account must not
    // replace the person's own.
    void OfferAccount(const QString& userName, const QString& password);

    SignInResult Result() const { return m_result; }
    int FailedSignInCount() const { return m_failedSignIns; }
    int GroupCount() const { return m_groupCount; }
    // The groups of the last successful sign-in, as they were handed to the tree.
    const QStringList& Groups() const { return m_groups; }
    const QStringList& PageBuffer() const { return m_pageBuffer; }
    // Why the last sign-in has no group list from the service (the page
    // could not be fetched), or empty.
    const QString& GroupListError() const { return m_groupListError; }

private:
    // How one pass through the sign-in pages ended; a failure other than a
    // refusal of the account carries its message.
    struct Attempt
    {
        enum Outcome
        {
            ocSignedIn,
            ocRefused, // the service turned the account down
            ocFailed,  // nothing to try again: the password was kept back
            ocUnknown, // a page of the way failed
        } outcome = ocUnknown;
        QString message;
    };

    // A message kept until the small progress window has gone, so that no
    // box is shown under it.
    struct Message
    {
        QString text;
        IPrompts::MessageKind kind = IPrompts::mkError;
    };

    bool AskCredentials(QString& userName, QString& password, bool& useCache);
    Attempt SubmitSignIn(const QString& userName, const QString& password);
    void ShowSignInFailure(const Attempt& attempt);
    Attempt SubmitOnce(const QString& userName, const QString& password);
    QStringList GroupsAfterSignIn(bool useCache);
    QStringList ReadGroupsFromService();
    QString FindLogoutLink(const QString& known);
    void SaveDebugLines(const QString& name);

    Services m_s;
    TServiceConfig m_service;
    QString m_userName;
    QString m_password;
    SignInResult m_result = srNone;
    int m_failedSignIns = 0;
    int m_groupCount = 0;
    QStringList m_groups;
    QStringList m_pageBuffer;
    QString m_groupListError;
    QList<Message> m_pending;
    bool m_cancelled = false;
};
