#pragma once

#include <QList>
#include <QString>

class ISoundPlayer;
class TIniDocument;
struct TIniKey;

// The settings that govern a download run, stored in section "Download" of
// Options.ini. The program's instance is made and loaded once by its
// composition root (app/THarvellaStart; harvella-cli's own in cli/); the
// windows, the settings dialog and the engine borrow it. Written on the main
// thread only. A download run works on a copy of its own, the one its web
// access reads, so no thread reads the program's instance while a run
// lasts.
class TMSNDownloadOptions
{
public:
    TMSNDownloadOptions();

    QString strSaveDir;
    bool boolDebugDownloads = false;
    bool boolIgnoreDuplicated = true;
    // A saved picture keeps its answer's Last-Modified as its date.
    bool boolRemoteTime = true;
    // A run that ends a group writes index.html into the group's folder.
    bool boolIndexPage = false;
    int intThreadCount = 1;
    int intTimeOut = 60;
    // Bounds of one transfer that a hostile or broken server cannot pass: the
    // largest picture, in MiB (1 to 1048576), and the longest time one
    // transfer may take, in seconds (1 to 604800). A picture that passes
    // either fails. Set in the file only; the dialog shows them not.
    int intMaxPictureMB = 512;
    int intMaxTransferTime = 3600;
    // Reads every photo page also of pictures the history knows by it, for
    // a picture replaced under the same photo page.
    bool boolFullWalk = false;
    // The pace of a run: the average pause between two request starts, in
    // milliseconds (0: none); all transfers together at most this many bytes
    // a second (0: no bound); how often a transient failure is tried again.
    int intWaitMs = 0;
    int intLimitRate = 0;
    int intRetries = 3;
    // The proxy of the HTTP client and the browser console; empty: the
    // environment's (http_proxy, https_proxy, no_proxy).
    QString strProxy;
    bool boolEnableSoundEvents = true;
    QString strSucessWaveFile;
    QString strErrorWaveFile;
    // This run only, never stored: walk as a run does, but fetch no picture
    // and write nothing (no file, history, catalogue or failed list).
    bool dryRun = false;

    void ResetSoundDefaults();

    // Reads the options file; a missing file keeps every field. A file that
    // cannot be read keeps them too and is no error for the caller to catch:
    // LoadError() tells why, for a status line.
    void Load();
    // Writes every field, clamping the numbers in the record first. Raises
    // TFileError when the folder or the file cannot be written; the previous
    // file then stays as it was.
    void Save();

    const QString& LoadError() const { return m_loadError; }

    void ReadFrom(const TIniDocument& doc);
    void WriteTo(TIniDocument& doc);

private:
    // The keys of section "Download", in the order a new file holds them.
    QList<TIniKey> Keys();

    QString m_loadError;
};

// Plays the wave file of the outcome on the player when sounds are on and the
// file exists, and returns once it has played. Never by handing the file to
// another program.
void PlaySuccessSound(const TMSNDownloadOptions& options, ISoundPlayer& player);
void PlayErrorSound(const TMSNDownloadOptions& options, ISoundPlayer& player);
