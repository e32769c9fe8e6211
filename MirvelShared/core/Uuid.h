#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mirvel {

// A 128-bit identifier whose text is the upper-case canonical form
// ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
class Uuid {
public:
    Uuid() = default;
    explicit Uuid(std::array<std::uint8_t, 16> bytes) : bytes_(bytes) {}

    // A random (version 4) identifier drawn from the system's random source. Throws
    // PlatformError in the unlikely case that the source cannot be read.
    static Uuid random();
    // Accepts the canonical form in either letter case; anything else gives nothing.
    static std::optional<Uuid> fromString(std::string_view text);

    std::string string() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }

    auto operator<=>(const Uuid&) const = default;

private:
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace mirvel
