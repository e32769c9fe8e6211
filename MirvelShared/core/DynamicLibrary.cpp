/*
 * Loads a library by name and looks up its symbols, turning failures into PlatformError.
 */
#include "core/DynamicLibrary.h"

#include "core/Error.h"

#include <dlfcn.h>

namespace mirvel {

DynamicLibrary::DynamicLibrary(std::string name)
    : name_(std::move(name)), handle_(dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    // RTLD_NOW binds undefined symbols at load, so an unresolved one fails here.
    if (handle_ == nullptr) throw PlatformError("Could not load " + name_ + ": " + dlerror());
}

void* DynamicLibrary::address(const char* symbol) const {
    void* found = dlsym(handle_, symbol);
    if (found == nullptr) throw PlatformError(name_ + " has no " + symbol + ".");
    return found;
}

}  // namespace mirvel
