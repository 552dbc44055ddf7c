#pragma once

#include <QString>
#include <QStringList>

class IWebAccess;
struct TServiceConfig;

// Learning which groups the signed-in account belongs to, from the service's
// my-groups page. Main thread, during sign-in.

// The service's my-groups address: the base address followed by "mygroups".
QString MyGroupsAddress(const TServiceConfig& service);

// The group name a link leads to, or an empty text when the link is not a
// group's home on the service (another host or scheme, a sub-page, a link
// ending in "/", or one of the service's own pages).
QString GroupNameOfLink(const QString& link, const TServiceConfig& service);

// Fills list with the group names of the my-groups page in page order,
// duplicates kept. The referer is the address the sign-in ended on. A page
// without a single group counts as read only when it is a signed-in page: an
// empty answer, an outage notice or the sign-in form is not an empty list. It
// is asked for once more; then the list is left as it was and the answer is
// false, as after a failed fetch.
bool ReadMyGroups(IWebAccess& web, const TServiceConfig& service, const QString& referer,
                  QStringList& list);
