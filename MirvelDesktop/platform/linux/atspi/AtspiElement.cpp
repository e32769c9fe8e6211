/*
 * Answers AX attribute reads for one AT-SPI accessible by looking the attribute's name up in a
 * table of member functions, which ask the shared session. An empty result stands alike for an
 * unknown name, a read without an answer and something the element lacks, so a caller cannot tell
 * these apart. Elements reached from here, such as the parent, the children or the focus, are
 * wrapped over the same session. The role and the child list are kept after their first read; the
 * other reads ask again each time.
 */
#include "platform/linux/atspi/AtspiElement.h"

#include "platform/linux/atspi/AtspiFocusFinder.h"
#include "platform/linux/atspi/AtspiRoleTable.h"
#include "platform/linux/atspi/AtspiSelectedText.h"
#include "platform/linux/atspi/AtspiText.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace mirvel {

namespace {

// Children read per element. The capture looks at the first dozen; the bound keeps a list of
// ten thousand rows from costing ten thousand calls.
constexpr int maximumChildren = 64;

AccessibilityValue textValue(std::string value) { return {std::move(value)}; }

}  // namespace

// Does not test for null: make() is the way in that keeps a null accessible out, and the reads
// pass accessible_ on as it is.
AtspiElement::AtspiElement(std::shared_ptr<AtspiSession> session, glib::ObjectPtr<AtspiAccessible> accessible)
    : session_(std::move(session)), accessible_(std::move(accessible)) {}

AccessibilityElementRef AtspiElement::make(const std::shared_ptr<AtspiSession>& session,
                                           glib::ObjectPtr<AtspiAccessible> accessible) {
    // A null accessible gives a null reference, not an element whose reads would have nothing to
    // ask.
    if (!accessible) return nullptr;
    return std::make_shared<AtspiElement>(session, std::move(accessible));
}

// parent() and the focus reads test for null before they call this, because a null accessible
// would come out as a value holding a null reference instead of as an empty result.
AccessibilityValue AtspiElement::element(glib::ObjectPtr<AtspiAccessible> accessible) const {
    return {AccessibilityElementRef(make(session_, std::move(accessible)))};
}

std::optional<AccessibilityValue> AtspiElement::attribute(std::string_view name) const {
    // Built once, at the first call, and shared by all elements. The keys are views, so the ax::
    // names must stay alive as long as the table does. A new attribute needs an entry here, or it
    // is answered as unknown.
    static const std::unordered_map<std::string_view, Read> reads = {
        {ax::role, &AtspiElement::role},
        {ax::subrole, &AtspiElement::subrole},
        {ax::editable, &AtspiElement::editable},
        {ax::title, &AtspiElement::title},
        {ax::value, &AtspiElement::value},
        {ax::selectedText, &AtspiElement::selectedText},
        {ax::selectedTextRange, &AtspiElement::selectedTextRange},
        {ax::parent, &AtspiElement::parent},
        {ax::children, &AtspiElement::children},
        {ax::visibleChildren, &AtspiElement::visibleChildren},
        {ax::frame, &AtspiElement::frame},
        {ax::position, &AtspiElement::position},
        {ax::size, &AtspiElement::size},
        {ax::document, &AtspiElement::document},
        {ax::url, &AtspiElement::url},
        {ax::focusedUIElement, &AtspiElement::focusedUIElement},
        {ax::focusedWindow, &AtspiElement::focusedWindow},
    };
    const auto found = reads.find(name);
    if (found == reads.end()) return std::nullopt;
    return std::invoke(found->second, this);
}

std::optional<AccessibilityValue> AtspiElement::parameterizedAttribute(std::string_view,
                                                                       const AccessibilityValue&) const {
    return std::nullopt;
}

// Uses the bus name and object path, not the pointer, so two handles to the same remote object
// hash alike. The bus name has to be included because two applications can use the same object
// path. Neither part can contain a line break, which keeps the join unambiguous.
std::size_t AtspiElement::hash() const {
    return std::hash<std::string>{}(AtspiSession::busName(accessible_.get()) + '\n' +
                                    AtspiSession::objectPath(accessible_.get()));
}

std::optional<pid_t> AtspiElement::processIdentifier() const {
    return session_->processIdentifier(accessible_.get());
}

std::optional<AccessibilityValue> AtspiElement::role() const {
    const auto role = atspiRole();
    if (!role) return std::nullopt;
    // The multi-line state is asked for only when the role's AX name depends on it, which spares
    // the other roles a state read.
    const bool multiLine =
        dependsOnLineMode(*role) && session_->hasState(accessible_.get(), ATSPI_STATE_MULTI_LINE);
    return textValue(axRoleNames({.role = *role, .multiLine = multiLine}).role);
}

