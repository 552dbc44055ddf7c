#pragma once

#include "download/iprogresssink.h"

// A run that nobody watches: every posting operation does nothing. For the
// benchmark and for tests that look only at what was saved.
class TNullProgressSink : public IProgressSink
{
public:
    void SetGroupStatus(const QString&, int) override {}
    void SetFileStatus(const QString&, int) override {}
    void SetGroupRange(int, int) override {}
    void SetFileRange(int, int) override {}
    void ResetFileBar() override {}
    void UpdateGroupRow(int, int, int, int, int) override {}
    void UpdateGroupFailed(int, int) override {}
};
