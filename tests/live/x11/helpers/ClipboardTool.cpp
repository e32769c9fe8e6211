// A clipboard client of its own for the live tests, written against Xlib alone so that it
// checks Mirvel's clipboard from outside:
//   clipboard-tool own [--silent] [--piece-delay MS] [--delay NAME MS]... [--refuse NAME]...
//       [--no-targets] [--report] [--unsized] [--serial] [--exit-after-pieces N] NAME=FILE...
//       owns CLIPBOARD and serves each target with the file's bytes (INCR above 64 KiB,
//       announcing their size); --silent never answers; --piece-delay waits before each INCR
//       piece; --delay waits before answering that target, holding up the requests after it, as
//       a toolkit program encoding a picture on request does; --refuse turns down that target and
//       --no-targets the list of targets; --report prints "asked NAME" for each request and
//       "sent NAME" once the last piece of an INCR transfer is written. --unsized announces INCR
//       transfers without their size, and --serial ignores every request that comes while a
//       transfer is unfinished, however long that is, as xclip does (--report prints "ignored
//       NAME" for each). --exit-after-pieces ends the program once it has written that many INCR
//       pieces, mid-transfer. Prints "owned" when ready.
//   clipboard-tool dump [NAME...]  prints each target the owner offers (or each named one) as
//       NAME<TAB>HEX, one a line.
//   clipboard-tool targets  prints the names of the targets the owner offers, one a line.
//   clipboard-tool served  asks for each target the owner offers and prints NAME<TAB>SIZE, the
//       size in bytes, or NAME<TAB>- for one the owner refused.
//   clipboard-tool text NAME...  asks for each named target as a program from before UTF-8 does
//       (STRING, TEXT, COMPOUND_TEXT), decodes it with Xlib and prints it like dump, in UTF-8,
//       or NAME<TAB>- for one the owner refused or that does not decode.
//   clipboard-tool multiple NAME...  asks for the targets in one MULTIPLE conversion and prints
//       each like dump, or NAME<TAB>- for one the owner refused.
//   clipboard-tool order NAME...  asks for all the targets at once, each into a property of its
//       own, and prints the name of each as the owner answers it (refused or not), one a line.
//   clipboard-tool manager  owns CLIPBOARD_MANAGER, prints "managing", and on the first
//       SAVE_TARGETS request prints each listed target like dump, answers and ends.
//   clipboard-tool stall NAME MS  asks for a target served by INCR, reads the size and leaves
//       the first piece unasked for MS milliseconds; then asks for it and prints "resumed" when
//       it comes or "dropped" when the owner no longer serves the transfer.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::size_t incrementalThreshold = 64 * 1024;

struct Transfer {
    std::string data;
    Atom type;
    std::size_t offset = 0;
};

Display* display = nullptr;
Window window = None;

Atom atom(const char* name) { return XInternAtom(display, name, False); }

std::string readFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

