// Consent-dependent ad request.
#include "ads/ConsentAdRequest.h"

#include "engine/prefs/Prefs.h"

hh::AdRequest CreateConsentAdRequest() {
    if (hh::Prefs::GetString("Gdpr") == "ShowRelevant") {
        return hh::AdRequest::Builder()
            .SetBirthday({1985, 1, 1})
            .TagForChildDirectedTreatment(false)
            .AddExtra("max_ad_content_rating", "MA")
            .Build();
    }
    return hh::AdRequest::Builder().AddExtra("npa", "1").Build();
}
