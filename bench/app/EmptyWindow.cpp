#include "bench/app/EmptyWindow.h"

#include "KTUI/Application.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

namespace {

class WhiteWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect({}, size()), Qt::white); }
};

} // namespace

int showEmptyWindow(int argc, char** argv) {
    const QGuiApplication application(argc, argv);
    const KTUI::Size size = KTUI::Application::screenSize(KTUI::Edition::Tablet);
    WhiteWindow window;
    window.resize(static_cast<int>(size.width), static_cast<int>(size.height));
    window.show();
    return QGuiApplication::exec();
}
