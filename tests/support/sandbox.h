#pragma once

#include <QString>
#include <QStringList>

// Every test runs with HOME and the XDG folders pointed into a private
// sandbox (set by CTest). These helpers refuse to run outside it, so a test
// started by hand never writes into a real home folder.
namespace testsupport {

// Whether HOME and the XDG folders point into the sandbox; says on standard
// error when they do not.
bool InsideSandbox();
// The sandbox root; aborts the test program when HOME is not inside one.
QString SandboxRoot();
// A fresh, empty folder inside the sandbox.
QString FreshFolder(const QString& name);
// Writes bytes to a file, creating its folder.
void WriteFile(const QString& path, const QByteArray& bytes);
QByteArray ReadFile(const QString& path);
// Every file below the folder, hidden ones included, sorted, as the
// directory walk names them (not cleaned, so odd paths stay visible).
QStringList FilesUnder(const QString& folder);

} // namespace testsupport
