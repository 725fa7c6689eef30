#include "KTExtras/advertisement/AdvertisementManager.h"

#include "KTCore/Errors.h"
#include "KTCore/event/EventManager.h"
#include "KTCore/math/Math.h"
#include "KTCore/system/MainThread.h"
#include "KTExtras/advertisement/AdvertisementThread.h"
#include "KTPlatform/RunLoop.h"

#include <algorithm>
#include <vector>

namespace KTExtras {
namespace {

/// The fetch, and the list that it hands over to the main thread.
class Service final : private KTCore::Thread::Delegate {
public:
    Service(const KTCore::Config& config, bool tablet)
        : m_thread(KTCore::makeRef<AdvertisementThread>(config, tablet)) {
        if (m_thread->start(this) != KTCore::ERROR_NONE) {
            m_work.reset();
        }
    }
    ~Service() override { m_thread->stop(); }

    const AdvertisementList& advertisements() const { return *m_advertisements; }

private:
    void onThreadExit(KTCore::Thread* /*thread*/) override {
        KTCore::postToMainThread([target = std::weak_ptr(m_advertisements), fetched = m_thread->getAdvertisements()] {
            const std::shared_ptr<AdvertisementList> list = target.lock();
            if (list && !fetched.isEmpty()) {
                *list = fetched;
                KTCore::EventManager::broadcastEvent(EVENT_ADVERTISEMENTS_AVAILABLE, list->getCount());
            }
        });
        m_work.reset();
    }

    std::optional<KTPlatform::RunLoop::BackgroundWork> m_work{std::in_place};
    const std::shared_ptr<AdvertisementList> m_advertisements = std::make_shared<AdvertisementList>();
    const KTCore::ObjectRef<AdvertisementThread> m_thread;
};

std::unique_ptr<Service> service;

/// Takes one of the candidates at random, by weight.
Advertisement* draw(std::vector<Advertisement*>& candidates) {
    ktFixed total;
    for (const Advertisement* candidate : candidates) {
        total += candidate->getWeight();
    }
    ktFixed remainder = KTCore::Math::Fixed::random(KTXC_ZERO, total);
    for (auto candidate = candidates.rbegin(); candidate != candidates.rend(); ++candidate) {
        Advertisement* advertisement = *candidate;
        if (remainder <= advertisement->getWeight()) {
            std::erase(candidates, advertisement);
            return advertisement;
        }
        remainder -= advertisement->getWeight();
    }
    return nullptr;
}

void insertByWeight(AdvertisementList& list, Advertisement* advertisement) {
    const auto lighter = std::find_if(list.begin(), list.end(), [&](const Advertisement* other) {
        return other->getWeight() < advertisement->getWeight();
    });
    list.insert(advertisement, static_cast<int>(lighter - list.begin()));
}

} // namespace

int AdvertisementManager::initialize(KTCore::Config* config, bool tablet) {
    shutdown();
    service = std::make_unique<Service>(*config, tablet);
    return KTCore::ERROR_NONE;
}

void AdvertisementManager::shutdown() {
    service.reset();
}

Advertisement* AdvertisementManager::getRandomAdvertisement(const char* category, const Advertisement* exclude) {
    AdvertisementList chosen;
    return getRandomAdvertisements(chosen, 1, category, exclude) == 0 ? nullptr : chosen[0].get();
}

int AdvertisementManager::getRandomAdvertisements(AdvertisementList& out, int count, const char* category,
                                                  const Advertisement* exclude) {
    if (!service) {
        return 0;
    }
    std::vector<Advertisement*> candidates;
    for (const auto& advertisement : service->advertisements()) {
        const bool fits = !category || KTCore::String::icmp(advertisement->getCategory(), category) == 0;
        if (fits && advertisement != exclude && !out.contains(advertisement)) {
            candidates.push_back(advertisement);
        }
    }
    const int countBefore = out.getCount();
    for (int round = 0; round < count && !candidates.empty(); ++round) {
        if (Advertisement* chosen = draw(candidates)) {
            insertByWeight(out, chosen);
        }
    }
    return out.getCount() - countBefore;
}

} // namespace KTExtras
