// SPDX-License-Identifier: GPL-3.0-or-later
// Consent-dependent ad request.
#include "ads/ConsentAdRequest.h"

#include "state/Settings.h"

// Reads the stored consent choice anew on each call and builds one of two requests, so a changed
// choice shapes the next request created.
hh::AdRequest CreateConsentAdRequest() {
    if (Settings::Gdpr.Get() == Settings::kGdprShowRelevant) {
        return hh::AdRequest::Builder()
            .SetBirthday({1985, 1, 1})
            .TagForChildDirectedTreatment(false)
            .AddExtra("max_ad_content_rating", "MA")
            .Build();
    }
    return hh::AdRequest::Builder().AddExtra("npa", "1").Build();
}
