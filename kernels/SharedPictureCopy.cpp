#include "SharedPictureCopy.h"

#include <map>
#include <mutex>

#include "CPictureCopy.h"

std::shared_ptr<CPictureCopy> SharedPictureCopy(std::uint64_t content) {
    // Each context draws on its own thread (the window's, a score's own context): the ids are
    // unique to the process, so only the table itself is shared between them.
    static std::mutex mutex;
    static std::map<std::uint64_t, std::weak_ptr<CPictureCopy>> copies;
    const std::lock_guard<std::mutex> lock(mutex);
    std::erase_if(copies, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<CPictureCopy>& slot = copies[content];
    std::shared_ptr<CPictureCopy> copy = slot.lock();
    if (!copy) {
        copy = std::make_shared<CPictureCopy>();
        slot = copy;
    }
    return copy;
}
