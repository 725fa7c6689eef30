#include "KTPlatform/position/PositionSource.h"

#include "KTPlatform/position/GpsdSource.h"

namespace KTPlatform {

namespace {

PositionSource::Factory g_factory;

} // namespace

void PositionSource::setFactory(Factory factory) {
    g_factory = std::move(factory);
}

std::unique_ptr<PositionSource> PositionSource::create() {
    return g_factory ? g_factory() : std::make_unique<GpsdSource>();
}

} // namespace KTPlatform
