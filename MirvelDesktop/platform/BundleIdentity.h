#pragma once

#include <string_view>

namespace mirvel {

// The application's identity: desktop file id, D-Bus names, autostart file and log subsystem.
inline constexpr std::string_view bundleIdentifier = "com.orvath.Mirvel";

}  // namespace mirvel
