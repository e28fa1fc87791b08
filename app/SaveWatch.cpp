// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SaveWatch.h"

#include "engine/prefs/Prefs.h"
#include "engine/ui/Notice.h"

// Retries failed saves and reports new problems. The first frame that finds a problem with changes
// pending only starts the wait; a changed ProblemCount triggers the notice.
void SaveWatch::FrameEnd() {
    hh::PrefsStore& store = hh::Prefs::Store();
    const double now = hh::Engine::Current().RealTime();
    if (!store.Problem().empty() && store.PendingChanges() > 0 && now >= nextRetry_) {
        if (nextRetry_ > 0.0)
            store.Save();
        nextRetry_ = now + kRetrySeconds;
    } else if (store.Problem().empty()) {
        // Zero means no wait is running, so the next problem again gets a full interval before its
        // first retry.
        nextRetry_ = 0.0;
    }
    if (store.ProblemCount() != shown_) {
        shown_ = store.ProblemCount();
        if (!store.Problem().empty())
            hh::Notice::Show(store.Problem());
    }
}
