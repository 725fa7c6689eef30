#include "app/screens/settings/form/SettingsItemDeluxeRadioButtons.h"
#include "app/screens/settings/form/SettingsItemProgress.h"
#include "app/screens/settings/form/SettingsItemRadioButtons.h"
#include "app/screens/settings/form/SettingsItemSpinner.h"
#include "app/screens/settings/form/SettingsItemToggle.h"
#include "app/screens/settings/form/SettingsItemVolumeView.h"
#include "app/screens/tests/settings/SettingsFixture.h"

namespace Testing {
namespace {

using KTUI::Rect;

class Form : public SettingsFixture {
protected:
    void SetUp() override {
        launchOptions.landscape = false;
        start();
        open("General");
    }
};

TEST_F(Form, RowsShareTheirWidthExactly) {
    const Rect frame{0, 0, 320, 0};
    const auto bar = std::make_shared<SettingsItemRadioButtons>(frame);
    for (const char* title : {"a", "b", "c", "d"}) {
        bar->addButtonWithLabel(title, {});
    }
    bar->updateLayout();
    EXPECT_EQ(bar->subviews().back()->frame(), Rect(228, 0, 72, 38));
    bar->setText("mph");
    bar->updateLayout();
    EXPECT_EQ(bar->subviews().back()->frame(), Rect(180, 0, 56, 38));

    const auto progress = std::make_shared<SettingsItemProgress>(frame);
    for (const auto& [share, end] : {std::pair{0.0F, 33}, {1.0F, 295}}) {
        progress->setProgress(share);
        EXPECT_EQ(progress->subviews().back()->frame().right(), end);
    }

    const auto list = std::make_shared<SettingsItemDeluxeRadioButtons>(frame);
    for (int entry = 0; entry <= SettingsItemChoice::kCapacity; ++entry) {
        list->addButtonWithLabel("voice", {}, {});
    }
    EXPECT_FALSE(list->getPreviewButton(SettingsItemChoice::kCapacity));
    list->selectButtonAtIndex(1);
    EXPECT_EQ(list->selectedIndex(), 1);
    list->selectButtonAtIndex(list->getCount());
    EXPECT_EQ(list->selectedIndex(), SettingsItemChoice::kNoSelection);
}

TEST_F(Form, ItsSwitchesAndMarksShowTheirTitlesAsTheyAreWrittenInTheirTooltips) {
    const auto form = push<SettingsDetailViewController>();
    const auto voices = form->addRow<SettingsItemDeluxeRadioButtons>();
    voices->addButtonWithLabel("McKenzie", {}, {});
    form->addRow<SettingsItemToggle>()->setText("WiFi");
    form->updateLayout();
    ui.settle();
    const auto tipOf = [this](const std::string& name) {
        const KTUI::ViewPtr view = ui.find(name);
        return ui.window().toolTipAt(view->convertTo(view->bounds().center(), nullptr));
    };
    for (const char* title : {"McKenzie", "Preview McKenzie", "WiFi"}) {
        EXPECT_EQ(tipOf(title), title);
    }
}

TEST_F(Form, ItsCardsLieOnTheLooksSurfaceEitherWayRound) {
    expectTheLooksSurfaceAroundTheCards();
    ui.rotate();
    open("Voice & Sound");
    expectTheLooksSurfaceAroundTheCards();
}

TEST_F(Form, TheVolumeControlExistsOnlyWhileItIsInSight) {
    const auto form = push<SettingsDetailViewController>();
    const auto volume = form->addRow<SettingsItemVolumeView>();
    // It is as high as the page.
    form->addRow<SettingsItemSpinner>();
    form->addButton("Last", {});
    form->updateLayout();
    EXPECT_TRUE(volume->enabled());
    EXPECT_TRUE(std::dynamic_pointer_cast<SettingsItemBottom>(form->items().back()));

    ui.wheel("scrollView", 1000);
    EXPECT_FALSE(volume->enabled());
    ui.wheel("scrollView", -1000);
    EXPECT_TRUE(volume->enabled());
    terminate();
    EXPECT_FALSE(volume->enabled());
}

} // namespace
} // namespace Testing