int own(int argc, char** argv) {
    bool silent = false;
    bool answersTargets = true;
    bool reports = false;
    bool unsized = false;
    bool serial = false;
    int pieceDelayMilliseconds = 0;
    int piecesBeforeExit = -1;
    std::vector<std::string> refused;
    std::map<std::string, int> delayMilliseconds;
    std::vector<std::pair<std::string, std::string>> targets;
    for (int index = 2; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--silent") {
            silent = true;
            continue;
        }
        if (argument == "--no-targets") {
            answersTargets = false;
            continue;
        }
        if (argument == "--report") {
            reports = true;
            continue;
        }
        if (argument == "--unsized") {
            unsized = true;
            continue;
        }
        if (argument == "--serial") {
            serial = true;
            continue;
        }
        if (argument == "--exit-after-pieces" && index + 1 < argc) {
            piecesBeforeExit = std::atoi(argv[++index]);
            continue;
        }
        if (argument == "--refuse" && index + 1 < argc) {
            refused.emplace_back(argv[++index]);
            continue;
        }
        if (argument == "--delay" && index + 2 < argc) {
            const std::string name = argv[++index];
            delayMilliseconds[name] = std::atoi(argv[++index]);
            continue;
        }
        if (argument == "--piece-delay" && index + 1 < argc) {
            pieceDelayMilliseconds = std::atoi(argv[++index]);
            continue;
        }
        const auto equals = argument.find('=');
        targets.emplace_back(argument.substr(0, equals), readFile(argument.substr(equals + 1)));
    }
    const Atom clipboard = atom("CLIPBOARD");
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XSync(display, False);
    if (XGetSelectionOwner(display, clipboard) != window) return 1;
    std::puts("owned");
    std::fflush(stdout);

    std::map<std::pair<Window, Atom>, Transfer> transfers;
    const auto report = [&](const char* what, Atom target) {
        if (!reports) return;
        char* name = XGetAtomName(display, target);
        std::printf("%s %s\n", what, name);
        std::fflush(stdout);
        XFree(name);
    };
    const auto answer = [&](const XSelectionRequestEvent& request) {
        char* requestedName = XGetAtomName(display, request.target);
        const std::string requested = requestedName;
        XFree(requestedName);
        report("asked", request.target);
        if (const auto delay = delayMilliseconds.find(requested); delay != delayMilliseconds.end())
            std::this_thread::sleep_for(std::chrono::milliseconds(delay->second));
        XEvent reply{};
        reply.xselection = {SelectionNotify, 0, True, display, request.requestor, request.selection,
                            request.target, None, request.time};
        if (std::find(refused.begin(), refused.end(), requested) != refused.end()
            || (request.target == atom("TARGETS") && !answersTargets)) {
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
            return;
        }
        if (request.target == atom("TARGETS")) {
            std::vector<Atom> list{atom("TARGETS")};
            for (const auto& [name, data] : targets) list.push_back(atom(name.c_str()));
            XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
            reply.xselection.property = request.property;
        }
        for (const auto& [name, data] : targets) {
            if (request.target != atom(name.c_str())) continue;
            if (data.size() > incrementalThreshold) {
                XSelectInput(display, request.requestor, PropertyChangeMask);
                const long size = static_cast<long>(data.size());
                XChangeProperty(display, request.requestor, request.property, atom("INCR"), 32,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(&size), unsized ? 0 : 1);
                transfers[{request.requestor, request.property}] = Transfer{data, request.target, 0};
            } else {
                XChangeProperty(display, request.requestor, request.property, request.target, 8,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
            }
            reply.xselection.property = request.property;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    };

    int piecesSent = 0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete) {
            auto found = transfers.find({event.xproperty.window, event.xproperty.atom});
            if (found == transfers.end()) continue;
            Transfer& transfer = found->second;
            std::this_thread::sleep_for(std::chrono::milliseconds(pieceDelayMilliseconds));
            const std::size_t length = std::min(incrementalThreshold, transfer.data.size() - transfer.offset);
            XChangeProperty(display, event.xproperty.window, event.xproperty.atom, transfer.type, 8,
                            PropModeReplace,
                            reinterpret_cast<const unsigned char*>(transfer.data.data() + transfer.offset),
                            static_cast<int>(length));
            transfer.offset += length;
            XFlush(display);
            if (length == 0) {
                report("sent", transfer.type);
                transfers.erase(found);
            }
            if (++piecesSent == piecesBeforeExit) return 0;
            continue;
        }
        if (event.type != SelectionRequest || silent) continue;
        if (serial && !transfers.empty()) {
            report("ignored", event.xselectionrequest.target);
            continue;
        }
        answer(event.xselectionrequest);
    }
}

bool waitFor(int type, Atom property, XEvent& event,
             std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display)) {
            XNextEvent(display, &event);
            if (event.type == type && (type != PropertyNotify
                                       || (event.xproperty.atom == property
                                           && event.xproperty.state == PropertyNewValue)))
                return true;
        }
        XSync(display, False);
    }
    return false;
}

bool readProperty(Atom property, Atom& type, int& format, std::string& bytes) {
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 24, True, AnyPropertyType, &type,
                           &format, &count, &remaining, &data) != Success)
        return false;
    const std::size_t itemSize = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
    bytes.assign(reinterpret_cast<const char*>(data), count * itemSize);
    XFree(data);
    return true;
}

