// A fixture application for the live accessibility tests: it publishes an accessibility tree of
// its own on the AT-SPI bus, described by a JSON file, in the shapes that web browsers, word
// processors and terminals give their content and that the toolkits of the other helpers do not:
// documents whose text holds an object-replacement character (U+FFFC) for each embedded child,
// reachable through the hypertext and hyperlink interfaces; a selection made of one range in
// each paragraph; page addresses in the document interface; several elements that all claim the
// focus; the terminal role.
//
// Usage: mirvel_accessible_tree_helper TREE.json
// It prints "ready" once the registry knows it and its focus events are sent. A line
// "focus <id> [silent]" on standard input moves the focus to the node (with focus events unless
// "silent"); "lose <id>" says that the node lost the focus, though it keeps it. Each is answered
// with "done".
//
// The file: {"name": application name, "announceFocus": bool (default true), "replyDelayMs": n,
// "focus": id of a node that also holds the focus, "windows": [node...]}, where a node is {"id", "role" (AT-SPI role name), "name", "states"
// (AT-SPI state names), "text", "selections" ([[start, end]...] in characters), "caret",
// "attributes" {..}, "document" {..}, "extents" [x, y, width, height], "hypertext" (default
// true), "runs" (the offsets in characters where one run of text attributes ends and the next
// begins, as a word processor sets a list's label apart; none: one run), "runAttributes" (the
// attributes each run sets, in order; none: none), "children" [node...]}.
// The k-th U+FFFC of a node's text stands for its k-th child; with
// "hypertext" false the node does not offer the hypertext interface that says so. Selections and
// the caret are given in characters; "counting" says how the node reports them and counts its
// other offsets, as toolkits do where a text holds characters beyond the basic plane:
// "characters" (the default) throughout; "utf16 units" throughout (character count, caret,
// selections, text reads, links); "selections counted twice": characters, except that each
// selection offset is taken for a UTF-16 offset and converted into characters once more ((0, 0)
// when it falls inside a character) and that the link lookup by offset counts UTF-16 units.
#include <atspi/atspi-constants.h>
#include <gio/gio.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using nlohmann::json;

// A node's path is the accessible prefix plus its index in the tree. Its hyperlink object uses the
// same index under the hyperlink prefix, so either path can be made from the other by swapping
// prefixes.
constexpr const char* rootPath = "/org/a11y/atspi/accessible/root";
constexpr const char* accessiblePrefix = "/org/a11y/atspi/accessible/";
constexpr const char* hyperlinkPrefix = "/org/a11y/atspi/hyperlink/";
constexpr const char* cachePath = "/org/a11y/atspi/cache";
constexpr const char* registryName = "org.a11y.atspi.Registry";
constexpr char32_t objectReplacement = 0xFFFC;

// The roles a tree file may name. The lookup throws on any other name, which ends the helper
// before it prints "ready", so a new role has to be added here first.
const std::map<std::string, AtspiRole> roleNames{
    {"application", ATSPI_ROLE_APPLICATION},   {"frame", ATSPI_ROLE_FRAME},
    {"filler", ATSPI_ROLE_FILLER},             {"panel", ATSPI_ROLE_PANEL},
    {"section", ATSPI_ROLE_SECTION},           {"document web", ATSPI_ROLE_DOCUMENT_WEB},
    {"document frame", ATSPI_ROLE_DOCUMENT_FRAME}, {"document text", ATSPI_ROLE_DOCUMENT_TEXT},
    {"paragraph", ATSPI_ROLE_PARAGRAPH},       {"heading", ATSPI_ROLE_HEADING},
    {"list", ATSPI_ROLE_LIST},                 {"list item", ATSPI_ROLE_LIST_ITEM},
    {"link", ATSPI_ROLE_LINK},                 {"static", ATSPI_ROLE_STATIC},
    {"image", ATSPI_ROLE_IMAGE},               {"entry", ATSPI_ROLE_ENTRY},
    {"text", ATSPI_ROLE_TEXT},                 {"terminal", ATSPI_ROLE_TERMINAL},
    {"page tab list", ATSPI_ROLE_PAGE_TAB_LIST}, {"page tab", ATSPI_ROLE_PAGE_TAB},
    {"push button", ATSPI_ROLE_PUSH_BUTTON},   {"tool bar", ATSPI_ROLE_TOOL_BAR},
    {"scroll pane", ATSPI_ROLE_SCROLL_PANE},   {"label", ATSPI_ROLE_LABEL},
    {"table", ATSPI_ROLE_TABLE},               {"table cell", ATSPI_ROLE_TABLE_CELL},
    {"menu bar", ATSPI_ROLE_MENU_BAR},         {"menu", ATSPI_ROLE_MENU},
    {"menu item", ATSPI_ROLE_MENU_ITEM},
};

