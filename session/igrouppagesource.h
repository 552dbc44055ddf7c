#pragma once

#include <QString>
#include <QStringList>

// The page reading that group discovery needs: a direct fetch with the
// signed-in session's cookies, debug copies, and the page's links made
// absolute on the service. The page utility of the web access provides it;
// tests script it. Called on the main thread.
class IGroupPageSource
{
public:
    virtual ~IGroupPageSource() = default;
    virtual bool FetchPage(const QString& address, const QString& referer, int& status,
                           QString& text) = 0;
    virtual void SaveDebugText(const QString& name, const QString& text) = 0;
    virtual void ExtractAbsoluteLinks(const QString& text, const QString& basePath,
                                      QStringList& list) = 0;
};
