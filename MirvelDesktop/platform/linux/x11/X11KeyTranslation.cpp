#include "platform/linux/x11/X11KeyTranslation.h"

#include "platform/InputEvent.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <utility>

namespace mirvel {
namespace {

// Virtual key codes of the reference (US) layout and the keysym each key produces unshifted.
// Sized by its entries: a slot left over would hold a key whose symbol is NoSymbol.
constexpr auto keysByCode = std::to_array<std::pair<std::uint16_t, X11Keysym>>({
    {0, XK_a},           {11, XK_b},          {8, XK_c},           {2, XK_d},           {14, XK_e},
    {3, XK_f},           {5, XK_g},           {4, XK_h},           {34, XK_i},          {38, XK_j},
    {40, XK_k},          {37, XK_l},          {46, XK_m},          {45, XK_n},          {31, XK_o},
    {35, XK_p},          {12, XK_q},          {15, XK_r},          {1, XK_s},           {17, XK_t},
    {32, XK_u},          {9, XK_v},           {13, XK_w},          {7, XK_x},           {16, XK_y},
    {6, XK_z},           {29, XK_0},          {18, XK_1},          {19, XK_2},          {20, XK_3},
    {21, XK_4},          {23, XK_5},          {22, XK_6},          {26, XK_7},          {28, XK_8},
    {25, XK_9},          {49, XK_space},      {36, XK_Return},     {48, XK_Tab},        {53, XK_Escape},
    {51, XK_BackSpace},  {117, XK_Delete},    {27, XK_minus},      {24, XK_equal},      {33, XK_bracketleft},
    {30, XK_bracketright}, {42, XK_backslash}, {41, XK_semicolon}, {39, XK_apostrophe}, {50, XK_grave},
    {43, XK_comma},      {47, XK_period},     {44, XK_slash},      {122, XK_F1},        {120, XK_F2},
    {99, XK_F3},         {118, XK_F4},        {96, XK_F5},         {97, XK_F6},         {98, XK_F7},
    {100, XK_F8},        {101, XK_F9},        {109, XK_F10},       {103, XK_F11},       {111, XK_F12},
    {123, XK_Left},      {124, XK_Right},     {125, XK_Down},      {126, XK_Up},        {115, XK_Home},
    {119, XK_End},       {116, XK_Page_Up},   {121, XK_Page_Down}, {76, XK_KP_Enter},   {57, XK_Caps_Lock},
    {55, XK_Super_L},    {54, XK_Super_R},    {56, XK_Shift_L},    {60, XK_Shift_R},    {58, XK_Alt_L},
    {61, XK_Alt_R},      {59, XK_Control_L},  {62, XK_Control_R},
});

// Keysyms that other levels or layouts give the same physical keys.
constexpr std::array<std::pair<X11Keysym, std::uint16_t>, 3> alternativeKeysyms{{
    {XK_ISO_Left_Tab, 48},
    {XK_Meta_L, 58},
    {XK_Meta_R, 61},
}};

constexpr std::array<std::pair<std::uint64_t, unsigned>, 4> modifierMasks{{
    {modifierFlags::shift, ShiftMask},
    {modifierFlags::control, ControlMask},
    {modifierFlags::option, Mod1Mask},
    {modifierFlags::command, Mod4Mask},
}};

}  // namespace

std::optional<X11Keysym> x11KeysymForKeyCode(std::uint16_t keyCode) {
    const auto found = std::find_if(keysByCode.begin(), keysByCode.end(), [&](const auto& entry) { return entry.first == keyCode; });
    if (found == keysByCode.end()) return std::nullopt;
    return found->second;
}

std::optional<std::uint16_t> keyCodeForX11Keysym(X11Keysym keysym) {
    if (keysym >= XK_A && keysym <= XK_Z) keysym += XK_a - XK_A;
    const auto found = std::find_if(keysByCode.begin(), keysByCode.end(), [&](const auto& entry) { return entry.second == keysym; });
    if (found != keysByCode.end()) return found->first;
    const auto alternative =
        std::find_if(alternativeKeysyms.begin(), alternativeKeysyms.end(), [&](const auto& entry) { return entry.first == keysym; });
    if (alternative != alternativeKeysyms.end()) return alternative->second;
    return std::nullopt;
}

unsigned x11ModifierMask(std::uint64_t flags) {
    unsigned mask = 0;
    for (const auto& [flag, x11Mask] : modifierMasks) {
        if ((flags & flag) != 0) mask |= x11Mask;
    }
    return mask;
}

std::uint64_t modifierFlagsForX11State(unsigned state) {
    std::uint64_t flags = (state & LockMask) != 0 ? modifierFlags::capsLock : 0;
    for (const auto& [flag, x11Mask] : modifierMasks) {
        if ((state & x11Mask) != 0) flags |= flag;
    }
    return flags;
}

}  // namespace mirvel