bool convert(Atom target, Atom& type, int& format, std::string& bytes) {
    const Atom property = atom("CLIPBOARD_TOOL");
    XConvertSelection(display, atom("CLIPBOARD"), target, property, window, CurrentTime);
    XEvent event;
    if (!waitFor(SelectionNotify, None, event) || event.xselection.property == None) return false;
    if (!readProperty(property, type, format, bytes)) return false;
    if (type != atom("INCR")) return true;
    std::string whole;
    for (;;) {
        if (!waitFor(PropertyNotify, property, event)) return false;
        std::string piece;
        if (!readProperty(property, type, format, piece)) return false;
        if (piece.empty()) break;
        whole += piece;
    }
    bytes = whole;
    return true;
}

std::string nameOf(Atom target) {
    char* name = XGetAtomName(display, target);
    std::string result = name;
    XFree(name);
    return result;
}

std::string targetLine(Atom target, const std::string& bytes) {
    std::string line = nameOf(target) + '\t';
    constexpr char digits[] = "0123456789abcdef";
    for (const unsigned char byte : bytes) {
        line += digits[byte >> 4];
        line += digits[byte & 0xf];
    }
    return line + '\n';
}

int manage() {
    const Atom manager = atom("CLIPBOARD_MANAGER");
    XSetSelectionOwner(display, manager, window, CurrentTime);
    XSync(display, False);
    if (XGetSelectionOwner(display, manager) != window) return 1;
    std::puts("managing");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest || event.xselectionrequest.target != atom("SAVE_TARGETS")) continue;
        const XSelectionRequestEvent request = event.xselectionrequest;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, request.requestor, request.property, 0, 1024, False, XA_ATOM,
                           &type, &format, &count, &remaining, &data);
        const std::vector<Atom> targets(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
        if (data) XFree(data);
        // Printed only after the answer: the requestor waits for it, not for our output.
        std::string saved;
        for (const Atom target : targets) {
            std::string bytes;
            if (convert(target, type, format, bytes)) saved += targetLine(target, bytes);
        }
        XEvent reply{};
        reply.xselection = {SelectionNotify, 0, True, display, request.requestor, request.selection,
                            request.target, request.property, request.time};
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XSync(display, False);
        std::fputs(saved.c_str(), stdout);
        return 0;
    }
}

int order(int argc, char** argv) {
    for (int index = 2; index < argc; ++index) {
        XConvertSelection(display, atom("CLIPBOARD"), atom(argv[index]),
                          atom(("CLIPBOARD_TOOL_" + std::to_string(index)).c_str()), window, CurrentTime);
    }
    XFlush(display);
    for (int answered = 2; answered < argc; ++answered) {
        XEvent event;
        if (!waitFor(SelectionNotify, None, event)) return 1;
        std::printf("%s\n", nameOf(event.xselection.target).c_str());
    }
    return 0;
}

