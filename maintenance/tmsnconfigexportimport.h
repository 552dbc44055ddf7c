#pragma once

#include "maintenance/tconfigtransferresult.h"

#include <QString>
#include <QThread>

#include <atomic>

// The worker thread of the configuration commands. Export writes the
// profile store's branch "Software\Tarnwick" as "registry.reg" into the
// chosen folder and copies the data root there; import reads the chosen
// folder's "registry.reg" into the store and copies the folder over the data
// root. The browser console's profile folder ("Browser", the signed-in
// session's cookies) never travels, and the data root never holds a copy of
// "registry.reg", so an export's fresh script is never replaced by an old
// one. It opens a profile store instance of its own and never touches a
// window. Created by the main thread, which starts it, waits for Done() while
// handling events, then reads Result() and frees it.
class TMSNConfigExportImport : public QThread
{
    Q_OBJECT
public:
    enum TMode
    {
        tmImport = 0,
        tmExport = 1,
    };

    TMSNConfigExportImport(const QString& source, TMode mode, const QString& destination,
                           const QString& storePath, QObject* parent = nullptr);
    ~TMSNConfigExportImport() override;

    static QString ScriptName();        // "registry.reg"
    static QString BrowserFolderName(); // "Browser"

    TMode Mode() const { return m_mode; }
    bool Done() const { return m_done.load(std::memory_order_acquire); }
    // Valid once Done() is true.
    const TConfigTransferResult& Result() const { return m_result; }

protected:
    void run() override;

private:
    void ExportConfiguration(TConfigTransferResult& result);
    void ImportConfiguration(TConfigTransferResult& result);

    const TMode m_mode;
    const QString m_source;
    const QString m_destination;
    const QString m_storePath;
    TConfigTransferResult m_result;
    std::atomic<bool> m_done{false};
};