// The states a tree file may name, with the same strict lookup as the roles. Each value is a bit
// position in `Node::states`, not a mask.
const std::map<std::string, AtspiStateType> stateNames{
    {"active", ATSPI_STATE_ACTIVE},       {"editable", ATSPI_STATE_EDITABLE},
    {"enabled", ATSPI_STATE_ENABLED},     {"focusable", ATSPI_STATE_FOCUSABLE},
    {"focused", ATSPI_STATE_FOCUSED},     {"multi line", ATSPI_STATE_MULTI_LINE},
    {"read only", ATSPI_STATE_READ_ONLY}, {"selectable text", ATSPI_STATE_SELECTABLE_TEXT},
    {"sensitive", ATSPI_STATE_SENSITIVE}, {"showing", ATSPI_STATE_SHOWING},
    {"single line", ATSPI_STATE_SINGLE_LINE}, {"visible", ATSPI_STATE_VISIBLE},
};

// One element of the published tree. Parent and children are indexes into the tree's vector rather
// than pointers, because the vector moves its nodes while it grows. An absent text, document or
// extents withholds the matching interface, whereas an empty text still offers it.
struct Node {
    std::string id;
    std::string path;
    int parent = -1;
    std::vector<int> children;
    AtspiRole role = ATSPI_ROLE_UNKNOWN;
    std::string name;
    std::uint64_t states = 0;
    std::optional<std::u32string> text;
    // Half-open ranges in characters, whatever the node's way of counting: [6, 26] in the 26
    // characters of "First paragraph about tea." selects from "paragraph" to the end.
    std::vector<std::pair<int, int>> selections;
    int caret = 0;
    std::map<std::string, std::string> attributes;
    std::optional<std::map<std::string, std::string>> document;
    std::optional<std::array<int, 4>> extents;
    bool hypertext = true;
    std::vector<int> runs;
    std::vector<std::map<std::string, std::string>> runAttributes;
    enum class Counting { characters, utf16Units, selectionsCountedTwice } counting = Counting::characters;

    bool has(AtspiStateType state) const { return states & (std::uint64_t(1) << state); }
    void set(AtspiStateType state, bool on) {
        // The one is widened to 64 bits before the shift, since a state numbered 32 or higher
        // would not fit a 32-bit value.
        const auto bit = std::uint64_t(1) << state;
        states = on ? states | bit : states & ~bit;
    }
    // Character offsets of the placeholders, in order: the k-th stands for the k-th child.
    std::vector<int> placeholders() const {
        std::vector<int> offsets;
        if (!text) return offsets;
        for (std::size_t offset = 0; offset < text->size(); ++offset) {
            if ((*text)[offset] == objectReplacement) offsets.push_back(static_cast<int>(offset));
        }
        return offsets;
    }
};

const std::map<std::string, Node::Counting> countings{
    {"characters", Node::Counting::characters},
    {"utf16 units", Node::Counting::utf16Units},
    {"selections counted twice", Node::Counting::selectionsCountedTwice},
};

// One element per character makes every index into the result a character offset. Decoding stops
// at the first NUL, so a text cannot hold one.
std::u32string decode(const std::string& utf8) {
    std::u32string result;
    for (const gchar* at = utf8.c_str(); *at; at = g_utf8_next_char(at)) result.push_back(g_utf8_get_char(at));
    return result;
}

std::string encode(std::u32string_view text) {
    std::string result;
    for (const char32_t character : text) {
        // GLib asks for room for six bytes and writes no terminator, so the returned length
        // decides how much is appended.
        gchar buffer[6];
        result.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(character, buffer)));
    }
    return result;
}

// The whole tree in one flat vector with the application at index 0. It is filled in the
// constructor and does not grow afterwards, so pointers to nodes stay valid from then on. Only the
// focused state changes later, and the callers do the locking; the methods take no lock
// themselves.
class Tree {
public:
    explicit Tree(const json& description) {
        // The root keeps -1 as its parent, which is how other code recognises it. It is not made
        // by `add`, so its path is entered in `byPath_` by that member's initializer.
        Node root{.id = "application", .path = rootPath, .role = ATSPI_ROLE_APPLICATION,
                  .name = description.value("name", std::string("Tree Helper"))};
        nodes_.push_back(std::move(root));
        for (const auto& window : description.value("windows", json::array())) {
            // The index is taken first, because `add` may reallocate the vector and a reference to
            // the root obtained before the call would dangle.
            const int index = add(window, 0);
            nodes_[0].children.push_back(index);
        }
        replyDelay_ = std::chrono::milliseconds(description.value("replyDelayMs", 0));
        // Done after all nodes exist, so that any id can be found. It adds to the nodes whose
        // "states" already claim the focus, and an id that matches nothing changes nothing.
        if (Node* focused = byId(description.value("focus", std::string()))) focused->set(ATSPI_STATE_FOCUSED, true);
    }

    // Held by GDBus's thread while it answers a call and by the main thread while it carries out a
    // command. It is not recursive, so nothing called under it may lock it again.
    std::mutex mutex;
    std::chrono::milliseconds replyDelay() const { return replyDelay_; }

