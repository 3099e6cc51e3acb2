#pragma once

#include <QString>

// Why a picture could not be saved. An existing file of that name is left as it was in every case.
enum class SaveFailure {
    None,
    NothingToSave,      // no pixels, a size that is not positive or too large for the format
    UnsupportedFormat,  // a suffix other than the ones written
    FolderMissing,
    IsFolder,
    NotAFile,  // an existing device, FIFO or socket (or a link to one), never replaced
    PermissionDenied,
    DiskFull,
    WriteError,  // any other failure of the system to write; `systemReason` has its words
    NoMemory,
};

struct SaveStatus {
    SaveFailure failure = SaveFailure::None;
    // WriteError: what the system said.
    QString systemReason;

    bool Saved() const { return failure == SaveFailure::None; }
};
