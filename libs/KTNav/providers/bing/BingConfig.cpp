#include "KTNav/providers/bing/BingConfig.h"

#include "KTCore/config/Config.h"
#include "KTNav/KTNav.h"

namespace KTNav {

const KTCore::Dictionary& getBingConfigGroup(Context::Type) {
    return getConfig()->getGroup(BingConfigGroup);
}

} // namespace KTNav
