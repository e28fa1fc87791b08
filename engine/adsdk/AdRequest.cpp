// SPDX-License-Identifier: GPL-3.0-or-later
// Ad request builder.
#include "engine/adsdk/AdRequest.h"

namespace hh {

AdRequest::Builder& AdRequest::Builder::SetBirthday(AdDate date) {
    request_.birthday_ = date;
    return *this;
}

AdRequest::Builder& AdRequest::Builder::TagForChildDirectedTreatment(bool childDirected) {
    request_.childDirected_ = childDirected;
    return *this;
}

AdRequest::Builder& AdRequest::Builder::AddExtra(std::string key, std::string value) {
    request_.extras_[std::move(key)] = std::move(value);
    return *this;
}

std::optional<std::string> AdRequest::Extra(std::string_view key) const {
    auto it = extras_.find(key);
    if (it == extras_.end())
        return std::nullopt;
    return it->second;
}

} // namespace hh
