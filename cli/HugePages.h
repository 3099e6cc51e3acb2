#pragma once

// A large picture's texture is one allocation of hundreds of megabytes, which the driver fills
// with zeros before the first band arrives. In 4 KiB pages that costs a page fault every 4 KiB,
// a fifth of a second for 48 megapixels, while the decoder waits; in 2 MiB pages it is a few
// milliseconds. The kernel gives large allocations huge pages only when asked (transparent huge
// pages in their "madvise" mode), and the C library asks only when told so at start-up, by its
// glibc.malloc.hugetlb tunable. So the renderer starts itself once more with the tunable set.
namespace HugePages {

// Runs the program again with huge pages requested, unless they are already (or the environment
// says not to, with TEXELSCOPE_NO_HUGE_PAGES set). Returns only when it did not run it again.
void RestartWithHugePages(char** argv);

}  // namespace HugePages
