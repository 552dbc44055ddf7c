#pragma once

#include "core/textutil.h"
#include "web/ibrowserconsole.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>
#include <QThread>
#include <QUrl>

#include <climits>
#include <functional>
#include <stdexcept>

// How a scripted page behaves when it is loaded.
struct ScriptedPage
{
    enum Completion
    {
        cpCompletes,      // document-complete at once
        cpNeverCompletes, // idle without a completed document
        cpStaysBusy,      // the load never ends
    };
    QStringList lines;
    Completion completion = cpCompletes;
    QString landsAt; // the address shown afterwards; the requested one when empty
};

// A browser console that plays pages from a script and records every call,
// for the logic that drives the console.
class ScriptedConsole : public IBrowserConsole
{
public:
    QHash<QString, ScriptedPage> pages; // by address as requested
    // Where a click leads; the clicked control is refused when empty.
    QString clickLeadsTo;
    // Runs for "javascript:" addresses.
    std::function<void(const QString&)> onScript;
    // Raised by Navigate while positive, counting down.
    int throwOnNavigate = 0;

    QStringList calls;
    bool silent = true;
    TDownloadControls controls = kConsoleDefaultControls;
    QHash<QString, bool> checkBoxes;
    QHash<QString, QString> fields;
    // Every field value typed in, with the address of the page it went into.
    struct FilledField
    {
        QString location;
        QString name;
        QString value;
    };
    QList<FilledField> filled;
    // The page's own doing after each fill operation (it may move the console).
    std::function<void()> afterFill;
    bool shown = false;
    // Calls that came from another thread than the application's.
    mutable int offThreadCalls = 0;

    int loadsOf(const QString& address) const
    {
        return int(calls.count(QStringLiteral("Navigate ") + address));
    }

    void Navigate(const QString& address) override
    {
        checkThread();
        calls << QStringLiteral("Navigate ") + address;
        if (throwOnNavigate > 0) {
            --throwOnNavigate;
            throw std::runtime_error("navigation failed");
        }
        if (StartsText(address, QStringLiteral("javascript:"))) {
            if (onScript)
                onScript(address);
            return;
        }
        load(address, pages.value(address, ScriptedPage{{}, ScriptedPage::cpNeverCompletes, {}}));
    }
    void Stop() override
    {
        checkThread();
        calls << QStringLiteral("Stop");
        m_busy = false;
    }
    bool Busy() const override { return m_busy; }
    QString LocationURL() const override
    {
        checkThread();
        return m_location;
    }
    int ReadyState() const override { return m_busy ? 1 : 4; }
    void SetSilent(bool value) override
    {
        calls << QStringLiteral("Silent %1").arg(value);
        silent = value;
    }
    void SetDownloadOptions(TDownloadControls value) override
    {
        checkThread();
        controls = value;
    }
    bool CaptureDocument(QStringList& lines) override
    {
        if (!m_hasDocument)
            return false;
        lines = m_document;
        return true;
    }
    bool CaptureDocumentWhenReady(QStringList& lines) override { return CaptureDocument(lines); }
    bool SetFieldValue(const QString& name, const QString& value) override
    {
        fields[name.trimmed().toLower()] = value;
        filled.append({m_location, name, value});
        if (afterFill)
            afterFill();
        return true;
    }
    // As the real console's script: the origin check and every field at once.
    TFieldFill SetFieldValuesAt(const QString& originAddress,
                                const QList<TFieldValue>& values) override
    {
        const QUrl here(m_location);
        const QUrl origin(originAddress);
        const auto port = [](const QUrl& url) {
            return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
        };
        const bool web =
            here.scheme() == QLatin1String("http") || here.scheme() == QLatin1String("https");
        TFieldFill result = ffOtherOrigin;
        if (web && here.scheme() == origin.scheme() && SameText(here.host(), origin.host()) &&
            port(here) == port(origin)) {
            for (const TFieldValue& field : values) {
                fields[field.name.trimmed().toLower()] = field.value;
                filled.append({m_location, field.name, field.value});
            }
            result = ffFilled;
        }
        if (afterFill)
            afterFill();
        return result;
    }
    bool SetCheckBox(const QString& name, bool checked) override
    {
        checkThread();
        calls << QStringLiteral("Check %1 %2").arg(name).arg(checked);
        checkBoxes[name.trimmed().toLower()] = checked;
        return true;
    }
    bool ClickControl(const QString& name, const QString& value) override
    {
        calls << QStringLiteral("Click %1|%2").arg(name, value);
        if (clickLeadsTo.isEmpty())
            return false;
        load(clickLeadsTo, pages.value(clickLeadsTo));
        return true;
    }
    bool ListAnchorTargets(QStringList& targets) override
    {
        targets.clear();
        return true;
    }
    // A scripted page is quiet from the start unless a test says otherwise.
    int quietFor = INT_MAX;
    int QuietForMs(int) override { return quietFor; }
    // The page sends the console elsewhere by itself.
    void MoveTo(const QString& address) { load(address, pages.value(address)); }
    bool DocumentComplete() const override { return m_complete; }
    void SetDocumentComplete(bool value) override { m_complete = value; }
    void ShowConsole() override
    {
        checkThread();
        calls << QStringLiteral("Show");
        shown = true;
    }
    void HideConsole() override
    {
        checkThread();
        calls << QStringLiteral("Hide");
        shown = false;
    }

private:
    void checkThread() const
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offThreadCalls;
    }

    void load(const QString& address, const ScriptedPage& page)
    {
        m_location = page.landsAt.isEmpty() ? address : page.landsAt;
        m_busy = page.completion == ScriptedPage::cpStaysBusy;
        if (page.completion == ScriptedPage::cpCompletes) {
            m_complete = true;
            m_hasDocument = true;
            m_document = page.lines;
        }
        if (const auto landed = pages.constFind(page.landsAt); landed != pages.cend()) {
            m_hasDocument = true;
            m_document = landed->lines;
        }
    }

    bool m_busy = false;
    bool m_complete = false;
    bool m_hasDocument = false;
    QString m_location;
    QStringList m_document;
};
