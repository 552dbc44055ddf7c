#pragma once

#include "tools/groupsim/groupsimcommunity.h"
#include "tools/groupsim/groupsimurls.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The HTML of every page the emulated service and Passport show, with the
// markers and the noise links the program must cope with. Read-only after
// construction; usable from any thread.
class GroupSimPages
{
public:
    // signOutEverywhere: every page behind the sign-in carries a sign-out
    // button; without it only the home page a sign-in lands on does.
    GroupSimPages(GroupSimUrls urls, QString signInAddress, QString logoutHost,
                  bool signOutEverywhere = true);

    QByteArray home(const QString& signedInLogin) const;
    // The sign-in form; `message` is shown above it (the refused page).
    QByteArray signIn(const QString& nonce, const QString& message) const;
    // Where the service host lands a fresh sign-in: a meta refresh to home.
    QByteArray passportLanding() const;
    QByteArray signedOut() const;
    QByteArray myGroups(const QList<const GroupSimGroup*>& groups) const;
    QByteArray group(const GroupSimGroup& group) const;
    QByteArray adultWarning(const GroupSimGroup& group, const QString& returnAddress) const;
    QByteArray pictureList(const GroupSimGroup& group, int page) const;
    QByteArray albumPage(const GroupSimGroup& group, const GroupSimAlbum& album, int page) const;
    QByteArray photoPage(const GroupSimGroup& group, const GroupSimAlbum& album,
                         int photoIndex) const;
    QByteArray shoebox(const GroupSimGroup& group) const;
    QByteArray help() const;
    static QByteArray NotFound();
    static QByteArray Error(int status);
    // What a picture address answers during an outage, with status 200.
    static QByteArray OutageNotice();

    // Passport's logout links as the home and sign-in pages carry them.
    QStringList logoutLinks() const;

private:
    QByteArray document(const QString& title, const QString& body) const;
    QString header() const;
    // Every page behind the sign-in: the header, with a sign-out button
    // unless the pages are bare.
    QString signedInHeader() const;

    GroupSimUrls m_urls;
    QString m_signIn;
    QString m_logoutHost;
    bool m_signOutEverywhere = true;
};