    const Node* byPath(const std::string& path) const {
        const auto found = byPath_.find(path);
        return found == byPath_.end() ? nullptr : &nodes_[static_cast<std::size_t>(found->second)];
    }
    // Turns ".../hyperlink/7" into ".../accessible/7" and looks that up, giving the child behind
    // the link; a path with another prefix gives null.
    const Node* linkedByPath(const std::string& path) const {
        if (!path.starts_with(hyperlinkPrefix)) return nullptr;
        return byPath(accessiblePrefix + path.substr(std::string(hyperlinkPrefix).size()));
    }
    // With duplicate ids the first node in tree order wins. The result is not const because the
    // constructor sets the focus through it.
    Node* byId(const std::string& id) {
        for (auto& node : nodes_) {
            if (node.id == id) return &node;
        }
        return nullptr;
    }
    const Node& at(int index) const { return nodes_[static_cast<std::size_t>(index)]; }
    std::vector<Node>& nodes() { return nodes_; }
    // Works by the node's address, so the argument must be the element in the vector itself; a
    // copy would give a meaningless index.
    int indexOf(const Node& node) const { return static_cast<int>(&node - nodes_.data()); }

private:
    // Appends a node and then its children, depth first, and returns the node's index. In a window
    // holding a toolbar with one entry, followed by a page, the window gets 1, the toolbar 2, the
    // entry 3 and the page 4, so a parent's index is lower than those of its children.
    int add(const json& description, int parent) {
        const int index = static_cast<int>(nodes_.size());
        Node node;
        node.id = description.value("id", "node" + std::to_string(index));
        node.path = accessiblePrefix + std::to_string(index);
        node.parent = parent;
        node.role = roleNames.at(description.value("role", std::string("panel")));
        node.name = description.value("name", std::string());
        for (const auto& state : description.value("states", json::array())) node.set(stateNames.at(state), true);
        // Asks whether the key exists instead of taking a default, so that "text": "" still makes
        // a text element.
        if (description.contains("text")) node.text = decode(description["text"].get<std::string>());
        node.counting = countings.at(description.value("counting", std::string("characters")));
        for (const auto& range : description.value("selections", json::array()))
            node.selections.emplace_back(range[0].get<int>(), range[1].get<int>());
        node.caret = description.value("caret", 0);
        node.attributes = description.value("attributes", std::map<std::string, std::string>());
        if (description.contains("document"))
            node.document = description["document"].get<std::map<std::string, std::string>>();
        if (description.contains("extents")) node.extents = description["extents"].get<std::array<int, 4>>();
        node.hypertext = description.value("hypertext", true);
        node.runs = description.value("runs", std::vector<int>());
        node.runAttributes =
            description.value("runAttributes", std::vector<std::map<std::string, std::string>>());
        nodes_.push_back(std::move(node));
        // The local node has been moved from, so its path is read from the stored one.
        byPath_[nodes_.back().path] = index;
        for (const auto& child : description.value("children", json::array())) {
            // As with the windows, the recursive call may move the vector, so the parent is looked
            // up again once it has returned.
            const int childIndex = add(child, index);
            nodes_[static_cast<std::size_t>(index)].children.push_back(childIndex);
        }
        return index;
    }

    std::vector<Node> nodes_;
    std::unordered_map<std::string, int> byPath_{{rootPath, 0}};
    std::chrono::milliseconds replyDelay_{0};
};

// GDBus's filter and the command handler reach the tree and the connection through these. `main`
// sets the tree before it installs the filter, and the tree lives in `main` until the process
// ends.
GDBusConnection* connection = nullptr;
Tree* tree = nullptr;

// AT-SPI names an object by bus name and path. The result is a floating variant, taken over by
// whichever container or message it is put into.
GVariant* reference(const Node& node) {
    return g_variant_new("(so)", g_dbus_connection_get_unique_name(connection), node.path.c_str());
}

GVariant* parentReference(const Node& node) {
    // The application's parent is the registry's root, outside this tree; every other node's
    // parent is one of its own.
    if (node.parent < 0) return g_variant_new("(so)", registryName, rootPath);
    return reference(tree->at(node.parent));
}

GVariant* stringMap(const std::map<std::string, std::string>& values) {
    GVariantBuilder builder;
    // The type is given outright so that an empty map still becomes a valid a{ss}; an empty array
    // has no element to derive it from.
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{ss}"));
    for (const auto& [key, value] : values) g_variant_builder_add(&builder, "{ss}", key.c_str(), value.c_str());
    return g_variant_builder_end(&builder);
}

std::vector<std::string> interfacesOf(const Node& node) {
    std::vector<std::string> names{"org.a11y.atspi.Accessible"};
    if (node.role == ATSPI_ROLE_APPLICATION) names.emplace_back("org.a11y.atspi.Application");
    if (node.extents) names.emplace_back("org.a11y.atspi.Component");
    if (node.document) names.emplace_back("org.a11y.atspi.Document");
    if (node.text) names.emplace_back("org.a11y.atspi.Text");
    // The flag defaults to true, so the placeholders decide in most trees. As they need a text,
    // Hypertext is not listed without Text.
    if (node.hypertext && !node.placeholders().empty()) names.emplace_back("org.a11y.atspi.Hypertext");
    return names;
}

