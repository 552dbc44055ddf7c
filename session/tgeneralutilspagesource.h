#pragma once

#include "session/igrouppagesource.h"

class TGeneralUtils;

// Group discovery's page reading done by the page utility: fetches carry
// the shared cookie store's session. Lives on the thread of its utility.
class TGeneralUtilsPageSource : public IGroupPageSource
{
public:
    // Keeps a reference to utils, which must outlive the instance.
    explicit TGeneralUtilsPageSource(const TGeneralUtils& utils) : m_utils(utils) {}

    bool FetchPage(const QString& address, const QString& referer, int& status,
                   QString& text) override;
    void SaveDebugText(const QString& name, const QString& text) override;
    void ExtractAbsoluteLinks(const QString& text, const QString& basePath,
                              QStringList& list) override;

private:
    const TGeneralUtils& m_utils;
};
