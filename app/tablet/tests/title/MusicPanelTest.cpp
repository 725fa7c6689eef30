#include "tests/support/wholeapp/WholeAppFixture.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

using KTUI::Button;
using testing::ElementsAre;
using testing::HasSubstr;

class MusicPanel : public WholeAppFixture {
protected:
    void openWhilePlaying() {
        start();
        music.state.track = {"The Harbour Lights", "Coast Road", "/missing/cover.png", 200};
        music.state.isPlaying = true;
        ui.tap("ipodButton");
    }
};

TEST_F(MusicPanel, ShowsTheTimesOfTheTrackEverySecond) {
    openWhilePlaying();
    const struct {
        double duration;
        double elapsed;
        const char* elapsedText;
        const char* remainingText;
        float progress;
    } rows[] = {
        {0, 61, "1:01", "-0:00", 0},
        {200, 203, "3:23", "-0:00", 1},
        {200, 80.3, "1:20", "-2:00", 0.4015F},
        {200, 75.9, "1:15", "-2:04", 0.3795F},
    };
    for (const auto& row : rows) {
        music.state.track->durationSeconds = row.duration;
        music.state.elapsedSeconds = row.elapsed;
        advance(1000);
        EXPECT_EQ(ui.text("ipodElapsedLabel"), row.elapsedText);
        EXPECT_EQ(ui.text("ipodRemainingLabel"), row.remainingText);
        EXPECT_FLOAT_EQ(ui.find<KTUI::ProgressBar>("ipodProgress")->progress(), row.progress);
    }
    screenshotBothWays("tablet-music");
}

TEST_F(MusicPanel, ControlsThePlayer) {
    openWhilePlaying();
    ui.tap("ipodPlayButton");
    EXPECT_FALSE(music.state.isPlaying);
    EXPECT_THAT(ui.find<Button>("ipodPlayButton")->image().name(), HasSubstr("play"));
    ui.tap("ipodPlayButton");
    EXPECT_TRUE(music.state.isPlaying);

    ui.tap("ipodNextButton");
    for (const double elapsed : {3.5, 3.6}) {
        music.state.elapsedSeconds = elapsed;
        ui.tap("ipodBackButton");
    }
    EXPECT_THAT(music.commands, ElementsAre("next", "previous", "beginning"));

    ui.tap("ipodShuffleButton");
    ui.tap("ipodRepeatButton");
    ui.tap("ipodRepeatButton");
    EXPECT_TRUE(music.state.shuffles);
    EXPECT_TRUE(ui.find<Button>("ipodShuffleButton")->isSelected());
    EXPECT_FALSE(music.state.repeatsAll);
}

TEST_F(MusicPanel, OffersThePlaylistsWhenNothingIsPlaying) {
    start();
    ui.tap("ipodButton");
    EXPECT_TRUE(ui.has("Nothing is playing"));
    EXPECT_FALSE(ui.has("ipodProgress"));
    ui.tap("ipodPlayButton");
    EXPECT_TRUE(ui.has("noPlaylistsLabel"));
    ui.screenshot("tablet-music-none");
    ui.tap("Cancel");

    music.library = {{"1", "Road Trip"}, {"2", "Quiet Evening"}};
    ui.tap("ipodNextButton");
    screenshotBothWays("tablet-music-playlists");
    ui.tap("Quiet Evening");
    EXPECT_THAT(music.commands, ElementsAre("playlist Quiet Evening"));
    EXPECT_FALSE(ui.has("Road Trip"));
}

TEST_F(MusicPanel, ClosesOnATapBesideItOrAnotherButtonAndThenLeavesThePlayerAlone) {
    openWhilePlaying();
    const KTUI::ViewPtr track = ui.find("ipodTrackLabel");
    ui.tapAt({100, 400});
    EXPECT_FALSE(ui.has("controlContainer"));
    EXPECT_FALSE(ui.find<Button>("ipodButton")->isSelected());

    ui.rotate();
    ui.application().enterBackground();
    ui.application().enterForeground();
    music.state.track->title = "Night Ferry";
    music.announce();
    EXPECT_EQ(track->shownText(), "Coast Road");

    const auto musicButton = ui.find<Button>("ipodButton");
    for (int press = 0; press < 3; ++press) {
        musicButton->sendActions(KTUI::TouchUpInside);
    }
    ui.settle();
    EXPECT_TRUE(ui.has("Night Ferry")) << "The slide out that was overtaken removes nothing";
    ui.tap("middleBarMap_onDemandButton");
    EXPECT_FALSE(ui.has("controlContainer"));
}

} // namespace
} // namespace Testing
