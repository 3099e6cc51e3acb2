#include "SharedPictureCopy.h"

#include <map>

#include "CPictureCopy.h"

std::shared_ptr<CPictureCopy> SharedPictureCopy(std::uint64_t content) {
    // Drawing is done on one thread, the one whose context is current.
    static std::map<std::uint64_t, std::weak_ptr<CPictureCopy>> copies;
    std::erase_if(copies, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<CPictureCopy>& slot = copies[content];
    std::shared_ptr<CPictureCopy> copy = slot.lock();
    if (!copy) {
        copy = std::make_shared<CPictureCopy>();
        slot = copy;
    }
    return copy;
}
