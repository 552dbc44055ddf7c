/*
 * Checks that HOME and any set XDG folders lie under the sandbox root named by
 * HARVELLA_TEST_SANDBOX, comparing cleaned paths by prefix. SandboxRoot aborts when that check
 * fails, and FreshFolder builds its paths from it, so it refuses too. The other helpers write
 * files and create their folders, stopping the test when a write fails, and read or list files.
 */
#include "tests/support/sandbox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace testsupport {

bool InsideSandbox()
{
    const QString root = QDir::cleanPath(qEnvironmentVariable("HARVELLA_TEST_SANDBOX"));
    const auto inside = [&root](const QString& path) {
        const QString clean = QDir::cleanPath(path);
        // The added slash keeps a sibling such as "/tmp/box2" from counting as inside "/tmp/box".
        return clean == root || clean.startsWith(root + QLatin1Char('/'));
    };
    // Every folder the programs write to by default: an XDG variable that is
    // set outside the sandbox reaches the real home as surely as HOME does.
    bool ok = !qEnvironmentVariableIsEmpty("HARVELLA_TEST_SANDBOX") &&
              inside(qEnvironmentVariable("HOME"));
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        ok = ok && (qEnvironmentVariableIsEmpty(name) || inside(qEnvironmentVariable(name)));
    if (!ok)
        std::fprintf(stderr, "Run the tests through ctest: HOME and the XDG folders must point "
                             "into the test sandbox.\n");
    return ok;
}

QString SandboxRoot()
{
    // Aborting rather than returning means no path under an unchecked root is ever handed out.
    if (!InsideSandbox())
        std::abort();
    return QDir::cleanPath(qEnvironmentVariable("HARVELLA_TEST_SANDBOX"));
}

QString FreshFolder(const QString& name)
{
    const QString path = SandboxRoot() + QStringLiteral("/work/") + name;
    // Removing first gives an empty folder even when an earlier run left files behind.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure, just like an open that fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(path));
}

QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        files << it.next();
    // Sorting makes the result independent of the order the directory walk happens to use.
    files.sort();
    return files;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace testsupport