// The UTF-16 offset of a character offset into the text.
int utf16Offset(const std::u32string& text, int characterOffset) {
    int units = 0;
    // Characters beyond the basic plane take two units: with an emoji at character 10 of otherwise
    // plain text, offset 10 stays 10 and 11 becomes 12. An offset past the end counts the whole
    // text, and a negative one gives 0.
    for (int index = 0; index < std::min(characterOffset, static_cast<int>(text.size())); ++index)
        units += text[static_cast<std::size_t>(index)] > 0xFFFF ? 2 : 1;
    return units;
}

// The character offset of a UTF-16 offset into the text: nothing inside a character.
std::optional<int> characterOffset(const std::u32string& text, int utf16) {
    // The bound includes the text's size, so that the offset just past the last character converts
    // too. With an emoji at character 10, unit 10 gives 10, unit 11 lies inside the emoji and
    // gives nothing, and unit 12 gives 11. Units beyond the end also give nothing.
    for (int characters = 0; characters <= static_cast<int>(text.size()); ++characters) {
        if (utf16Offset(text, characters) == utf16) return characters;
        if (utf16Offset(text, characters) > utf16) return std::nullopt;
    }
    return std::nullopt;
}

bool countsUtf16(const Node& node) { return node.counting == Node::Counting::utf16Units; }

// An offset of the node's text as it reports it, from characters.
int reported(const Node& node, int characters) {
    // A negative offset, such as a caret of -1 for no caret, passes through unchanged. Converting
    // needs the node's text, so callers make sure there is one.
    return countsUtf16(node) && characters >= 0 ? utf16Offset(*node.text, characters) : characters;
}

std::pair<int, int> reportedSelection(const Node& node, std::pair<int, int> range) {
    if (node.counting != Node::Counting::selectionsCountedTwice)
        return {reported(node, range.first), reported(node, range.second)};
    // The character offsets are deliberately read as UTF-16 offsets. In a longer text with an
    // emoji at character 10, the selection [13, 20] is reported as (12, 19), while one that starts
    // at 11 falls inside the emoji and collapses to (0, 0).
    const auto start = characterOffset(*node.text, range.first);
    const auto end = characterOffset(*node.text, range.second);
    if (!start || !end) return {0, 0};
    return {*start, *end};
}

std::string textBetween(const Node& node, int start, int end) {
    // The caller's offsets arrive in the units the node reports, but the text is cut by
    // characters. A negative end stays as it is, since it asks for everything to the end. An
    // offset past the end has no counterpart and is left to the limits below.
    if (countsUtf16(node)) {
        start = characterOffset(*node.text, start).value_or(start);
        if (end >= 0) end = characterOffset(*node.text, end).value_or(end);
    }
    const int length = static_cast<int>(node.text->size());
    // The end is settled first because it is the upper bound for the start. A start beyond the end
    // therefore yields an empty string instead of an invalid range.
    if (end < 0 || end > length) end = length;
    start = std::clamp(start, 0, end);
    return encode(std::u32string_view(*node.text).substr(static_cast<std::size_t>(start),
                                                         static_cast<std::size_t>(end - start)));
}

// The value of a property, or null when the node has no such property.
GVariant* property(const Node& node, const std::string& interface, const std::string& name) {
    if (interface == "org.a11y.atspi.Accessible") {
        if (name == "Name") return g_variant_new_string(node.name.c_str());
        if (name == "Description" || name == "HelpText" || name == "AccessibleId") return g_variant_new_string("");
        if (name == "Locale") return g_variant_new_string("en_US");
        if (name == "Parent") return parentReference(node);
        // Counts the real children, whether or not the text holds a placeholder for each. A word
        // processor's document has no text of its own and still reports its paragraphs.
        if (name == "ChildCount") return g_variant_new_int32(static_cast<gint32>(node.children.size()));
    }
    if (interface == "org.a11y.atspi.Application") {
        if (name == "ToolkitName") return g_variant_new_string("mirvel-tree");
        if (name == "Version" || name == "AtspiVersion") return g_variant_new_string("2.1");
        if (name == "Id") return g_variant_new_int32(0);
    }
    if (interface == "org.a11y.atspi.Text" && node.text) {
        if (name == "CharacterCount")
            return g_variant_new_int32(reported(node, static_cast<int>(node.text->size())));
        if (name == "CaretOffset") return g_variant_new_int32(reported(node, node.caret));
    }
    if (interface == "org.a11y.atspi.Document") {
        if (name == "CurrentPageNumber" || name == "PageCount") return g_variant_new_int32(0);
    }
    return nullptr;
}

