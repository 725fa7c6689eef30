#include "KTUI/Application.h"

#include "KTCore/system/Console.h"
#include "KTPlatform/RunLoop.h"
#include "KTUI/internal/Animator.h"
#include "KTUI/internal/DesktopLoop.h"
#include "KTUI/internal/DesktopWindow.h"
#include "KTUI/internal/Pixels.h"
#include "KTUI/internal/QtBridge.h"

#include <QFontDatabase>
#include <QInputDevice>

#include <fontconfig/fontconfig.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace KTUI {

namespace {

const Size kTabletScreen(1024, 768);
const Size kPhoneScreen(480, 320);
const Size kExternalScreen(854, 480);

Application* sharedApplication = nullptr;

/// The locale that the process has once Qt has started: the user's, but numbers written with a point.
locale_t localeAfterQtsStart() {
    locale_t users = newlocale(LC_ALL_MASK, "", nullptr);
    if (!users) {
        users = newlocale(LC_ALL_MASK, "C", nullptr);
    }
    const locale_t plainNumbers = users ? newlocale(LC_NUMERIC_MASK, "C", users) : nullptr;
    if (users && !plainNumbers) {
        freelocale(users);
    }
    return plainNumbers;
}

/// Qt sets the process's locale while it starts, which no other thread may read meanwhile; the font library reads the
/// numbers of its configuration by the locale. So the configuration is read in a copy of the locale that Qt leaves,
/// which is the one it was read in when Qt's start came first.
void loadFontConfiguration() {
    const locale_t locale = localeAfterQtsStart();
    if (locale) {
        uselocale(locale);
    }
    FcInit();
    if (locale) {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(locale);
    }
}

/// The font library loads its configuration and caches at its first use. Two threads that both find it unloaded
/// would each load it, so whoever lists the fonts waits for this first.
class FontPreparation {
public:
    FontPreparation() : m_thread(loadFontConfiguration) {}
    FontPreparation(const FontPreparation&) = delete;
    FontPreparation& operator=(const FontPreparation&) = delete;
    ~FontPreparation() { await(); }

