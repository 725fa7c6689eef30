#pragma once

#include "KTCore/file/ArchiveManager.h"
#include "KTRender3D/CommandBuffer.h"
#include "KTRender3D/OffscreenView.h"
#include "KTRender3D/RenderManager.h"
#include "tests/support/core/CoreFixture.h"

#include <gmock/gmock.h>

namespace KTRender3D {

/// A real OpenGL surface with its render context, which finds assets in the home.
class RenderFixture : public Testing::CoreFixture {
protected:
    static constexpr int kSide = 64;

    void SetUp() override {
        KTCore::ArchiveManager::loadDirectory(KTCore::File::Root::Home, "");
        ASSERT_TRUE(view);
        context = createContext(*view);
    }

    static std::unique_ptr<RenderContext> createContext(OffscreenView& surface) {
        RenderContext* created = nullptr;
        EXPECT_EQ(RenderManager::createRenderContext(&surface, &created), 0);
        return std::unique_ptr<RenderContext>(created);
    }

    static KTCore::ObjectRef<KTCore::Image> image(KTCore::Color color, int width, int height,
                                                  KTCore::Image::Format format = KTCore::Image::R8G8B8A8) {
        return KTCore::adoptRef(KTCore::Image::create(color, width, height, format));
    }

    template <class Asset>
    KTCore::ObjectRef<Asset> load(const char* name) {
        return context->assets()->load<Asset>(Asset::kAssetKind, name);
    }

    std::unique_ptr<OffscreenView> view = OffscreenView::create(kSide, kSide);
    std::unique_ptr<RenderContext> context;
};

} // namespace KTRender3D
