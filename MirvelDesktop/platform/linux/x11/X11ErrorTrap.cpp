#include "platform/linux/x11/X11ErrorTrap.h"

namespace mirvel {
namespace {

thread_local X11ErrorTrap* innermostTrap = nullptr;

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display)
    : display_(display), outer_(innermostTrap), previousHandler_(nullptr) {
    XSync(display_, False);
    innermostTrap = this;
    previousHandler_ = XSetErrorHandler(&X11ErrorTrap::record);
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previousHandler_);
    innermostTrap = outer_;
}

std::optional<unsigned char> X11ErrorTrap::firstError() {
    XSync(display_, False);
    return firstError_;
}

int X11ErrorTrap::record(Display* display, XErrorEvent* error) {
    for (auto* trap = innermostTrap; trap; trap = trap->outer_) {
        if (trap->display_ != display) continue;
        if (!trap->firstError_) trap->firstError_ = error->error_code;
        return 0;
    }
    return 0;
}

}  // namespace mirvel
