/*
 * Holds the download settings and moves them between this record and section "Download" of the
 * options file. Keys binds each field to its key name and, for numbers, its range; ReadFrom and
 * WriteTo hand that one list to the shared INI helpers, so reading, writing and clamping use the
 * same names and bounds. Load reads over the current values and keeps a read failure as text,
 * while Save writes the file back or raises TFileError.
 */
#include "core/tmsndownloadoptions.h"

#include "core/datafolders.h"
#include "core/isoundplayer.h"
#include "core/tfileerror.h"
#include "core/tinidocument.h"
#include "core/tinikey.h"

#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Download");

} // namespace

// A new record starts from the default save folder and the program's bundled wave files; the other
// fields keep their in-class defaults.
TMSNDownloadOptions::TMSNDownloadOptions() : strSaveDir(DefaultSaveFolder())
{
    ResetSoundDefaults();
}

void TMSNDownloadOptions::ResetSoundDefaults()
{
    boolEnableSoundEvents = true;
    strSucessWaveFile = ProgramDataFolder() + QStringLiteral("ok.wav");
    strErrorWaveFile = ProgramDataFolder() + QStringLiteral("error.wav");
}

QList<TIniKey> TMSNDownloadOptions::Keys()
{
    // Numbers carry their range: intMaxPictureMB goes up to 1024*1024 = 1048576 MiB,
    // intMaxTransferTime up to 7*24*3600 = 604800 seconds, and intWaitMs up to one hour in
    // milliseconds.
    return {
        TIniKey::Text(QStringLiteral("strSaveDir"), strSaveDir),
        TIniKey::Switch(QStringLiteral("boolDebugDownloads"), boolDebugDownloads),
        TIniKey::Switch(QStringLiteral("boolIgnoreDuplicated"), boolIgnoreDuplicated),
        TIniKey::Switch(QStringLiteral("boolRemoteTime"), boolRemoteTime),
        TIniKey::Switch(QStringLiteral("boolIndexPage"), boolIndexPage),
        TIniKey::Number(QStringLiteral("intThreadCount"), intThreadCount, 1, 9),
        TIniKey::Number(QStringLiteral("intTimeOut"), intTimeOut, 10, 120),
        TIniKey::Number(QStringLiteral("intMaxPictureMB"), intMaxPictureMB, 1, 1024 * 1024),
        TIniKey::Number(QStringLiteral("intMaxTransferTime"), intMaxTransferTime, 1, 7 * 24 * 3600),
        TIniKey::Switch(QStringLiteral("boolFullWalk"), boolFullWalk),
        TIniKey::Number(QStringLiteral("intWaitMs"), intWaitMs, 0, 3600 * 1000),
        TIniKey::Number(QStringLiteral("intLimitRate"), intLimitRate, 0, 2147483647),
        TIniKey::Number(QStringLiteral("intRetries"), intRetries, 0, 20),
        TIniKey::Text(QStringLiteral("strProxy"), strProxy),
        TIniKey::Switch(QStringLiteral("boolEnableSoundEvents"), boolEnableSoundEvents),
        TIniKey::Text(QStringLiteral("strSucessWaveFile"), strSucessWaveFile),
        TIniKey::Text(QStringLiteral("strErrorWaveFile"), strErrorWaveFile),
    };
}

void TMSNDownloadOptions::ReadFrom(const TIniDocument& doc)
{
    ReadIniKeys(doc, kSection, Keys());
}

void TMSNDownloadOptions::WriteTo(TIniDocument& doc)
{
    WriteIniKeys(doc, kSection, Keys());
}

void TMSNDownloadOptions::Load()
{
    // Cleared first, so an error from an earlier Load does not outlive a later successful one.
    m_loadError.clear();
    const QString path = OptionsFilePath();
    // With no file there is nothing to read, so the fields keep their values and no error is
    // recorded.
    if (!QFileInfo::exists(path))
        return;
    if (const auto doc = TIniDocument::Load(path, &m_loadError))
        ReadFrom(*doc);
}

void TMSNDownloadOptions::Save()
{
    const QString path = OptionsFilePath();
    QString error;
    // Starting from the loaded document keeps whatever else it holds when it is saved back.
    auto doc = TIniDocument::Load(path, &error);
    if (!doc) {
        // The record holds the clamped numbers whatever happens to the file.
        ClampIniKeys(Keys());
        throw TFileError(error);
    }
    WriteTo(*doc);
    if (!doc->Save(path, &error))
        throw TFileError(error);
}

void PlaySuccessSound(const TMSNDownloadOptions& options, ISoundPlayer& player)
{
    // A missing wave file is skipped without calling the player.
    if (options.boolEnableSoundEvents && QFileInfo::exists(options.strSucessWaveFile))
        player.PlayAndWait(options.strSucessWaveFile);
}

void PlayErrorSound(const TMSNDownloadOptions& options, ISoundPlayer& player)
{
    if (options.boolEnableSoundEvents && QFileInfo::exists(options.strErrorWaveFile))
        player.PlayAndWait(options.strErrorWaveFile);
}
