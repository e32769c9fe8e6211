#include "live/x11/LiveDesktop.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace mirvel {
namespace {

using testing::HelperProcess;
using testing::runEventsUntil;

// An X server of its own with two monitors side by side on one screen, the way a laptop with
// an external display looks: "left" (1280 x 800, primary) and, to its right and 32 pixels
// lower, "right" (1024 x 768). It never resets, so the monitors stay set between clients.
class TwoMonitorDisplay {
public:
    TwoMonitorDisplay() {
        for (int number = 200 + getpid() % 400; !server_ && number < 700; ++number) {
            if (QFileInfo::exists(QString("/tmp/.X%1-lock").arg(number))) continue;
            name_ = QString(":%1").arg(number);
            server_ = std::make_unique<HelperProcess>(
                "Xvfb", QStringList{name_, "-noreset", "-nolisten", "tcp", "-screen", "0", "2304x800x24"});
        }
        const QString socket = "/tmp/.X11-unix/X" + name_.mid(1);
        if (!runEventsUntil([&] { return QFileInfo::exists(socket); })) return;
        run({"--setmonitor", "left", "1280/338x800/211+0+0", "screen"});
        run({"--setmonitor", "right", "1024/271x768/203+1280+32", "none"});
        const QByteArray monitors = run({"--listmonitors"});
        ready_ = monitors.contains("Monitors: 2") && monitors.contains(" left ") && monitors.contains(" right ");
    }

    bool isReady() const { return ready_; }
    const QString& name() const { return name_; }

private:
    QByteArray run(const QStringList& arguments) const {
        HelperProcess xrandr("xrandr", QStringList{"-d", name_} + arguments);
        return xrandr.waitForOutput();
    }

    QString name_;
    std::unique_ptr<HelperProcess> server_;
    bool ready_ = false;
};

TEST(PanelOnTwoMonitors, AHiddenPanelOpensOnTheMonitorUnderThePointer) {
    testing::ensureApplication();
    TwoMonitorDisplay display;
    ASSERT_TRUE(display.isReady());

    const auto probe = [&](int x, int y) {
        HelperProcess placed(QStringLiteral(MIRVEL_PANEL_SCREEN_PROBE),
                             {"-display", display.name(), QString::number(x), QString::number(y)});
        return QString::fromUtf8(placed.waitForOutput()).split('\n', Qt::SkipEmptyParts);
    };
    EXPECT_EQ(probe(1500, 300), (QStringList{"chosen right", "frame 1562 44 460 744", "on right"}));
    EXPECT_EQ(probe(300, 400), (QStringList{"chosen left", "frame 410 12 460 776", "on left"}));
}

}  // namespace
}  // namespace mirvel