int multiple(int argc, char** argv) {
    std::vector<Atom> pairs;
    for (int index = 2; index < argc; ++index) {
        pairs.push_back(atom(argv[index]));
        pairs.push_back(atom(("CLIPBOARD_TOOL_" + std::to_string(index)).c_str()));
    }
    const Atom request = atom("CLIPBOARD_TOOL_MULTIPLE");
    XChangeProperty(display, window, request, atom("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
    XConvertSelection(display, atom("CLIPBOARD"), atom("MULTIPLE"), request, window, CurrentTime);
    XEvent event;
    if (!waitFor(SelectionNotify, None, event) || event.xselection.property == None) return 1;
    Atom type = None;
    int format = 0;
    std::string answer;
    if (!readProperty(request, type, format, answer)) return 1;
    const auto* answered = reinterpret_cast<const Atom*>(answer.data());
    for (std::size_t index = 0; index + 1 < answer.size() / sizeof(Atom); index += 2) {
        std::string bytes;
        if (answered[index + 1] == None || !readProperty(answered[index + 1], type, format, bytes)) {
            char* name = XGetAtomName(display, answered[index]);
            std::printf("%s\t-\n", name);
            XFree(name);
            continue;
        }
        std::fputs(targetLine(answered[index], bytes).c_str(), stdout);
    }
    return 0;
}

// The targets the owner offers, the protocol's own left out.
bool offeredTargets(std::vector<Atom>& offered) {
    Atom type = None;
    int format = 0;
    std::string list;
    if (!convert(atom("TARGETS"), type, format, list)) return false;
    const auto* atoms = reinterpret_cast<const Atom*>(list.data());
    for (std::size_t index = 0; index < list.size() / sizeof(Atom); ++index) {
        if (atoms[index] != atom("TARGETS") && atoms[index] != atom("TIMESTAMP") && atoms[index] != atom("MULTIPLE"))
            offered.push_back(atoms[index]);
    }
    return true;
}

int dump(bool namesOnly, const std::vector<std::string>& only) {
    std::vector<Atom> offered;
    if (!offeredTargets(offered)) return 1;
    for (const Atom target : offered) {
        const std::string targetName = nameOf(target);
        if (!only.empty() && std::find(only.begin(), only.end(), targetName) == only.end()) continue;
        if (namesOnly) {
            std::printf("%s\n", targetName.c_str());
            continue;
        }
        Atom type = None;
        int format = 0;
        std::string bytes;
        if (convert(target, type, format, bytes)) std::fputs(targetLine(target, bytes).c_str(), stdout);
    }
    return 0;
}

int served() {
    std::vector<Atom> offered;
    if (!offeredTargets(offered)) return 1;
    for (const Atom target : offered) {
        Atom type = None;
        int format = 0;
        std::string bytes;
        const bool converted = convert(target, type, format, bytes);
        std::printf("%s\t%s\n", nameOf(target).c_str(), converted ? std::to_string(bytes.size()).c_str() : "-");
        std::fflush(stdout);
    }
    return 0;
}

int text(int argc, char** argv) {
    for (int index = 2; index < argc; ++index) {
        const Atom target = atom(argv[index]);
        Atom type = None;
        int format = 0;
        std::string bytes;
        XTextProperty property{};
        char** list = nullptr;
        int count = 0;
        if (convert(target, type, format, bytes)) {
            property = {reinterpret_cast<unsigned char*>(bytes.data()), type, format, bytes.size()};
            if (Xutf8TextPropertyToTextList(display, &property, &list, &count) != Success) list = nullptr;
        }
        if (!list) {
            std::printf("%s\t-\n", argv[index]);
            continue;
        }
        std::string decoded;
        for (int part = 0; part < count; ++part) {
            if (part > 0) decoded += '\0';
            decoded += list[part];
        }
        XFreeStringList(list);
        std::fputs(targetLine(target, decoded).c_str(), stdout);
    }
    return 0;
}

}  // namespace

int stall(const char* target, int pauseMilliseconds) {
    const Atom property = atom("CLIPBOARD_TOOL");
    XConvertSelection(display, atom("CLIPBOARD"), atom(target), property, window, CurrentTime);
    XEvent event;
    if (!waitFor(SelectionNotify, None, event) || event.xselection.property == None) return 1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    // Read without deleting: the owner sends the first piece only once the property is gone.
    XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format, &count,
                       &remaining, &data);
    if (data) XFree(data);
    if (type != atom("INCR")) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(pauseMilliseconds));
    XDeleteProperty(display, window, property);
    XSync(display, False);
    std::puts(waitFor(PropertyNotify, property, event, std::chrono::seconds(1)) ? "resumed" : "dropped");
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    display = XOpenDisplay(nullptr);
    if (!display) return 3;
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    if (std::strcmp(argv[1], "own") == 0) return own(argc, argv);
    if (std::strcmp(argv[1], "dump") == 0) return dump(false, std::vector<std::string>(argv + 2, argv + argc));
    if (std::strcmp(argv[1], "targets") == 0) return dump(true, {});
    if (std::strcmp(argv[1], "served") == 0) return served();
    if (std::strcmp(argv[1], "text") == 0) return text(argc, argv);
    if (std::strcmp(argv[1], "manager") == 0) return manage();
    if (std::strcmp(argv[1], "multiple") == 0) return multiple(argc, argv);
    if (std::strcmp(argv[1], "order") == 0) return order(argc, argv);
    if (std::strcmp(argv[1], "stall") == 0 && argc == 4) return stall(argv[2], std::atoi(argv[3]));
    return 2;
}
