// Renders every registered scene offscreen in a light and a dark desktop palette:
//   mirvel_screenshots OUTPUT_DIR [NAME_PREFIX]
// The scale comes from QT_SCALE_FACTOR (scripts/screenshots.sh takes the pictures at 2x).
#include "ScreenshotScene.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

#include <cstdio>
#include <string_view>

namespace mirvel::screenshots {

// The vector is created on the first call, so an initialiser in another file can use it before
// main, whatever order the files are initialised in. That order also decides the order of the
// scenes.
std::vector<ScreenshotScene>& registeredScenes() {
    static std::vector<ScreenshotScene> scenes;
    return scenes;
}

namespace {

// The palettes of a plain light and a plain dark desktop theme (the light one is the style's own).
QPalette desktopPalette(bool dark) {
    // Asks the current style, so main has to set Fusion before it calls this.
    if (!dark) return QApplication::style()->standardPalette();
    QPalette palette;
    const QColor window(0x2b, 0x2b, 0x2e), base(0x1e, 0x1e, 0x20), text(0xec, 0xec, 0xee);
    const QColor button(0x36, 0x36, 0x3a), highlight(0x3d, 0x7e, 0xd8), disabled(0x80, 0x80, 0x86);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, button);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabled);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    // The bevel shades are derived from the button colour, so they follow when it changes. Its
    // brightness of 58 becomes about 75 at lighter(130) and about 39 at darker(150).
    palette.setColor(QPalette::Light, button.lighter(130));
    palette.setColor(QPalette::Midlight, button.lighter(115));
    palette.setColor(QPalette::Mid, button.darker(120));
    palette.setColor(QPalette::Dark, button.darker(150));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, highlight.lighter(120));
    // Must come after the calls above: setColor without a group sets all groups, the disabled one
    // included, and would overwrite these.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabled);
    }
    return palette;
}

bool render(const ScreenshotScene& scene, const QDir& output, std::string_view theme) {
    std::unique_ptr<QWidget> widget = scene.build();
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    // 640 x 480 is the size Qt gives a window nobody has sized. Such a widget shrinks or grows to
    // its content, while one with a size of its own, like the peek, keeps it.
    if (widget->size() == QSize(640, 480) || widget->size().isEmpty()) widget->adjustSize();
    widget->show();
    // Lets layout and other queued events finish before the picture is taken.
    QApplication::processEvents();
    const QString file = output.filePath(QString::fromStdString(scene.name + "-" + std::string(theme) + ".png"));
    if (!widget->grab().save(file)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

}  // namespace
}  // namespace mirvel::screenshots

int main(int argc, char** argv) {
    using namespace mirvel::screenshots;
    QApplication app(argc, argv);
    // Checked after QApplication has removed the options it knows, such as -platform, so only our
    // own arguments count.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR [NAME_PREFIX]\n", argv[0]);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(output.path())) return 1;
    // An empty prefix matches every scene; "peek-card" picks both peek-card and
    // peek-card-expanded.
    const std::string_view prefix = argc > 2 ? argv[2] : "";

    QApplication::setStyle(QStyleFactory::create("Fusion"));
    bool ok = true;
    for (const bool dark : {false, true}) {
        // Set before the scenes are built, as each theme builds its widgets anew and they take up
        // this palette.
        QApplication::setPalette(desktopPalette(dark));
        for (const ScreenshotScene& scene : registeredScenes()) {
            // render() stands on the left of && so that it still runs after an earlier failure;
            // one bad file makes the exit code 1 but does not stop the rest.
            if (scene.name.starts_with(prefix)) ok = render(scene, output, dark ? "dark" : "light") && ok;
        }
    }
    return ok ? 0 : 1;
}
