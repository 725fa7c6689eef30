#pragma once

#include "KTPlatform/Reachability.h"
#include "app/services/OnlineServices.h"
#include "app/services/account/SubscriptionManager.h"
#include "tests/support/app/AppFixture.h"
#include "tests/support/services/ServiceSteps.h"

namespace Testing {

/// The application with its real online services, and without screens.
class ServicesFixture : public AppFixture {
protected:
    AppDelegate::Parts makeParts() override {
        AppDelegate::Parts parts = AppFixture::makeParts();
        parts.services = std::make_unique<OnlineServices>();
        return parts;
    }

    static SubscriptionManager& account() { return SubscriptionManager::sharedInstance(); }

    static void setOnline(bool isOnline) {
        using KTPlatform::Reachability::Link;
        KTPlatform::Reachability::setOverride(isOnline ? Link::Broadband : Link::None);
    }

    /// The names of the files below the home that hold the text.
    std::vector<std::string> filesHolding(const std::string& text) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
            if (entry.is_regular_file() && readFile(entry.path()).find(text) != std::string::npos) {
                names.push_back(entry.path().filename());
            }
        }
        return names;
    }
};

} // namespace Testing
