#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace mirvel {

// Each enumeration stored as text specialises this with its case names in declaration order:
//   template <> struct EnumNames<LanguageMix> {
//       static constexpr std::array<std::pair<LanguageMix, std::string_view>, 4> cases{...};
//   };
template <typename Enum>
struct EnumNames;

template <typename Enum>
concept NamedEnum = requires { EnumNames<Enum>::cases; };

template <NamedEnum Enum>
constexpr std::string_view enumName(Enum value) {
    for (const auto& [candidate, name] : EnumNames<Enum>::cases) {
        if (candidate == value) return name;
    }
    return {};
}

// Case-sensitive, as the stored forms require.
template <NamedEnum Enum>
constexpr std::optional<Enum> enumFromName(std::string_view name) {
    for (const auto& [candidate, candidateName] : EnumNames<Enum>::cases) {
        if (candidateName == name) return candidate;
    }
    return std::nullopt;
}

}  // namespace mirvel
