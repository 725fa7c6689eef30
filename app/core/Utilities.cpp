#include "app/core/Utilities.h"

#include "KTCore/event/EventManager.h"
#include "KTCore/system/Console.h"
#include "KTPlatform/Device.h"
#include "KTPlatform/desktop/Desktop.h"
#include "KTUI/ActionSheet.h"
#include "KTUI/Alert.h"
#include "KTUI/Button.h"
#include "app/core/Strings.h"
#include "app/stores/AppEvents.h"
#include "app/stores/PrefsManager.h"

#include <algorithm>
#include <bit>
#include <charconv>

using KTUI::Rect;
using KTUI::View;

namespace {

constexpr float kSlowestSimulation = 1.0f;
constexpr float kFastestSimulation = 8.0f;

constexpr const char* kTweetPage = "https://twitter.com/intent/tweet";
/// By ShareType.
constexpr const char* kShareTypeNames[] = {"Email", "Tweet", "Facebook", "Unknown"};

/// The names by which reports know these model identifiers.
constexpr std::pair<std::string_view, std::string_view> kModelNames[] = {
    {"iPhone1,1", "iPhone 1G"},   {"iPhone1,2", "iPhone 3G"},        {"iPhone2,1", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4"},    {"iPhone3,3", "Verizon iPhone 4"}, {"iPod1,1", "iPod Touch 1G"},
    {"iPod2,1", "iPod Touch 2G"}, {"iPod3,1", "iPod Touch 3G"},      {"iPod4,1", "iPod Touch 4G"},
    {"iPad1,1", "iPad"},          {"iPad2,1", "iPad 2 WiFi"},        {"iPad2,2", "iPad 2 3G"},
    {"i386", "iPhone Simulator"},
};

bool g_tapToExpand = false;

/// One number of a frame, and what it becomes.
using FramePart = std::pair<float Rect::*, float>;

void replaceInFrame(View* view, std::initializer_list<FramePart> parts) {
    if (!view) {
        return;
    }
    Rect frame = view->frame();
    for (const auto& [field, value] : parts) {
        frame.*field = value;
    }
    view->setFrame(frame);
}

bool isUnreserved(char character) {
    return KTCore::String::isAlpha(character) || KTCore::String::isNumber(character) ||
           std::string_view("-._~").find(character) != std::string_view::npos;
}

/// Whether every character has the number of bytes that its first one announces.
bool isUTF8(std::string_view text) {
    constexpr int kLongestCharacterBytes = 4;
    int bytesToCome = 0;
    for (const char byte : text) {
        const int leadingOnes = std::countl_one(static_cast<unsigned char>(byte));
        const bool continuesCharacter = leadingOnes == 1;
        if (continuesCharacter != (bytesToCome > 0) || leadingOnes > kLongestCharacterBytes) {
            return false;
        }
        bytesToCome = continuesCharacter ? bytesToCome - 1 : std::max(leadingOnes - 1, 0);
    }
    return bytesToCome == 0;
}

} // namespace

void Utilities::setX(float x, View* view) {
    replaceInFrame(view, {{&Rect::x, x}});
}

void Utilities::setY(float y, View* view) {
    replaceInFrame(view, {{&Rect::y, y}});
}

void Utilities::setOrigin(KTUI::Point origin, View* view) {
    replaceInFrame(view, {{&Rect::x, origin.x}, {&Rect::y, origin.y}});
}

void Utilities::setWidth(float width, View* view) {
    replaceInFrame(view, {{&Rect::width, width}});
}

void Utilities::setHeight(float height, View* view) {
    replaceInFrame(view, {{&Rect::height, height}});
}

void Utilities::setSize(KTUI::Size size, View* view) {
    replaceInFrame(view, {{&Rect::width, size.width}, {&Rect::height, size.height}});
}

void Utilities::setXAndWidth(float x, float width, View* view) {
    replaceInFrame(view, {{&Rect::x, x}, {&Rect::width, width}});
}

void Utilities::setYAndHeight(float y, float height, View* view) {
    replaceInFrame(view, {{&Rect::y, y}, {&Rect::height, height}});
}

void Utilities::changeYAndHeight(float yChange, float heightChange, View* view) {
    if (view) {
        setYAndHeight(view->frame().y + yChange, view->frame().height + heightChange, view);
    }
}

void Utilities::debugPrintFrameForView(const View* view, const std::string& prefix) {
    if (view) {
        const Rect frame = view->frame();
        KTCore::Console::print("App", "%30s %3d, %3d, %3d, %3d Hidden-%s", prefix.c_str(), static_cast<int>(frame.x),
                               static_cast<int>(frame.y), static_cast<int>(frame.width), static_cast<int>(frame.height),
                               view->isHidden() ? "YES" : "NO");
    }
}

void Utilities::setStretchableArea(KTUI::Button* button, int leftCapWidth, int topCapHeight) {
    if (button) {
        button->stretchBackgroundImages(static_cast<float>(leftCapWidth), static_cast<float>(topCapHeight));
    }
}

void Utilities::showSimpleAlertWithMessage(const std::string& message) {
    KTUI::Alert::present("", message, {getString("OK")});
}

void Utilities::showSimpleAlertWithMessageID(const char* key) {
    showSimpleAlertWithMessage(getString(key));
}

std::string Utilities::getHardwareString() {
    const std::string model = KTPlatform::Device::model();
    for (const auto& [identifier, name] : kModelNames) {
        if (identifier == model) {
            return std::string(name);
        }
    }
    return model;
}

void Utilities::incrementSimulationSpeed() {
    const float speed = PrefsManager::get(PrefFloatName::PreflightSpeed);
    PrefsManager::set(PrefFloatName::PreflightSpeed, speed < kFastestSimulation ? speed * 2 : kSlowestSimulation);
    KTCore::EventManager::broadcastEvent(EVENT_SIMULATION_SPEED_CHANGED);
}

ShareType Utilities::shareTypeForString(std::string_view name) {
    for (const ShareType type : {ShareType::Email, ShareType::Tweet, ShareType::Facebook}) {
        if (name == stringForShareType(type)) {
            return type;
        }
    }
    return ShareType::Unknown;
}

const char* Utilities::stringForShareType(ShareType type) {
    return kShareTypeNames[std::min(static_cast<size_t>(type), static_cast<size_t>(ShareType::Unknown))];
}

bool Utilities::canTweet() {
    return KTPlatform::Desktop::current().canOpenURL(kTweetPage);
}

std::string Utilities::tweetURL(const std::string& text, const std::string& link) {
    return std::string(kTweetPage) + "?text=" + encodedForURLParam(text) + "&url=" + encodedForURLParam(link);
}

std::vector<ShareType> Utilities::getAllowedShareTypes() {
    if (canTweet()) {
        return {ShareType::Email, ShareType::Tweet, ShareType::Facebook};
    }
    return {ShareType::Email, ShareType::Facebook};
}

std::shared_ptr<KTUI::ActionSheet> Utilities::shareActionSheet() {
    std::vector<std::string> buttons;
    for (const ShareType type : getAllowedShareTypes()) {
        buttons.emplace_back(stringForShareType(type));
    }
    buttons.emplace_back("Cancel");
    return std::make_shared<KTUI::ActionSheet>("Share Location Using:", std::move(buttons));
}

bool Utilities::tapToExpand() {
    return g_tapToExpand;
}

void Utilities::setTapToExpand(bool enabled) {
    g_tapToExpand = enabled;
}

std::string Utilities::encodedForURLParam(std::string_view text) {
    std::string encoded;
    for (const char character : text) {
        if (isUnreserved(character)) {
            encoded += character;
        } else {
            encoded += KTCore::String::formatted("%%%02X", static_cast<unsigned char>(character)).view();
        }
    }
    return encoded;
}

std::optional<std::string> Utilities::decodedFromURLParam(std::string_view text) {
    constexpr size_t kDigits = 2;
    constexpr int kHexadecimal = 16;
    std::string result;
    for (size_t at = 0; at < text.size(); ++at) {
        auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '%') {
            const std::string_view digits = text.substr(at + 1, kDigits);
            const char* end = std::from_chars(digits.data(), digits.data() + digits.size(), byte, kHexadecimal).ptr;
            if (end != digits.data() + kDigits) {
                return std::nullopt;
            }
            at += kDigits;
        }
        if (byte == 0) {
            return std::nullopt;
        }
        result += static_cast<char>(byte);
    }
    return isUTF8(result) ? std::optional(result) : std::nullopt;
}
