#pragma once

#include "KTPlatform/Device.h"
#include "KTUI/Window.h"

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace KTUI {

class DesktopWindow;

using Edition = KTPlatform::Device::Edition;

/// Hears of the application's life, on the main thread.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual void applicationDidFinishLaunching() {}
    /// After launching, and after returning to the foreground.
    virtual void applicationDidBecomeActive() {}
    /// These two follow each other when the window is minimised. Losing the focus means nothing.
    virtual void applicationWillResignActive() {}
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    /// Once: when the window is closed, on SIGINT, SIGTERM or SIGHUP, or after quit().
    virtual void applicationWillTerminate() {}
    virtual bool handleOpenURL(const std::string& /*url*/) { return false; }
    /// Application::externalWindow() has come or gone.
    virtual void externalScreenDidChange() {}
};

/// The windows and the life cycle. At most one exists at a time, on the main thread.
class Application {
public:
    struct Options {
        Edition edition = Edition::Tablet;
        /// At the start; afterwards the shape of the desktop window decides.
        bool landscape = true;
        bool fullscreen = false;
        /// Opens the second screen, on a second monitor if there is one.
        bool external = false;
        /// Whether the main window's screen takes touches; unset, the machine's input devices tell.
        std::optional<bool> touchScreen = {};
        std::string title = {};
        /// That of the second screen's window, which a task bar tells apart from the main one by it; the main
        /// window's when empty.
        std::string externalTitle = {};
    };

    /// The sizes of the windows in points, in landscape.
    static Size screenSize(Edition edition);
    static Size externalScreenSize();

    /// Reads the machine's font configuration on a thread of its own, which Qt's start would otherwise leave to the
    /// first screen's text to wait for. Call once, on the main thread, before the Application is made.
    static void prepareFonts();

    /// Also tells KTPlatform::Device the edition.
    explicit Application(Options options);
    ~Application();
    /// Null when there is none.
    static Application* shared();

    /// Shows the windows on the desktop, launches, runs the loop until the end and terminates. Returns the exit status.
    int run(ApplicationDelegate& delegate);
    /// Ends run() when the present pass of the loop is over.
    void quit();
    bool isQuitting() const { return m_quitting; }

    /// The steps of run(), which tests take themselves. None shows anything on the desktop.
    void launch(ApplicationDelegate& delegate);
    void enterBackground();
    void enterForeground();
    bool openURL(const std::string& url);
    void terminate();
    void setExternalScreenConnected(bool connected);

    Edition edition() const { return m_options.edition; }
    bool isInBackground() const { return m_inBackground; }
    const std::shared_ptr<Window>& mainWindow() const { return m_mainWindow; }
    /// Null without a second screen.
    const std::shared_ptr<Window>& externalWindow() const { return m_externalWindow; }

    static bool isTablet() { return KTPlatform::Device::isTablet(); }
    /// That of the main window; landscape when there is no application.
    static Orientation orientation();

private:
    void showMainWindow();
    void showExternalWindow();

    Options m_options;
    ApplicationDelegate* m_delegate = nullptr;
    std::shared_ptr<Window> m_mainWindow;
    std::shared_ptr<Window> m_externalWindow;
    std::unique_ptr<DesktopWindow> m_desktopMain;
    std::unique_ptr<DesktopWindow> m_desktopExternal;
    bool m_inBackground = false;
    bool m_quitting = false;
    /// Finds the machine's fonts and image formats while the window opens.
    std::jthread m_lookup;
};

} // namespace KTUI
