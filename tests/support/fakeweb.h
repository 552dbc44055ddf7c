#pragma once

#include "web/iwebaccess.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <mutex>

// A page of the service with nothing but the text: no sign-out address, no
// markup beyond what the service promises.
inline QString ServicePage(const QString& text)
{
    return QStringLiteral("<html><body>") + text + QStringLiteral("</body></html>");
}

// A group's picture list without albums.
inline const QString kPictureListWithoutAlbums = ServicePage(QStringLiteral("no albums"));

// A scripted web for engine tests: pages and files by address, a log of every
// request, and a hook that runs before a request is answered (to hold it back
// or to change the scene). Thread-safe like the real page utility.
class FakeWeb : public IWebAccess
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QString contentType;
        bool dropAfterHalf = false; // the connection breaks halfway through the body
        bool diskFull = false;      // the file cannot be written
    };

    void Page(const QString& address, const QString& html)
    {
        Set(address, {200, html.toUtf8(), QStringLiteral("text/html")});
    }
    void File(const QString& address, const QByteArray& bytes)
    {
        Set(address, {200, bytes, QStringLiteral("image/jpeg")});
    }
    void Set(const QString& address, const Answer& answer)
    {
        std::lock_guard lock(m_mutex);
        m_answers.insert(address, answer);
    }
    void SetHook(std::function<void(const QString& address)> hook)
    {
        std::lock_guard lock(m_mutex);
        m_hook = std::move(hook);
    }

    QStringList Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    QStringList Referers() const
    {
        std::lock_guard lock(m_mutex);
        return m_referers;
    }
    QStringList DebugNames() const
    {
        std::lock_guard lock(m_mutex);
        return m_debugNames;
    }
    void ClearLog()
    {
        std::lock_guard lock(m_mutex);
        m_requests.clear();
        m_referers.clear();
        m_debugNames.clear();
    }

    TFetchResult FetchPage(const QString& address, const QString& referer) override;
    TFetchResult FetchFile(const QString& address, const QString& referer, const QString& localPath,
                           const TFileCheck& check = {},
                           const TAdoptableFiles& adoptable = {}) override;
    QStringList ExtractLinks(const QString& pageText) override;
    QStringList ExtractImageSources(const QString& pageText) override;
    void SaveDebugText(const QString& relativeName, const QString& text) override;

private:
    Answer Take(const QString& address, const QString& referer);

    mutable std::mutex m_mutex;
    QHash<QString, Answer> m_answers;
    QStringList m_requests;
    QStringList m_referers;
    QStringList m_debugNames;
    std::function<void(const QString&)> m_hook;
};
