// The provider of the run's ads manager for the front end.
#include "frontend/MenuAds.h"

#include <utility>

namespace {
std::function<MenuAds*()>& Provider() {
    static std::function<MenuAds*()> provider;
    return provider;
}
} // namespace

MenuAds* MenuAds::Get() {
    const auto& provider = Provider();
    return provider ? provider() : nullptr;
}

void MenuAds::SetProvider(std::function<MenuAds*()> provider) {
    Provider() = std::move(provider);
}
