#pragma once

#include <compare>
#include <ostream>
#include <string>
#include <string_view>

namespace mirvel {

// A UTF-8 text whose equality is canonical equivalence (NFC), so records can compare their texts
// with `= default` and still treat "é" and "e\u0301" as the same text.
class Text {
public:
    Text() = default;
    Text(std::string value) : value_(std::move(value)) {}
    Text(std::string_view value) : value_(value) {}
    Text(const char* value) : value_(value) {}

    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    bool empty() const { return value_.empty(); }

    friend bool operator==(const Text& lhs, const Text& rhs);

private:
    std::string value_;
};

inline std::ostream& operator<<(std::ostream& out, const Text& text) { return out << text.str(); }

}  // namespace mirvel
