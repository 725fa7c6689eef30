#include "tests/support/nav/NavFixture.h"

#include "KTCore/file/ArchiveManager.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTNav/KTNav.h"

namespace Testing {

NavFixture::NavFixture(std::string_view configuration) {
    KTCore::ArchiveManager::loadDirectory(KTCore::File::Root::Bundle, "");
    KTCore::MemoryStream text(configuration);
    config.consume(KTCore::Config::create(configuration.empty() ? nullptr : &text));
    EXPECT_EQ(KTNav::initialize(config), 0);
}

NavFixture::~NavFixture() {
    KTNav::shutdown();
    KTNav::setUnitSystem(KTNav::GeoMath::UnitSystem::Imperial);
}

} // namespace Testing
