/*
 * Wires the seven postings of a `TRunProgress` to the recorder's member functions of the same
 * names through `runprogress::ConnectPosting`, so a test can record what a window would show.
 * `type` lets a test choose how each posting is delivered.
 */
#pragma once

#include "download/trunprogress.h"

#include <utility>

namespace testsupport {

// Connects the postings a window shows to the recorder's functions of the
// same names.
template <typename Recorder>
void ConnectProgress(const TRunProgress& progress, const QObject* context, Recorder& recorder,
                     Qt::ConnectionType type = Qt::AutoConnection)
{
    using P = TRunProgress;
    using R = Recorder;
    // Turns a recorder member pointer into a callable holding the recorder's address that forwards
    // its arguments, so the recorder must outlive the connections.
    const auto to = [&recorder](auto member) {
        return [r = &recorder, member](auto&&... args) {
            (r->*member)(std::forward<decltype(args)>(args)...);
        };
    };
    using runprogress::ConnectPosting;
    ConnectPosting(progress, &P::SetGroupStatus, context, to(&R::SetGroupStatus), type);
    ConnectPosting(progress, &P::SetFileStatus, context, to(&R::SetFileStatus), type);
    ConnectPosting(progress, &P::SetGroupRange, context, to(&R::SetGroupRange), type);
    ConnectPosting(progress, &P::SetFileRange, context, to(&R::SetFileRange), type);
    ConnectPosting(progress, &P::ResetFileBar, context, to(&R::ResetFileBar), type);
    ConnectPosting(progress, &P::UpdateGroupRow, context, to(&R::UpdateGroupRow), type);
    ConnectPosting(progress, &P::UpdateGroupFailed, context, to(&R::UpdateGroupFailed), type);
}

} // namespace testsupport
