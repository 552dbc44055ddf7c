#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

class TAccountArchive;

// harvella-cli's archive check: runs TArchiveCheck over the account's
// archive, prints its report (a list per kind, or one JSON object) and, when
// asked, makes the next run fetch the missing and damaged pictures again.
// Main thread; needs no sign-in.
class TCliCheck
{
public:
    TCliCheck(TAccountArchive& archive, bool json, std::FILE* out, std::FILE* err);
    // The exit status: 0 when the archive is whole, 1 otherwise (also when
    // the account has no record at all).
    int Run(const QStringList& groups, bool refetch);

private:
    TAccountArchive& m_archive;
    bool m_json;
    std::FILE* m_out;
    std::FILE* m_err;
};