std::optional<AccessibilityValue> AtspiElement::subrole() const {
    const auto role = atspiRole();
    if (!role) return std::nullopt;
    // Line mode is left at its default here, so the subrole must not come to depend on it unless
    // the state is read as in role().
    auto subrole = axRoleNames({.role = *role}).subrole;
    if (!subrole) return std::nullopt;
    return textValue(std::move(*subrole));
}

std::optional<AccessibilityValue> AtspiElement::editable() const {
    // Both flags are taken from one state set, so they describe the same moment. When axEditable
    // draws no conclusion from them, the attribute stays unanswered rather than false.
    const auto states = session_->states(accessible_.get());
    if (!states) return std::nullopt;
    const auto editable = axEditable(atspi_state_set_contains(states.get(), ATSPI_STATE_EDITABLE),
                                     atspi_state_set_contains(states.get(), ATSPI_STATE_READ_ONLY));
    if (!editable) return std::nullopt;
    return AccessibilityValue{*editable};
}

std::optional<AccessibilityValue> AtspiElement::title() const {
    auto name = session_->read(accessible_.get(), [&](GError** error) {
        return glib::takeString(atspi_accessible_get_name(accessible_.get(), error));
    });
    // The outer level is empty when the read gave no answer, the inner one when there was no name.
    // Unlike documentAttribute(), this does not test for an empty string.
    if (!name || !*name) return std::nullopt;
    return textValue(std::move(**name));
}

std::optional<AccessibilityValue> AtspiElement::value() const {
    const auto textInterface = session_->textInterface(accessible_.get(), atspiRole());
    if (!textInterface) return std::nullopt;
    const auto count = session_->characterCount(accessible_.get(), textInterface.get());
    // A negative count is no usable length. Zero is valid and goes on to read the range 0 to 0, so
    // an empty field is not turned away here.
    if (!count || *count < 0) return std::nullopt;
    auto whole = session_->text(accessible_.get(), textInterface.get(), 0, *count);
    if (!whole) return std::nullopt;
    return textValue(atspi_text::withoutPlaceholders(*whole));
}

std::optional<AccessibilityValue> AtspiElement::selectedText() const {
    AtspiSelectedText reader(*session_);
    auto selected = reader.of(accessible_.get());
    // The flags describe the read that of() has just made, so they are looked at after it. Inexact
    // comes before the test for missing text: otherwise an inexact read without text would pass
    // for no selection at all. An unconfirmed selection still carries its text.
    if (reader.wasInexact()) return AccessibilityValue{AccessibilityInexactValue{}};
    if (!selected) return std::nullopt;
    if (reader.wasUnconfirmed()) return AccessibilityValue{AccessibilityUnconfirmedSelection{std::move(*selected)}};
    return textValue(std::move(*selected));
}

std::optional<AccessibilityValue> AtspiElement::selectedTextRange() const {
    const auto textInterface = session_->textInterface(accessible_.get(), atspiRole());
    if (!textInterface) return std::nullopt;
    const auto ranges = session_->selections(accessible_.get(), textInterface.get(), 1);
    if (!ranges) return std::nullopt;
    const auto counted = session_->countedText(accessible_.get(), textInterface.get(), *ranges);
    // The whole text is not enough by itself: without offsets there is no place to cut it.
    if (!counted || !counted->offsets) return std::nullopt;
    const auto& offsets = *counted->offsets;
    // No selection: an empty range at the caret.
    if (offsets.ranges.empty() && !offsets.caret) return std::nullopt;
    // Only the first range is reported when there are several. With no selection and the caret at
    // 4, the range is {4, 4}, which has a place but no length.
    const auto range =
        offsets.ranges.empty() ? atspi_text::CharacterRange{*offsets.caret, *offsets.caret} : offsets.ranges.front();
    // AT-SPI offsets count characters while the result counts UTF-16 units, so the text before the
    // range and the text inside it are both needed. In "😀abc" the range {1, 3} has "😀" before it
    // and "ab" inside: one character before, but two UTF-16 units.
    return AccessibilityValue{atspi_text::utf16Range(atspi_text::characterSlice(counted->whole, {0, range.start}),
                                                     atspi_text::characterSlice(counted->whole, range))};
}

std::optional<AccessibilityValue> AtspiElement::parent() const {
    // An application is the root of its own tree: above it is the desktop with every other
    // application, which no walk around a selection should wander into.
    if (atspiRole() == ATSPI_ROLE_APPLICATION) return std::nullopt;
    auto parent = session_->parent(accessible_.get());
    if (!parent) return std::nullopt;
    return element(std::move(parent));
}

std::optional<AtspiRole> AtspiElement::atspiRole() const {
    // The outer optional says whether the role was asked for, the inner one holds the answer. An
    // empty answer is kept too, so a role that could not be read is not asked for again through
    // this handle.
    if (!role_) role_ = session_->role(accessible_.get());
    return *role_;
}

