#pragma once

#include "tools/groupsim/groupsimcommunity.h"
#include "tools/groupsim/groupsimexchange.h"
#include "tools/groupsim/groupsimpages.h"
#include "tools/groupsim/groupsimsessions.h"
#include "tools/groupsim/groupsimurls.h"

#include <QHash>
#include <QString>

// What the emulated Passport and service answer to a request, before faults:
// routing, the cookie rules (signed-in session, adult consent) and the
// sign-in and sign-out flows. Called from all server threads at once; its own
// state is read-only, the sessions lock themselves.
class GroupSimSite
{
public:
    struct Addresses
    {
        QString serviceBase;   ///< "http://127.0.0.2:PORT/"
        QString passportBase;  ///< "http://127.0.0.1:PORT/"
        QString signInAddress; ///< passportBase + "login.srf"
        QString logoutHost;    ///< "127.0.0.1:PORT"
    };

    GroupSimSite(const GroupSimCommunity& community, GroupSimSessions& sessions,
                 Addresses addresses, QHash<QString, QByteArray> extraFiles, bool barePages = false,
                 qint64 photoPageBytes = 0);

    GroupSimAnswer answer(const GroupSimIncoming& request) const;

    static inline const QString SessionCookie = QStringLiteral("MSPAuth");
    static inline const QString ConsentCookie = QStringLiteral("AdultConsent");
    static inline const QString PassportCookie = QStringLiteral("MSPSec");

private:
    qint64 m_photoPageBytes = 0;

    struct PhotoRef
    {
        const GroupSimGroup* group = nullptr;
        const GroupSimAlbum* album = nullptr;
        int index = 0;
    };

    GroupSimAnswer passport(const GroupSimIncoming& request) const;
    GroupSimAnswer passportPost(const GroupSimIncoming& request) const;
    GroupSimAnswer service(const GroupSimIncoming& request) const;
    GroupSimAnswer groupPath(const GroupSimIncoming& request, const QStringList& words) const;
    GroupSimAnswer albumPath(const GroupSimIncoming& request, const GroupSimGroup& group,
                             const GroupSimAlbum& album) const;
    GroupSimAnswer image(const GroupSimIncoming& request, const QStringList& words) const;
    // The small picture behind logos, thumbnails and the site icon.
    GroupSimAnswer decoration() const;
    GroupSimAnswer home(const GroupSimIncoming& request) const;
    GroupSimAnswer myGroups(const GroupSimIncoming& request) const;
    GroupSimAnswer landing(const GroupSimIncoming& request) const;
    GroupSimAnswer logout(const GroupSimIncoming& request) const;
    GroupSimAnswer consent(const GroupSimIncoming& request) const;
    GroupSimAnswer adultWarning(const GroupSimIncoming& request) const;

    // Fills `answer` with the redirect a missing sign-in or consent calls for;
    // false when the request may be served.
    bool refused(const GroupSimIncoming& request, const GroupSimGroup& group,
                 GroupSimAnswer& answer) const;
    bool signedIn(const GroupSimIncoming& request) const;
    // The account of the request's session (the test session is the first account's).
    QString loginOf(const GroupSimIncoming& request) const;
    QString safeReturn(const QString& address) const;
    const GroupSimGroup* findGroup(const QString& name) const;

    const GroupSimCommunity& m_community;
    GroupSimSessions& m_sessions;
    Addresses m_addresses;
    GroupSimUrls m_urls;
    GroupSimPages m_pages;
    QHash<QString, QByteArray> m_extraFiles; // lower-case path -> content
    QHash<int, PhotoRef> m_photos;
    QByteArray m_decoration;
};
