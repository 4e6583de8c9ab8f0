// A stand-in for the C library's name look-ups, for test processes that must never ask a name server
// anything: linked into a test, or preloaded (LD_PRELOAD) into a program a test runs, it answers numeric
// addresses and "localhost" through the real resolver and refuses every other name with "no such name",
// writing the name to the file named by ZX_LOOKUP_LOG (standard error without it). Nothing it refuses
// leaves the machine, so a test can show a look-up happened without one going out.
#include "support/LookupGuard.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <arpa/inet.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_mutex;
std::vector<std::string>& refused()
{
    static std::vector<std::string>* names = new std::vector<std::string>;  // outlives exit-time look-ups
    return *names;
}

bool local(const char* name)
{
    if (name == nullptr) {
        return true;  // no name: a passive or loopback socket address, no look-up
    }
    unsigned char address[16];
    if (inet_pton(AF_INET, name, address) == 1 || inet_pton(AF_INET6, name, address) == 1) {
        return true;
    }
    const size_t n = std::strlen(name);
    return strcasecmp(name, "localhost") == 0 || (n > 10 && strcasecmp(name + n - 10, ".localhost") == 0);
}

void record(const char* name)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        refused().push_back(name);
    }
    const std::string line = std::string(name) + "\n";
    const char* path = std::getenv("ZX_LOOKUP_LOG");
    int fd = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : 2;
    if (fd < 0) {
        fd = 2;
    }
    if (fd == 2) {
        const char* prefix = "lookup guard: refused a name look-up of ";
        (void)!write(fd, prefix, std::strlen(prefix));
    }
    (void)!write(fd, line.data(), line.size());
    if (fd != 2) {
        close(fd);
    }
}

template <typename F>
F next(const char* symbol)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

} // namespace

std::vector<std::string> zxtest::refusedLookups()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return refused();
}

extern "C" {

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** res)
{
    const bool numeric = hints != nullptr && (hints->ai_flags & AI_NUMERICHOST) != 0;
    if (!numeric && !local(node)) {
        record(node);
        return EAI_NONAME;
    }
    static auto real = next<int (*)(const char*, const char*, const struct addrinfo*, struct addrinfo**)>("getaddrinfo");
    return real != nullptr ? real(node, service, hints, res) : EAI_FAIL;
}

struct hostent* gethostbyname(const char* name)
{
    if (!local(name)) {
        record(name);
        h_errno = HOST_NOT_FOUND;
        return nullptr;
    }
    static auto real = next<struct hostent* (*)(const char*)>("gethostbyname");
    return real != nullptr ? real(name) : nullptr;
}

struct hostent* gethostbyname2(const char* name, int family)
{
    if (!local(name)) {
        record(name);
        h_errno = HOST_NOT_FOUND;
        return nullptr;
    }
    static auto real = next<struct hostent* (*)(const char*, int)>("gethostbyname2");
    return real != nullptr ? real(name, family) : nullptr;
}

int gethostbyname_r(const char* name, struct hostent* ret, char* buf, size_t buflen, struct hostent** result,
                    int* h_errnop)
{
    if (!local(name)) {
        record(name);
        *result = nullptr;
        *h_errnop = HOST_NOT_FOUND;
        return 0;
    }
    static auto real =
        next<int (*)(const char*, struct hostent*, char*, size_t, struct hostent**, int*)>("gethostbyname_r");
    return real != nullptr ? real(name, ret, buf, buflen, result, h_errnop) : ENOENT;
}

int gethostbyname2_r(const char* name, int family, struct hostent* ret, char* buf, size_t buflen,
                     struct hostent** result, int* h_errnop)
{
    if (!local(name)) {
        record(name);
        *result = nullptr;
        *h_errnop = HOST_NOT_FOUND;
        return 0;
    }
    static auto real =
        next<int (*)(const char*, int, struct hostent*, char*, size_t, struct hostent**, int*)>("gethostbyname2_r");
    return real != nullptr ? real(name, family, ret, buf, buflen, result, h_errnop) : ENOENT;
}

} // extern "C"
