#pragma once

#include <curl/curl.h>

// libcurl, and the thirty-odd libraries it brings with it (TLS, Kerberos, LDAP,
// SSH, ...), are loaded when the program first needs them rather than before
// main(): the start loads them on a thread of its own while it sets up the
// window (preload), and the first call waits for that load only if it is not
// done yet. The program calls libcurl's functions through here.
namespace CurlLibrary {

// Starts loading libcurl on a thread of its own, at most once.
void preload();

// libcurl's functions, loaded (and curl_global_init done) on first use or
// by preload. Throws a StateError naming why when libcurl cannot be loaded.
struct Functions {
    CURLcode (*globalInit)(long flags);
    CURL *(*easyInit)();
    CURLcode (*easySetopt)(CURL *easy, CURLoption option, ...);
    CURLcode (*easyGetinfo)(CURL *easy, CURLINFO info, ...);
    CURLcode (*easyPause)(CURL *easy, int bitmask);
    void (*easyCleanup)(CURL *easy);
    const char *(*easyStrerror)(CURLcode code);
    CURLM *(*multiInit)();
    CURLMcode (*multiSetopt)(CURLM *multi, CURLMoption option, ...);
    CURLMcode (*multiAddHandle)(CURLM *multi, CURL *easy);
    CURLMcode (*multiRemoveHandle)(CURLM *multi, CURL *easy);
    CURLMcode (*multiSocketAction)(CURLM *multi, curl_socket_t socket, int events, int *running);
    CURLMsg *(*multiInfoRead)(CURLM *multi, int *left);
    CURLMcode (*multiCleanup)(CURLM *multi);
    curl_slist *(*slistAppend)(curl_slist *list, const char *text);
    void (*slistFreeAll)(curl_slist *list);
};
const Functions &functions();

} // namespace CurlLibrary
