#pragma once

#include "session/igrouppagesource.h"
#include "web/tgeneralutils.h"

// Group discovery's page reading over the page utility: direct fetches with
// the signed-in session of the shared cookie store. Main thread.
class TPageUtilityGroupSource : public IGroupPageSource
{
public:
    // The options must outlive the instance; they are only read.
    TPageUtilityGroupSource(const TMSNDownloadOptions& options, const TServiceConfig& service)
        : m_utils(options, service)
    {
    }

    bool FetchPage(const QString& address, const QString& referer, int& status,
                   QString& text) override
    {
        return m_utils.FetchPage(address, referer, status, text);
    }
    void SaveDebugText(const QString& name, const QString& text) override
    {
        m_utils.SaveDebugText(name, text);
    }
    void ExtractAbsoluteLinks(const QString& text, const QString& basePath,
                              QStringList& list) override
    {
        m_utils.ExtractAbsoluteLinks(text, basePath, list);
    }

private:
    TGeneralUtils m_utils;
};
