/*
 * Points the program at a `GroupSimServer` emulator. It can also fake a signed-in session by
 * putting a service cookie into the shared cookie store, or sign a browser console in through the
 * emulator's sign-in page.
 */
#include "tests/support/emulatorsession.h"

#include "tools/groupsim/groupsimserver.h"
#include "web/ibrowserconsole.h"
#include "web/tcookie.h"
#include "web/tcookiestore.h"

#include <QUrl>

namespace testsupport {

TServiceConfig EmulatorService(const GroupSimServer& sim)
{
    TServiceConfig service;
    service.strServiceBase = sim.serviceBase();
    service.strSignInAddress = sim.signInAddress();
    service.strLogoutHost = sim.logoutHost();
    return service;
}

void AddServiceCookie(const GroupSimServer& sim, const QString& nameValue)
{
    TCookie cookie;
    cookie.domain = QUrl(sim.serviceBase()).host();
    // The split is at the first '=', so "a=b=c" gives the name "a" and the value "b=c". Text
    // without '=' gives an empty value.
    cookie.name = nameValue.section(QLatin1Char('='), 0, 0);
    cookie.value = nameValue.section(QLatin1Char('='), 1);
    TCookieStore::Instance().AddCookie(cookie);
}

void UseServiceSession(const GroupSimServer& sim)
{
    AddServiceCookie(sim, sim.sessionCookie());
}

bool SignInConsole(IBrowserConsole& console, const GroupSimServer& sim, const QString& login,
                   const QString& password)
{
    TPageSequences sequences(console, ShortPauses());
    QStringList lines;
    sequences.OpenSignInPage(sim.signInAddress(), lines);
    // Gives false without clicking when either field cannot be set.
    if (!console.SetFieldValue(QStringLiteral("login"), login) ||
        !console.SetFieldValue(QStringLiteral("passwd"), password))
        return false;
    sequences.ClickAndCapture(QStringLiteral("submit1"), QString(), lines);
    // Success is judged only by the console's location after the click starting with the service
    // base.
    return console.LocationURL().startsWith(sim.serviceBase());
}

} // namespace testsupport
