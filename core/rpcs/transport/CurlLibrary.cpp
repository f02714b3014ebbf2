/*
 * Loads libcurl with dlopen and hands out a table of its functions. Both preload(), from a
 * detached thread, and functions(), from the caller's own, go through loadedLibrary(), whose
 * once-guard lets one of them load while the other waits. The outcome is kept for the life of the
 * process, so a load that failed is not tried again.
 */
#include "core/rpcs/transport/CurlLibrary.h"

#include "core/utils/Errors.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <thread>

namespace CurlLibrary {
namespace {

// The library's ABI name: the one the headers above describe.
constexpr const char *kLibrary = "libcurl.so.4";

// An empty failure means every pointer is set and curl_global_init succeeded; otherwise some
// pointers may be null.
struct Loaded {
    Functions functions{};
    std::string failure;
};

// F is deduced from the slot, so the symbol takes the type declared in Functions, unchecked. Only
// the first missing name is kept.
template <class F>
void resolve(void *library, const char *name, F &slot, std::string &failure) {
    slot = reinterpret_cast<F>(dlsym(library, name));
    if (!slot && failure.empty()) failure = std::string("libcurl has no ") + name;
}

Loaded load() {
    Loaded out;
    // Bound at once, on the loading thread, rather than call by call later.
    void *library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror() may return null, which std::string must not be built from.
        const char *why = dlerror();
        out.failure = std::string("libcurl could not be loaded: ") + (why ? why : kLibrary);
        return out;
    }
    Functions &f = out.functions;
    std::string &failure = out.failure;
    resolve(library, "curl_global_init", f.globalInit, failure);
    resolve(library, "curl_easy_init", f.easyInit, failure);
    resolve(library, "curl_easy_setopt", f.easySetopt, failure);
    resolve(library, "curl_easy_getinfo", f.easyGetinfo, failure);
    resolve(library, "curl_easy_pause", f.easyPause, failure);
    resolve(library, "curl_easy_cleanup", f.easyCleanup, failure);
    resolve(library, "curl_easy_strerror", f.easyStrerror, failure);
    resolve(library, "curl_multi_init", f.multiInit, failure);
    resolve(library, "curl_multi_setopt", f.multiSetopt, failure);
    resolve(library, "curl_multi_add_handle", f.multiAddHandle, failure);
    resolve(library, "curl_multi_remove_handle", f.multiRemoveHandle, failure);
    resolve(library, "curl_multi_socket_action", f.multiSocketAction, failure);
    resolve(library, "curl_multi_info_read", f.multiInfoRead, failure);
    resolve(library, "curl_multi_cleanup", f.multiCleanup, failure);
    resolve(library, "curl_slist_append", f.slistAppend, failure);
    resolve(library, "curl_slist_free_all", f.slistFreeAll, failure);
    // globalInit itself may be null here, so this return has to come before the call.
    if (!failure.empty()) return out;
    // Once, before any other call of ours can run: the load's once-guard
    // holds every caller until it is done.
    if (f.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) out.failure = "libcurl could not be initialised";
    return out;
}

std::once_flag loadOnce;
// Never deleted, so references from functions() stay valid even during static destruction.
Loaded *loaded = nullptr;

const Loaded &loadedLibrary() {
    std::call_once(loadOnce, [] { loaded = new Loaded(load()); });
    return *loaded;
}

} // namespace

void preload() {
    static std::once_flag started;
    std::call_once(started, [] { std::thread([] { loadedLibrary(); }).detach(); });
}

const Functions &functions() {
    const Loaded &library = loadedLibrary();
    // A failure during preload() stays silent until this throws it on the caller's thread.
    if (!library.failure.empty()) throw StateError(library.failure);
    return library.functions;
}

} // namespace CurlLibrary
