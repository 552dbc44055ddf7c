#pragma once

#include "core/tserviceconfig.h"
#include "tests/support/pagepauses.h"

#include <QString>

class GroupSimServer;
class IBrowserConsole;

// Helpers for tests that sign in to the service emulator or act as if they
// had.
namespace testsupport {

// The program's service addresses pointed at the emulator: its service
// pages, its sign-in page and its sign-out host; the other addresses keep
// their defaults.
TServiceConfig EmulatorService(const GroupSimServer& sim);

// Puts a cookie ("name=value") of the service host into the shared cookie
// store, as the console's cookie mirror does after a sign-in.
void AddServiceCookie(const GroupSimServer& sim, const QString& nameValue);
// The emulator's session cookie (its test session must be on) in the store.
void UseServiceSession(const GroupSimServer& sim);

// Signs the console in through the emulator's sign-in page, as a user
// would. True when it landed on the service.
bool SignInConsole(IBrowserConsole& console, const GroupSimServer& sim, const QString& login,
                   const QString& password);

} // namespace testsupport
