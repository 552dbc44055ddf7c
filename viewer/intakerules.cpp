/*
 * Decides from a file's extension whether the viewer takes the file and which icon it shows.
 * IsAccepted matches whole comma-terminated entries in the upper-case lists. ClassifyIcon checks
 * fixed names first and then looks for the text anywhere in the lists, so the two functions can
 * disagree on partial extensions.
 */
#include "viewer/intakerules.h"

#include <QStringList>

namespace intake {

const QString kVideoExtensions = QStringLiteral(
    ".AVI,.MPG,.MPE,.MPEG,.MOV,.AIF,.ASF,.ASX,.WM,.WMP,.M1V,.MP2V,.MPV2,.IVF,.WVX,.DAT,.WMV,.MPA,");
const QString kAudioExtensions = QStringLiteral(".MP3,.RA,.AU,.SND,.WAV,.MID,.M3U,");
// PNG is taken as well: Harvella saves PNG pictures and the panel shows them.
const QString kPictureExtensions = QStringLiteral(
    ".ART,.ANI,.BMP,.DIB,.CLP,.CUR,.DCX,.EMF,.FPX,.FSH,.GIF,.ICL,.ICO,.IMG,.JP2,.JPC,.J2K,.JPG,"
    ".JPEG,.JPE,.KDC,.LDF,.LWF,.PBM,.PCD,.PCX,.PGM,.PNG,.PPM,.PSD,.PSP,.RAS,.RLE,.SFW,.SWF,.TGA,"
    ".TIFF,.TIF,.WMBP,.WMF,.XBM,");
const QString kWebPageExtensions = QStringLiteral(".HTM,.HTML,");

QString FileExtension(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder: "/a.b/c" gives empty, "/a/c.txt" gives
    // ".txt". Only '/' counts as a separator.
    return dot > slash ? path.mid(dot) : QString();
}

QString WithExtension(const QString& path, const QString& extension)
{
    // Example: "x/photo.jpeg" with ".png" drops the 5-character ".jpeg" and gives "x/photo.png"; a
    // name with no dot simply gets the extension appended.
    return path.left(path.size() - FileExtension(path).size()) + extension;
}

bool IsAccepted(const QString& extension)
{
    if (extension.isEmpty())
        return false;
    // The trailing comma stops a prefix from matching: ".WM," is found but ".W," is not. Web-page
    // extensions are not in the checked lists, so they are refused.
    const QString entry = extension.toUpper() + u',';
    return kVideoExtensions.contains(entry) || kAudioExtensions.contains(entry) ||
           kPictureExtensions.contains(entry);
}

int ClassifyIcon(const QString& extension)
{
    const QString e = extension.trimmed().toUpper();
    const auto oneOf = [&e](std::initializer_list<const char*> names) {
        for (const char* name : names)
            if (e == QLatin1String(name))
                return true;
        return false;
    };
    // A prefix of an entry counts too (".WM" is found inside ".WMBP,").
    const auto occursIn = [&e](const QString& list) {
        return list.contains(e, Qt::CaseInsensitive);
    };
    // Fixed names are checked before the list search, so ".RA", which is in the audio list, gets
    // streaming icon 10 rather than 2.
    if (oneOf({".INI", ".TXT"}))
        return 11;
    if (oneOf({".RM", ".RAM", ".RA"}))
        return 10;
    if (oneOf({".RTF", ".DOC", ".WP"}))
        return 7;
    if (oneOf({".PPT", ".PPS"}))
        return 8;
    if (oneOf({".MDB", ".MDE", ".DB", ".DBF"}))
        return 9;
    // This test must come before the list search, because an empty text occurs in every list and
    // would give 1.
    if (e.isEmpty())
        return 6;
    if (occursIn(kPictureExtensions))
        return 1;
    if (occursIn(kVideoExtensions))
        return 3;
    if (occursIn(kAudioExtensions))
        return 2;
    if (occursIn(kWebPageExtensions))
        return 0;
    return 6;
}

} // namespace intake
