#pragma once

#include <string>

namespace mirvel {

// A shared library loaded while the program runs instead of at its start, for entry points that
// only some of its paths need: until the first of them is called, neither the library nor what
// it pulls in is mapped, relocated and initialised. Loaded once and never unloaded: such
// libraries start threads and register types of their own that outlive any caller.
class DynamicLibrary {
public:
    // Throws a PlatformError when the library cannot be loaded.
    explicit DynamicLibrary(std::string name);

    // Points the entry at the library's function of that name; throws a PlatformError when the
    // library has none.
    template <typename Function>
    void resolve(const char* symbol, Function& entry) const {
        entry = reinterpret_cast<Function>(address(symbol));
    }

private:
    void* address(const char* symbol) const;

    std::string name_;
    void* handle_;
};

}  // namespace mirvel
