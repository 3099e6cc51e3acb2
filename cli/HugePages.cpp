#include "HugePages.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace HugePages {

void RestartWithHugePages(char** argv) {
    constexpr const char* kTunable = "glibc.malloc.hugetlb";
    const char* tunables = ::getenv("GLIBC_TUNABLES");
    if (::getenv("TEXELSCOPE_NO_HUGE_PAGES") != nullptr ||
        (tunables != nullptr && std::strstr(tunables, kTunable) != nullptr))
        return;
    // Tunables the caller set stay; a second start sees ours and goes on.
    std::string value = std::string(kTunable) + "=1";
    if (tunables != nullptr && *tunables != '\0')
        value = std::string(tunables) + ":" + value;
    if (::setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Not restarted: the program goes on as it is, with ordinary pages, and says nothing of it.
    if (tunables != nullptr)
        ::setenv("GLIBC_TUNABLES", tunables, 1);
    else
        ::unsetenv("GLIBC_TUNABLES");
}

}  // namespace HugePages
