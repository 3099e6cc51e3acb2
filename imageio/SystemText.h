#pragma once

#include <QString>
#include <system_error>

// What the system says of an errno value, for the messages that quote it.
inline QString SystemText(int error) {
    return QString::fromStdString(std::error_code(error, std::generic_category()).message());
}
