#pragma once

#include "archive/tdownloadhistory.h"
#include "core/isoundplayer.h"
#include "core/iviewerhandoff.h"
#include "core/tmsndownloadoptions.h"
#include "download/tdownloadservices.h"
#include "tests/support/fakeweb.h"
#include "tests/support/sandbox.h"
#include "tests/web/scriptedconsole.h"

#include <QMutex>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

// A download run without the browser engine and without a network: a scripted
// console opens the group pages, a scripted web answers the walker, and a
// group's walk can be held at its picture list until the test lets it go.
class RunWorld
{
public:
    class Viewer : public IViewerHandoff
    {
    public:
        void StartViewer(bool minimised) override
        {
            QMutexLocker lock(&m_mutex);
            m_calls << (minimised ? QStringLiteral("start minimised") : QStringLiteral("start"));
        }
        void SendToViewer(const QString& text) override
        {
            QMutexLocker lock(&m_mutex);
            m_calls << QStringLiteral("send ") + text;
        }
        QStringList Calls() const
        {
            QMutexLocker lock(&m_mutex);
            return m_calls;
        }

    private:
        mutable QMutex m_mutex;
        QStringList m_calls;
    };

    class SilentSound : public ISoundPlayer
    {
    public:
        void PlayAndWait(const QString&) override {}
    };

    ScriptedConsole console;
    FakeWeb web;
    Viewer viewer;
    SilentSound sound;
    std::unique_ptr<TDownloadHistory> history;
    TMSNDownloadOptions options;

    static QString Page(const QString& group) { return TServiceConfig{}.strServiceBase + group; }

    RunWorld()
    {
        const QString folder = testsupport::FreshFolder(QStringLiteral("run"));
        history = std::make_unique<TDownloadHistory>(folder + QStringLiteral("/history"));
        options.strSaveDir = folder + QStringLiteral("/save/");
        options.boolEnableSoundEvents = false;
        web.SetHook([this](const QString& address) {
            std::unique_lock lock(m_mutex);
            if (!m_failing.isEmpty() && address.endsWith(m_failing + QStringLiteral("/pictures")))
                throw std::runtime_error("No space left on device");
            if (!address.endsWith(m_held + QStringLiteral("/pictures")) || m_held.isEmpty())
                return;
            m_waiting = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_held.isEmpty(); });
            m_waiting = false;
        });
    }
    ~RunWorld() { Release(); }

    void AddGroups(const QStringList& groups)
    {
        for (const QString& group : groups) {
            console.pages[Page(group)] = ScriptedPage{{ServicePage(group)}};
            // A group without albums; a picture list that fails would end "Incomplete".
            web.Page(Page(group) + QStringLiteral("/pictures"), kPictureListWithoutAlbums);
        }
    }
    // The walk of the group stops at its picture list until Release.
    void Hold(const QString& group)
    {
        std::lock_guard lock(m_mutex);
        m_held = group;
    }
    // The walk of the group raises an error no one expects, as a full disk does.
    void Fail(const QString& group)
    {
        std::lock_guard lock(m_mutex);
        m_failing = group;
    }
    bool Waiting() const
    {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_held.clear();
        m_changed.notify_all();
    }

    TDownloadServices Services(IViewerHandoff* runViewer = nullptr)
    {
        TDownloadServices services;
        services.viewer = runViewer;
        services.console = &console;
        services.web = &web;
        services.history = history.get();
        services.sound = &sound;
        services.pauses.settleMs = 1;
        services.pauses.stopMs = 1;
        services.pauses.pollMs = 1;
        services.pauses.waitLimitMs = 2000;
        return services;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QString m_held;
    QString m_failing;
    bool m_waiting = false;
};
