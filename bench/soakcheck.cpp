// harvella-soakcheck: compares what the soak run left on the disk with what
// the emulator serves. It builds the same generated community as groupsim
// from the same size switches and prints one "name count" line per figure:
//
//   expected   pictures the community holds
//   saved      pictures on the disk, whole and byte for byte what is served
//   missing    pictures not on the disk
//   damaged    files under a picture's final name that differ from it
//   unexpected other files under final names (nothing should be there)
//   temporary  temporary files left anywhere below the save folder
//   entries    history entries read
//   history    history entries whose file is not on the disk whole
//
//   harvella-soakcheck --save DIR --history DIR [groupsim size switches]
//
// Exit status 0 when every count but expected, saved and entries is 0, and
// those three are not.

#include "archive/tdownloadhistory.h"
#include "core/safename.h"
#include "core/tinidocument.h"
#include "tools/groupsim/groupsimcommunity.h"
#include "tools/groupsim/groupsimimage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>

#include <cstdio>

namespace {

struct Figures
{
    int expected = 0;
    int saved = 0;
    int missing = 0;
    int damaged = 0;
    int unexpected = 0;
    int temporary = 0;
    int entries = 0;
    int history = 0;
};

GroupSimSizes SizesFrom(const QCommandLineParser& parser)
{
    GroupSimSizes sizes;
    const auto number = [&](const char* name, auto& field) {
        const QString key = QString::fromLatin1(name);
        if (parser.isSet(key))
            field = parser.value(key).toLongLong();
    };
    number("groups", sizes.groups);
    number("adult-groups", sizes.adultGroups);
    number("albums", sizes.albums);
    number("list-pages", sizes.listPages);
    number("album-pages", sizes.albumPages);
    number("photos", sizes.photosPerPage);
    number("image-bytes", sizes.imageBytes);
    sizes.mixedKinds = parser.isSet(QStringLiteral("mixed-kinds"));
    return sizes;
}

// Every picture's final path with the bytes the emulator serves for it.
QHash<QString, QByteArray> ExpectedFiles(const GroupSimCommunity& community, const QString& saveDir)
{
    QHash<QString, QByteArray> files;
    for (const GroupSimGroup& group : community.groups)
        for (const GroupSimAlbum& album : group.albums)
            for (const GroupSimPhoto& photo : album.photos)
                files.insert(LocalPicturePath(saveDir, group.name, album.name, photo.fileName),
                             GroupSimImage::Make(photo));
    return files;
}

bool IsTemporary(const QString& fileName)
{
    return fileName.startsWith(QLatin1Char('.')) || fileName.endsWith(QLatin1String(".part"));
}

bool IsWhole(const QString& path, const QHash<QString, QByteArray>& expected)
{
    const auto it = expected.constFind(path);
    if (it == expected.constEnd())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == *it;
}

void CheckDisk(const QString& saveDir, const QHash<QString, QByteArray>& expected, Figures& f)
{
    QDirIterator it(saveDir, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (IsTemporary(it.fileName()))
            ++f.temporary;
        else if (!expected.contains(path))
            ++f.unexpected;
        else if (IsWhole(path, expected))
            ++f.saved;
        else
            ++f.damaged;
    }
    for (auto e = expected.constBegin(); e != expected.constEnd(); ++e)
        if (!QFile::exists(e.key()))
            ++f.missing;
}

void CheckHistory(const QString& historyRoot, const QHash<QString, QByteArray>& expected,
                  Figures& f)
{
    QDirIterator it(historyRoot, {QStringLiteral("*.ini")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const auto doc = TIniDocument::Load(it.next());
        if (!doc)
            continue;
        for (const QString& section : doc->Sections())
            for (const QString& key : doc->Keys(section)) {
                ++f.entries;
                if (!IsWhole(TDownloadHistory::UnescapeIniName(key), expected))
                    ++f.history;
            }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("save"), QStringLiteral("The save folder."), QStringLiteral("dir")},
        {QStringLiteral("history"), QStringLiteral("The history root (Tarnwick/Photos)."),
         QStringLiteral("dir")},
        {QStringLiteral("mixed-kinds"), QStringLiteral("As groupsim's switch.")},
    });
    for (const char* name :
         {"groups", "adult-groups", "albums", "list-pages", "album-pages", "photos", "image-bytes"})
        parser.addOption({QString::fromLatin1(name), QStringLiteral("As groupsim's switch."),
                          QStringLiteral("n")});
    parser.process(app);
    const QString saveDir = QDir(parser.value(QStringLiteral("save"))).absolutePath();
    const QString historyRoot = parser.value(QStringLiteral("history"));
    if (saveDir.isEmpty() || historyRoot.isEmpty()) {
        std::fprintf(stderr, "harvella-soakcheck: --save and --history are needed\n");
        return 2;
    }

    GroupSimCommunity community = GroupSimCommunity::Generate(SizesFrom(parser));
    const QHash<QString, QByteArray> expected = ExpectedFiles(community, saveDir);
    Figures f;
    f.expected = int(expected.size());
    CheckDisk(saveDir, expected, f);
    CheckHistory(historyRoot, expected, f);

    std::printf("expected %d\nsaved %d\nmissing %d\ndamaged %d\nunexpected %d\ntemporary %d\n"
                "entries %d\nhistory %d\n",
                f.expected, f.saved, f.missing, f.damaged, f.unexpected, f.temporary, f.entries,
                f.history);
    // An empty community or a history read from the wrong folder would pass
    // every zero count without proving anything.
    const bool clean = f.expected > 0 && f.entries > 0 && f.missing == 0 && f.damaged == 0 &&
                       f.unexpected == 0 && f.temporary == 0 && f.history == 0;
    return clean ? 0 : 1;
}