// The reference points into this element and is valid only while the element lives. Children that
// the application adds or removes later do not show up through the same handle.
const std::optional<std::vector<glib::ObjectPtr<AtspiAccessible>>>& AtspiElement::childList() const {
    if (!children_) children_ = session_->children(accessible_.get(), maximumChildren);
    return *children_;
}

std::optional<AccessibilityValue> AtspiElement::children() const {
    const auto& children = childList();
    if (!children) return std::nullopt;
    AccessibilityValueList list;
    // Each new element gets a reference of its own. Moving the pointers out would empty the kept
    // list for the next call.
    for (const auto& child : *children) list.push_back(element(glib::retained(child.get())));
    return AccessibilityValue{std::move(list)};
}

// Filters the same bounded list as children(), so a showing child beyond the bound is left out.
// The state is read anew for each child at every call, although the list itself is kept.
std::optional<AccessibilityValue> AtspiElement::visibleChildren() const {
    const auto& children = childList();
    if (!children) return std::nullopt;
    AccessibilityValueList list;
    for (const auto& child : *children) {
        if (session_->hasState(child.get(), ATSPI_STATE_SHOWING)) list.push_back(element(glib::retained(child.get())));
    }
    return AccessibilityValue{std::move(list)};
}

std::optional<AtspiRect> AtspiElement::extents() const {
    if (!session_->implements(accessible_.get(), "Component")) return std::nullopt;
    const glib::ObjectPtr<AtspiComponent> component(atspi_accessible_get_component_iface(accessible_.get()));
    const auto rect = session_->read(accessible_.get(), [&](GError** error) {
        return glib::FreePtr<AtspiRect>(atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, error));
    });
    if (!rect || !*rect) return std::nullopt;
    // The rectangle is copied out before the pointer that owns it frees it on return.
    return **rect;
}

// Origin and size come from a single read and so belong together: extents of 10, 20, 300 and 40
// give origin (10, 20) and size (300, 40). Asking for position and size separately makes two
// reads, between which the element can move.
std::optional<AccessibilityValue> AtspiElement::frame() const {
    const auto rect = extents();
    if (!rect) return std::nullopt;
    return AccessibilityValue{AccessibilityRect{.origin = {double(rect->x), double(rect->y)},
                                                .size = {double(rect->width), double(rect->height)}}};
}

std::optional<AccessibilityValue> AtspiElement::position() const {
    const auto rect = extents();
    if (!rect) return std::nullopt;
    return AccessibilityValue{AccessibilityPoint{double(rect->x), double(rect->y)}};
}

std::optional<AccessibilityValue> AtspiElement::size() const {
    const auto rect = extents();
    if (!rect) return std::nullopt;
    return AccessibilityValue{AccessibilitySize{double(rect->width), double(rect->height)}};
}

std::optional<std::string> AtspiElement::documentAttribute(const char* name) const {
    if (!session_->implements(accessible_.get(), "Document")) return std::nullopt;
    const glib::ObjectPtr<AtspiDocument> document(atspi_accessible_get_document_iface(accessible_.get()));
    auto value = session_->read(accessible_.get(), [&](GError** error) {
        // The cast is there only because libatspi declares the name as a non-const gchar*.
        return glib::takeString(
            atspi_document_get_document_attribute_value(document.get(), const_cast<gchar*>(name), error));
    });
    // An empty string counts as no attribute, so document() and url() do not report a blank
    // address.
    if (!value || !*value || (*value)->empty()) return std::nullopt;
    return std::move(**value);
}

// Browsers name the page's address "DocURL"; document viewers name the open file "URI".
std::optional<AccessibilityValue> AtspiElement::document() const {
    auto uri = documentAttribute("URI");
    if (!uri) return std::nullopt;
    return textValue(std::move(*uri));
}

std::optional<AccessibilityValue> AtspiElement::url() const {
    auto address = documentAttribute("DocURL");
    if (!address) return std::nullopt;
    // Wrapped as a URL, unlike document(), which gives its URI as plain text; callers have to
    // expect different value types.
    return AccessibilityValue{AccessibilityUrl{std::move(*address)}};
}

std::optional<AccessibilityValue> AtspiElement::focusedUIElement() const {
    // The search starts from an application's root, so any other element gives no answer without
    // searching.
    if (atspiRole() != ATSPI_ROLE_APPLICATION) return std::nullopt;
    auto focused = AtspiFocusFinder(*session_).focusedElement(accessible_.get());
    if (!focused) return std::nullopt;
    return element(std::move(focused));
}

std::optional<AccessibilityValue> AtspiElement::focusedWindow() const {
    // Answers for application roots only, as focusedUIElement() does, but takes the window the
    // finder holds to be active, which does not depend on a focused element having been found
    // here.
    if (atspiRole() != ATSPI_ROLE_APPLICATION) return std::nullopt;
    auto window = AtspiFocusFinder(*session_).activeWindow(accessible_.get());
    if (!window) return std::nullopt;
    return element(std::move(window));
}

}  // namespace mirvel