// The hyperlink through which a child is embedded in its parent's text.
GVariant* hyperlinkProperty(const Node& child, const std::string& name) {
    const Node& parent = tree->at(child.parent);
    const auto& siblings = parent.children;
    // The child's place among its siblings picks the placeholder: the second child belongs to the
    // second U+FFFC. A child beyond the last placeholder is not embedded in the text and gets -1.
    const auto position = std::find(siblings.begin(), siblings.end(), tree->indexOf(child)) - siblings.begin();
    const auto offsets = parent.placeholders();
    const int offset =
        position < static_cast<long>(offsets.size()) ? reported(parent, offsets[static_cast<std::size_t>(position)]) : -1;
    if (name == "NAnchors") return g_variant_new_int16(1);
    if (name == "StartIndex") return g_variant_new_int32(offset);
    // The placeholder is one character and also one UTF-16 unit, so the end is one further in
    // either way of counting: a link at 18 ends at 19.
    if (name == "EndIndex") return g_variant_new_int32(offset < 0 ? -1 : offset + 1);
    return nullptr;
}

// A D-Bus body is a tuple of the returned values. A reference is itself a tuple, so it has to be
// wrapped once more to arrive as one (so) value and not as two separate ones.
GVariant* reply(GVariant* value) { return g_variant_new_tuple(&value, 1); }

