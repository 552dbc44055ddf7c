#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The community the emulator serves: accounts, groups, albums and photos.
// Plain values, built once (from a description file, from sizes, or by a test
// by hand) and read without locks by the server's threads afterwards.

enum class GroupSimImageKind
{
    Jpeg,
    Png,
};

struct GroupSimPhoto
{
    QString fileName; ///< name as the picture's address carries it (decoded)
    GroupSimImageKind kind = GroupSimImageKind::Jpeg;
    qint64 bytes = 4096; ///< exact file size, raised to the smallest valid file when below
    int id = 0;          ///< unique in the community; set by GroupSimCommunity::assignIds
};

struct GroupSimAlbum
{
    QString name;
    int photosPerPage = 10; ///< photos on each album page; the last page may hold fewer
    QList<GroupSimPhoto> photos;
    int id = 0; ///< unique in the community; the "albumlist" value of the album's link

    // Album pages: at least one, even for an empty album.
    int pageCount() const;
    // The photos shown on album page n (1-based).
    QList<GroupSimPhoto> photosOnPage(int page) const;
};

struct GroupSimGroup
{
    QString name;
    bool adult = false; ///< behind the adult-content warning
    int listPages = 1;  ///< picture-list pages; albums are spread over them in order
    QList<GroupSimAlbum> albums;

    // The albums linked from picture-list page n (1-based).
    QList<GroupSimAlbum> albumsOnListPage(int page) const;
};

struct GroupSimAccount
{
    QString login;
    QString password;
    QStringList groups; ///< names listed on its my-groups page; empty = every group
};

// Size switches of the emulator: a community of generated names.
struct GroupSimSizes
{
    int groups = 2;
    int adultGroups = 0; ///< the last groups of the list are adult
    int albums = 2;      ///< per group
    int listPages = 1;
    int albumPages = 2;
    int photosPerPage = 3;
    qint64 imageBytes = 4096;
    bool mixedKinds = false; ///< every third picture a PNG, the others JPEG
    QString login = QStringLiteral("user@example.com");
    QString password = QStringLiteral("password");
};

struct GroupSimCommunity
{
    QList<GroupSimAccount> accounts;
    QList<GroupSimGroup> groups;

    // Numbers albums and photos in document order, from 1.
    void assignIds();
    int photoCount() const;
    const GroupSimAccount* account(const QString& login) const;
    // The groups on the account's my-groups page, in order.
    QList<const GroupSimGroup*> groupsOf(const GroupSimAccount& account) const;

    static GroupSimCommunity Generate(const GroupSimSizes& sizes);
    // Reads the JSON description format of tools/groupsim/README.md; on a
    // fault returns an empty community and sets *error.
    static GroupSimCommunity FromJson(const QByteArray& json, QString* error);
    static GroupSimCommunity FromFile(const QString& path, QString* error);
};