    void await() {
        const std::lock_guard lock(m_mutex);
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

private:
    std::mutex m_mutex;
    std::thread m_thread;
};

std::unique_ptr<FontPreparation>& fontPreparation() {
    static std::unique_ptr<FontPreparation> preparation;
    return preparation;
}

/// The first screen's pictures, text and icons wait for the list of the image format plugins, that of the machine's
/// fonts and the icon font's file, which either thread may look up; the main thread meanwhile opens the window. The
/// plugins come first: their list is quick, and the sanitized build's checks of the image reader's classes need a
/// free file descriptor the first time, which a process that the tests starve of them soon lacks.
void lookUpFontsAndImageFormats(FontPreparation* fonts) {
    listImageFormatPlugins();
    if (fonts) {
        fonts->await();
    }
    QFontDatabase::families();
    preferPlainIconFont();
}

bool hasTouchScreen() {
    const QList<const QInputDevice*> devices = QInputDevice::devices();
    return std::any_of(devices.begin(), devices.end(), [](const QInputDevice* device) {
        return device->type() == QInputDevice::DeviceType::TouchScreen;
    });
}

} // namespace

void Application::prepareFonts() {
    if (!fontPreparation() && !sharedApplication) {
        fontPreparation() = std::make_unique<FontPreparation>();
    }
}

Size Application::screenSize(Edition edition) {
    return edition == Edition::Tablet ? kTabletScreen : kPhoneScreen;
}

Size Application::externalScreenSize() {
    return kExternalScreen;
}

Application::Application(Options options) : m_options(std::move(options)) {
    startQt();
    m_lookup = std::jthread(lookUpFontsAndImageFormats, fontPreparation().get());
    KTPlatform::Device::configure(m_options.edition, 1);
    const Size size = screenSize(m_options.edition);
    m_mainWindow = std::make_shared<Window>(m_options.landscape ? size : Size(size.height, size.width));
    if (m_options.touchScreen.value_or(hasTouchScreen())) {
        m_mainWindow->expectTouches();
    }
    sharedApplication = this;
    setExternalScreenConnected(m_options.external);
}

Application::~Application() {
    m_desktopExternal.reset();
    m_desktopMain.reset();
    m_externalWindow.reset();
    m_mainWindow.reset();
    Animator::abandonAll();
    sharedApplication = nullptr;
}

Application* Application::shared() {
    return sharedApplication && sharedApplication->m_mainWindow ? sharedApplication : nullptr;
}

Orientation Application::orientation() {
    return shared() ? shared()->m_mainWindow->orientation() : Orientation::LandscapeRight;
}

int Application::run(ApplicationDelegate& delegate) {
    if (!hasDisplay()) {
        KTCore::Console::printError("KTUI", "no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
        return EXIT_FAILURE;
    }
    const auto start = [&] {
        showMainWindow();
        showExternalWindow();
        launch(delegate);
    };
    runDesktopLoop(start, [this] { return m_quitting; });
    m_desktopExternal.reset();
    m_desktopMain.reset();
    terminate();
    return EXIT_SUCCESS;
}

void Application::showMainWindow() {
    const std::optional<Size> openingExternal = m_externalWindow ? std::optional<Size>(kExternalScreen) : std::nullopt;
    m_desktopMain =
        std::make_unique<DesktopWindow>(m_mainWindow, DesktopWindow::Options{.title = m_options.title,
                                                                             .screen = screenSize(m_options.edition),
                                                                             .fullscreen = m_options.fullscreen,
                                                                             .remembersPlace = true,
                                                                             .opensWith = openingExternal});
    m_desktopMain->onClose = [this] { quit(); };
    m_desktopMain->onMinimise = [this](bool minimised) { minimised ? enterBackground() : enterForeground(); };
}

void Application::showExternalWindow() {
    m_desktopExternal.reset();
    if (!m_desktopMain || !m_externalWindow) {
        return;
    }
    const std::string& title = m_options.externalTitle.empty() ? m_options.title : m_options.externalTitle;
    m_desktopExternal = std::make_unique<DesktopWindow>(
        m_externalWindow,
        DesktopWindow::Options{
            .title = title, .screen = kExternalScreen, .external = true, .beside = m_desktopMain->frame()});
    // Later, because it destroys the window that is handling the event.
    m_desktopExternal->onClose = [this] { m_mainWindow->after(0, [this] { setExternalScreenConnected(false); }); };
}

void Application::quit() {
    m_quitting = true;
    KTPlatform::RunLoop::post([] {});
}

void Application::launch(ApplicationDelegate& delegate) {
    m_delegate = &delegate;
    delegate.applicationDidFinishLaunching();
    send(m_delegate, &ApplicationDelegate::applicationDidBecomeActive);
}

void Application::enterBackground() {
    if (!std::exchange(m_inBackground, true)) {
        m_mainWindow->cancelTouches();
        send(m_delegate, &ApplicationDelegate::applicationWillResignActive);
        send(m_delegate, &ApplicationDelegate::applicationDidEnterBackground);
    }
}

void Application::enterForeground() {
    if (std::exchange(m_inBackground, false)) {
        send(m_delegate, &ApplicationDelegate::applicationWillEnterForeground);
        send(m_delegate, &ApplicationDelegate::applicationDidBecomeActive);
    }
}

bool Application::openURL(const std::string& url) {
    return send(m_delegate, &ApplicationDelegate::handleOpenURL, url);
}

void Application::terminate() {
    // The completions of animations would call screens whose libraries have been shut down.
    Animator::abandonAll();
    send(std::exchange(m_delegate, nullptr), &ApplicationDelegate::applicationWillTerminate);
}

void Application::setExternalScreenConnected(bool connected) {
    if (connected == (m_externalWindow != nullptr)) {
        return;
    }
    const std::shared_ptr<Window> old =
        std::exchange(m_externalWindow, connected ? std::make_shared<Window>(kExternalScreen) : nullptr);
    showExternalWindow();
    send(m_delegate, &ApplicationDelegate::externalScreenDidChange);
    send(old, &View::removeAllSubviews);
}

} // namespace KTUI
