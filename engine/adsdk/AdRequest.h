// SPDX-License-Identifier: GPL-3.0-or-later
// An ad request as the ad networks take it: optional birthday, optional child-directed tag and
// string extras, made with a builder and read-only afterwards.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hh {

struct AdDate {
    int Year = 0;
    int Month = 0; // 1..12
    int Day = 0;   // 1..31
    friend bool operator==(const AdDate&, const AdDate&) = default;
};

class AdRequest {
public:
    class Builder;

    const std::optional<AdDate>& Birthday() const { return birthday_; }
    // Absent: the request says nothing about child-directed treatment.
    const std::optional<bool>& ChildDirected() const { return childDirected_; }
    const std::map<std::string, std::string, std::less<>>& Extras() const { return extras_; }
    std::optional<std::string> Extra(std::string_view key) const;

private:
    friend class Builder;
    std::optional<AdDate> birthday_;
    std::optional<bool> childDirected_;
    std::map<std::string, std::string, std::less<>> extras_;
};

class AdRequest::Builder {
public:
    Builder& SetBirthday(AdDate date);
    Builder& TagForChildDirectedTreatment(bool childDirected);
    Builder& AddExtra(std::string key, std::string value); // a repeated key keeps the last
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

} // namespace hh
