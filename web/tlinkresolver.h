#pragma once

#include <QString>

// Makes the links of the service's pages absolute, the one way the walker,
// the page utility and group discovery all read them: an address with a
// scheme of the web ("http://" or "https://", in any letter case) stays as
// it is; a link starting with "/" follows the service's root; any other
// link follows the folder of the page it was found on. The link "/" itself
// stays "/": it names the service's home, which no reader follows.
class TLinkResolver
{
public:
    // root: the service's base address without its final "/"; folder: the
    // address relative links continue, without a final "/".
    TLinkResolver(QString root, QString folder);

    QString Resolve(const QString& href) const;
    // True for an address that starts with "http://" or "https://", in any
    // letter case.
    static bool IsWebAddress(const QString& href);

private:
    QString m_root;
    QString m_folder;
};
