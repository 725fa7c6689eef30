#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KTUI/Geometry.h"

namespace KTUI {
class ActionSheet;
class Button;
class View;
} // namespace KTUI

/// The ways in which a place can be shared.
enum class ShareType : int { Email = 0, Tweet = 1, Facebook = 2, Unknown = 3 };

/// Small helpers that the screens share. Main thread only. A null view or button is ignored.
class Utilities {
public:
    Utilities() = delete;

    // Each replaces a part of the view's frame and leaves the rest.
    static void setX(float x, KTUI::View* view);
    static void setY(float y, KTUI::View* view);
    static void setOrigin(KTUI::Point origin, KTUI::View* view);
    static void setWidth(float width, KTUI::View* view);
    static void setHeight(float height, KTUI::View* view);
    static void setSize(KTUI::Size size, KTUI::View* view);
    static void setXAndWidth(float x, float width, KTUI::View* view);
    static void setYAndHeight(float y, float height, KTUI::View* view);
    /// Adds the two amounts.
    static void changeYAndHeight(float yChange, float heightChange, KTUI::View* view);
    /// Logs the frame and whether the view is hidden.
    static void debugPrintFrameForView(const KTUI::View* view, const std::string& prefix);

    /// Makes the background images of all the button's states stretchable. A cap of 0 stretches that whole axis.
    static void setStretchableArea(KTUI::Button* button, int leftCapWidth, int topCapHeight = 0);

    /// An alert with no title and one button.
    static void showSimpleAlertWithMessage(const std::string& message);
    /// The same with a text of the string table.
    static void showSimpleAlertWithMessageID(const char* key);

    /// The kind of device, for reports.
    static std::string getHardwareString();

    /// Steps the preference PreflightSpeed through 1, 2, 4 and 8, and announces EVENT_SIMULATION_SPEED_CHANGED.
    static void incrementSimulationSpeed();

    /// Compares exactly.
    static ShareType shareTypeForString(std::string_view name);
    static const char* stringForShareType(ShareType type);
    /// A tweet is finished and sent in the user's browser, so there must be one.
    static bool canTweet();
    /// The page on which the browser shows a tweet ready to be sent.
    static std::string tweetURL(const std::string& text, const std::string& link);
    static std::vector<ShareType> getAllowedShareTypes();
    /// A button for each allowed type, titled with its name, and "Cancel". The caller shows it.
    static std::shared_ptr<KTUI::ActionSheet> shareActionSheet();

    /// One flag for the whole application, false at first.
    static bool tapToExpand();
    static void setTapToExpand(bool enabled);

    /// Percent-encodes every byte but the letters, the digits and "-._~".
    static std::string encodedForURLParam(std::string_view text);
    /// Nothing for a broken escape, a zero byte or what is not UTF-8.
    static std::optional<std::string> decodedFromURLParam(std::string_view text);
};