// The answer to a method call on an element, or null for an unknown method.
GVariant* call(const Node& node, const std::string& interface, const std::string& member, GVariant* arguments) {
    // Each interface is tried in turn, and a member that none of them handles falls through to the
    // null at the end. The caller holds the tree's mutex, and the floating result goes to the
    // reply message.
    if (interface == "org.freedesktop.DBus.Properties") {
        if (member == "Get") {
            const gchar* propertyInterface = nullptr;
            const gchar* name = nullptr;
            // The "&s" format borrows the strings from the arguments, so they are not freed and
            // stay valid as long as the message does.
            g_variant_get(arguments, "(&s&s)", &propertyInterface, &name);
            GVariant* value = property(node, propertyInterface, name);
            return value ? g_variant_new("(v)", value) : nullptr;
        }
        // GetAll gives an empty dictionary whatever the node has; the values are told through Get.
        // Set is acknowledged without changing anything.
        if (member == "GetAll") return g_variant_new("(@a{sv})", g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
        if (member == "Set") return g_variant_new("()");
    }
    if (interface == "org.a11y.atspi.Accessible") {
        if (member == "GetRole") return g_variant_new("(u)", static_cast<guint32>(node.role));
        // The role is told by its number alone, so a client that wants a name has to derive it
        // from GetRole.
        if (member == "GetRoleName" || member == "GetLocalizedRoleName") return g_variant_new("(s)", "");
        if (member == "GetState") {
            // AT-SPI sends the states as two 32-bit words, the low one first: state n is bit n %
            // 32 of word n / 32. Swapping the words would report entirely different states.
            const std::array<guint32, 2> words{static_cast<guint32>(node.states), static_cast<guint32>(node.states >> 32)};
            return g_variant_new("(@au)",
                                 g_variant_new_fixed_array(G_VARIANT_TYPE_UINT32, words.data(), words.size(), sizeof(guint32)));
        }
        if (member == "GetAttributes") return g_variant_new("(@a{ss})", stringMap(node.attributes));
        if (member == "GetApplication") return reply(reference(tree->at(0)));
        if (member == "GetInterfaces") {
            GVariantBuilder builder;
            g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
            for (const auto& name : interfacesOf(node)) g_variant_builder_add(&builder, "s", name.c_str());
            // Passing the builder to g_variant_new ends it and takes over its contents, so there
            // is no separate call to finish it.
            return g_variant_new("(as)", &builder);
        }
        if (member == "GetChildAtIndex") {
            gint32 index = 0;
            g_variant_get(arguments, "(i)", &index);
            // An index out of range is answered with AT-SPI's null reference, an empty name and
            // the null path, and not with an error.
            if (index < 0 || index >= static_cast<gint32>(node.children.size()))
                return reply(g_variant_new("(so)", "", "/org/a11y/atspi/null"));
            return reply(reference(tree->at(node.children[static_cast<std::size_t>(index)])));
        }
        if (member == "GetChildren") {
            GVariantBuilder builder;
            g_variant_builder_init(&builder, G_VARIANT_TYPE("a(so)"));
            for (const int child : node.children) g_variant_builder_add_value(&builder, reference(tree->at(child)));
            return g_variant_new("(a(so))", &builder);
        }
        if (member == "GetIndexInParent") {
            if (node.parent < 0) return g_variant_new("(i)", -1);
            const auto& siblings = tree->at(node.parent).children;
            return g_variant_new(
                "(i)", static_cast<gint32>(std::find(siblings.begin(), siblings.end(), tree->indexOf(node)) - siblings.begin()));
        }
        if (member == "GetRelationSet") return g_variant_new("(@a(ua(so)))", g_variant_new_array(G_VARIANT_TYPE("(ua(so))"), nullptr, 0));
    }
    if (interface == "org.a11y.atspi.Application") {
        if (member == "GetLocale") return g_variant_new("(s)", "en_US");
        if (member == "GetApplicationBusAddress") return g_variant_new("(s)", "");
    }
    // The arguments are not read, so the same rectangle is given for every coordinate type asked
    // for.
    if (interface == "org.a11y.atspi.Component" && node.extents && member == "GetExtents") {
        const auto& [x, y, width, height] = *node.extents;
        return g_variant_new("((iiii))", x, y, width, height);
    }
    if (interface == "org.a11y.atspi.Document" && node.document) {
        if (member == "GetAttributeValue") {
            const gchar* name = nullptr;
            g_variant_get(arguments, "(&s)", &name);
            const auto found = node.document->find(name);
            // An attribute the document does not have reads as an empty string, which a client
            // cannot tell from one that is set to nothing.
            return g_variant_new("(s)", found == node.document->end() ? "" : found->second.c_str());
        }
        if (member == "GetAttributes") return g_variant_new("(@a{ss})", stringMap(*node.document));
        if (member == "GetLocale") return g_variant_new("(s)", "en_US");
    }
    if (interface == "org.a11y.atspi.Text" && node.text) {
        if (member == "GetText") {
            gint32 start = 0, end = 0;
            g_variant_get(arguments, "(ii)", &start, &end);
            return g_variant_new("(s)", textBetween(node, start, end).c_str());
        }
        if (member == "GetNSelections") return g_variant_new("(i)", static_cast<gint32>(node.selections.size()));
        if (member == "GetSelection") {
            gint32 index = 0;
            g_variant_get(arguments, "(i)", &index);
            // A selection that does not exist is reported as the empty range (0, 0), the same
            // answer as a selection that cannot be converted.
            if (index < 0 || index >= static_cast<gint32>(node.selections.size())) return g_variant_new("(ii)", 0, 0);
            const auto [start, end] = reportedSelection(node, node.selections[static_cast<std::size_t>(index)]);
            return g_variant_new("(ii)", start, end);
        }
        if (member == "GetCaretOffset") return g_variant_new("(i)", reported(node, node.caret));
        if (member == "GetAttributeRun") {
            gint32 offset = 0;
            gboolean includeDefaults = FALSE;
            g_variant_get(arguments, "(ib)", &offset, &includeDefaults);
            // The run boundaries are kept in characters, so the incoming offset is converted
            // before the comparison and both ends are converted back in the answer.
            if (countsUtf16(node)) offset = characterOffset(*node.text, offset).value_or(offset);
            const int length = static_cast<int>(node.text->size());
            int start = 0;
            int end = length;
            std::size_t run = 0;
            // Finds the run that holds the offset. With boundaries 3 and 10 in a text of 20,
            // offset 5 gives run 1 from 3 to 10, offset 0 gives run 0 from 0 to 3, and offset 12
            // gives run 2 from 10 to 20. The boundaries must be listed in ascending order, because
            // the last one passed becomes the start.
            for (const int boundary : node.runs) {
                if (boundary <= offset) {
                    start = boundary;
                    ++run;
                }
                if (boundary > offset) end = std::min(end, boundary);
            }
            // A run without an entry in the list simply has no attributes.
            const auto attributes =
                run < node.runAttributes.size() ? node.runAttributes[run] : std::map<std::string, std::string>();
            return g_variant_new("(@a{ss}ii)", stringMap(attributes), reported(node, start), reported(node, end));
        }
        // Null makes the caller see an unknown method, so a client has to manage without default
        // attributes.
        if (member == "GetDefaultAttributes" || member == "GetDefaultAttributeSet") return nullptr;
    }
    if (interface == "org.a11y.atspi.Hypertext" && node.hypertext) {
        // Empty for a node without text, so GetNLinks answers 0 and the offset lookup below finds
        // nothing without touching the text.
        const auto offsets = node.placeholders();
        if (member == "GetNLinks") return g_variant_new("(i)", static_cast<gint32>(offsets.size()));
        if (member == "GetLink") {
            gint32 index = 0;
            g_variant_get(arguments, "(i)", &index);
            if (index < 0 || index >= static_cast<gint32>(offsets.size()))
                return reply(g_variant_new("(so)", "", "/org/a11y/atspi/null"));
            const auto& child = tree->at(node.children[static_cast<std::size_t>(index)]);
            // Child ".../accessible/7" is handed out as ".../hyperlink/7"; `linkedByPath` undoes
            // this when the client calls the link.
            const std::string linkPath = hyperlinkPrefix + child.path.substr(std::string(accessiblePrefix).size());
            return reply(g_variant_new("(so)", g_dbus_connection_get_unique_name(connection), linkPath.c_str()));
        }
        if (member == "GetLinkIndex") {
            gint32 offset = 0;
            g_variant_get(arguments, "(i)", &offset);
            // Both other ways of counting look links up by UTF-16 units. With an emoji at
            // character 10 and a placeholder at 15, such a node answers to offset 16 and the
            // default one to 15. Any offset that is not a placeholder's gives -1.
            const auto found = std::find_if(offsets.begin(), offsets.end(), [&](int placeholder) {
                return (node.counting == Node::Counting::characters ? placeholder : utf16Offset(*node.text, placeholder)) ==
                       offset;
            });
            return g_variant_new("(i)", found == offsets.end() ? -1 : static_cast<gint32>(found - offsets.begin()));
        }
    }
    return nullptr;
}

GVariant* hyperlinkCall(const Node& child, const std::string& interface, const std::string& member,
                        GVariant* arguments) {
    // The interface asked for is not checked here, as the property names alone decide. A null
    // value becomes an unknown method error, as for elements.
    if (interface == "org.freedesktop.DBus.Properties" && member == "Get") {
        const gchar* propertyInterface = nullptr;
        const gchar* name = nullptr;
        g_variant_get(arguments, "(&s&s)", &propertyInterface, &name);
        GVariant* value = hyperlinkProperty(child, name);
        return value ? g_variant_new("(v)", value) : nullptr;
    }
    if (interface == "org.a11y.atspi.Hyperlink") {
        // Leads from the link back to the embedded element, which is how a client gets from a
        // placeholder to the child's own text.
        if (member == "GetObject") return reply(reference(child));
        if (member == "GetURI") return g_variant_new("(s)", "");
        if (member == "IsValid") return g_variant_new("(b)", TRUE);
    }
    return nullptr;
}

GVariant* answer(GDBusMessage* message) {
    // A message may lack any of these fields, and a std::string must not be built from null, so an
    // absent one becomes empty and matches nothing below.
    const std::string path = g_dbus_message_get_path(message) ? g_dbus_message_get_path(message) : "";
    const std::string interface = g_dbus_message_get_interface(message) ? g_dbus_message_get_interface(message) : "";
    const std::string member = g_dbus_message_get_member(message) ? g_dbus_message_get_member(message) : "";
    GVariant* arguments = g_dbus_message_get_body(message);
    // The cache is reported empty, with its full type spelled out, so it tells a client nothing
    // about the elements. No node is touched, so this comes before the lock.
    if (path == cachePath && member == "GetItems")
        return g_variant_new("(@a((so)(so)(so)iiassusau))",
                             g_variant_new_array(G_VARIANT_TYPE("((so)(so)(so)iiassusau)"), nullptr, 0));
    // Covers both the lookup and the building of the answer, so that a focus change cannot happen
    // halfway through reading a node's states.
    const std::lock_guard lock(tree->mutex);
    if (const Node* node = tree->byPath(path)) return call(*node, interface, member, arguments);
    if (const Node* child = tree->linkedByPath(path)) return hyperlinkCall(*child, interface, member, arguments);
    return nullptr;
}

// Every call is answered here, on GDBus's own thread, as a toolkit's bridge answers it.
GDBusMessage* filter(GDBusConnection* bus, GDBusMessage* message, gboolean incoming, gpointer) {
    // Outgoing messages, replies and signals are handed on untouched. Swallowing them would also
    // lose the replies to the helper's own calls, such as the one that registers it.
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return message;
    // Sleeps before the lock is taken, so commands from the test are not held up. One thread
    // handles all incoming messages, so delays add up: three calls at 100 ms each take at least
    // 300 ms.
    if (tree->replyDelay().count() > 0) std::this_thread::sleep_for(tree->replyDelay());
    GDBusMessage* response = nullptr;
    if (GVariant* body = answer(message)) {
        response = g_dbus_message_new_method_reply(message);
        g_dbus_message_set_body(response, body);
    } else {
        // An unknown call gets an error at once; without any answer the caller would wait for its
        // timeout.
        response = g_dbus_message_new_method_error(message, "org.freedesktop.DBus.Error.UnknownMethod", "%s.%s",
                                                   g_dbus_message_get_interface(message),
                                                   g_dbus_message_get_member(message));
    }
    g_dbus_connection_send_message(bus, response, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(response);
    // The filter owns the message it was given, so it releases it when it does not hand it on.
    // Returning null then tells GDBus that the call is dealt with and needs no answer of its own.
    g_object_unref(message);
    return nullptr;
}

// Broadcasts the event without touching the node's state, which is what lets "lose" announce a
// loss that the state contradicts. It takes no lock, so it may be called with the mutex held.
void announceFocus(const Node& node, bool focused) {
    g_dbus_connection_emit_signal(connection, nullptr, node.path.c_str(), "org.a11y.atspi.Event.Object",
                                  "StateChanged",
                                  g_variant_new("(siiv@a{sv})", "focused", focused ? 1 : 0, 0,
                                                g_variant_new_int32(0),
                                                g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                  nullptr);
}

// Asks the session bus where the accessibility bus listens. No session, an error, or no reply
// within five seconds all give an empty address.
std::string accessibilityBusAddress() {
    GDBusConnection* session = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!session) return {};
    GVariant* result = g_dbus_connection_call_sync(session, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                   "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
                                                   G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    std::string address;
    if (result) {
        const gchar* text = nullptr;
        g_variant_get(result, "(&s)", &text);
        // The text is borrowed from the result, so it is copied before the result is released.
        address = text;
        g_variant_unref(result);
    }
    g_object_unref(session);
    return address;
}

gboolean onCommand(GIOChannel* channel, GIOCondition, gpointer) {
    gchar* line = nullptr;
    // The test closing the pipe, or ending, ends the helper.
    if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) std::exit(0);
    // Splitting on white space also drops the line's ending. Ids therefore cannot contain spaces,
    // and a missing word stays empty.
    std::istringstream words(line ? line : "");
    g_free(line);
    std::string command, id, mode;
    words >> command >> id >> mode;
    if (command == "lose") {
        // As a word processor whose caret moved to a paragraph it does not publish: the node is
        // said to lose the focus, no other to gain it, and it still says it has it.
        const std::lock_guard lock(tree->mutex);
        // The state is deliberately left set. An id that matches no node sends nothing, yet the
        // command is still answered.
        if (const Node* node = tree->byId(id)) announceFocus(*node, false);
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    }
    if (command == "focus") {
        std::vector<const Node*> changed;
        {
            const std::lock_guard lock(tree->mutex);
            // The named node gains the focus and all others lose it, so an unknown id leaves no
            // node focused. Nodes already in the wanted state are skipped: focusing the focused
            // node again sends no event.
            for (auto& node : tree->nodes()) {
                const bool focused = node.id == id;
                if (node.has(ATSPI_STATE_FOCUSED) == focused) continue;
                node.set(ATSPI_STATE_FOCUSED, focused);
                changed.push_back(&node);
            }
        }
        // Sent after every state is set and the lock is released, so a client that reacts by
        // asking for states finds the final ones. The events follow tree order, so the gain can
        // come before the loss.
        if (mode != "silent") {
            for (const Node* node : changed) announceFocus(*node, node->has(ATSPI_STATE_FOCUSED));
        }
        // Puts the events on the bus before "done" is printed, so that a test reading the answer
        // knows they have been sent.
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
    }
    // The flush matters because output to a pipe is buffered. Unknown commands are answered too,
    // so the test does not hang waiting.
    std::cout << "done" << std::endl;
    return TRUE;
}

}  // namespace

// Loads the tree, connects to the accessibility bus, registers there and then serves commands
// until standard input closes. The order matters: each step makes the helper visible to calls that
// the earlier ones must already be able to answer. It returns 2 for a missing argument and 1 when
// the bus or the registry cannot be used.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: mirvel_accessible_tree_helper TREE.json\n";
        return 2;
    }
    std::ifstream file(argv[1]);
    // A file that is absent or malformed makes the parser throw, which ends the helper before it
    // touches the bus.
    const json description = json::parse(file);
    Tree published(description);
    tree = &published;

    const std::string address = accessibilityBusAddress();
    if (address.empty()) {
        std::cerr << "no accessibility bus\n";
        return 1;
    }
    GError* error = nullptr;
    // The message bus flag makes GDBus introduce itself to the bus and get a unique name, which
    // every reference this helper hands out contains.
    connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!connection) {
        std::cerr << "cannot reach the accessibility bus: " << error->message << "\n";
        return 1;
    }
    // Installed before the helper registers, since the registry or a client may call as soon as it
    // knows the name.
    g_dbus_connection_add_filter(connection, filter, nullptr, nullptr);

    // Hands the application's root to the registry, which makes the tree discoverable. The wait
    // blocks only this thread; calls that arrive meanwhile are answered on GDBus's own.
    GVariant* embedded = g_dbus_connection_call_sync(
        connection, registryName, rootPath, "org.a11y.atspi.Socket", "Embed",
        g_variant_new("((so))", g_dbus_connection_get_unique_name(connection), rootPath), G_VARIANT_TYPE("((so))"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (!embedded) {
        std::cerr << "the registry refused: " << error->message << "\n";
        return 1;
    }
    g_variant_unref(embedded);

    // Announced after registering, once clients can know the application. With "announceFocus"
    // false the starting focus shows only in the nodes' states, so a client has to search for it.
    if (description.value("announceFocus", true)) {
        for (const auto& node : published.nodes()) {
            if (node.has(ATSPI_STATE_FOCUSED)) announceFocus(node, true);
        }
    }
    g_dbus_connection_flush_sync(connection, nullptr, nullptr);

    GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
    // Watching for a hang-up as well wakes the handler when the test closes the pipe without a
    // command; its failed read then ends the process.
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), onCommand, nullptr);
    std::cout << "ready" << std::endl;
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // Nothing quits this loop: the process ends through the exit in `onCommand`, so the tree stays
    // alive for as long as calls can arrive.
    g_main_loop_run(loop);
    return 0;
}
