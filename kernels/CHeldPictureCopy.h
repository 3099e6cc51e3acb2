#pragma once

#include <cstdint>
#include <memory>

class CPendingView;
class CPictureCopy;

// A program's hold on the CPU copy of the picture it drew last: the one copy of that picture that
// every program drawing it shares (SharedPictureCopy). Letting it go waits out the worker's jobs
// that may read it; it is never released, as another program may still read it.
class CHeldPictureCopy {
public:
    // The worker whose jobs read the copy, if any.
    void SetWorker(CPendingView* worker) { m_pWorker = worker; }
    // The copy of picture `content`, taken up (and the last one let go) when it is another.
    CPictureCopy& Of(std::uint64_t content);
    // Lets a copy of a picture other than `content` go now, not when a view next reads one.
    void KeepOnly(std::uint64_t content);
    // Drops the hold once no job reads pictures other than `keep`.
    void LetGo(std::uint64_t keep);
    bool Holds() const;
    CPictureCopy* Current() const { return m_pCopy.get(); }

private:
    std::shared_ptr<CPictureCopy> m_pCopy;
    std::uint64_t m_nContent = 0;
    CPendingView* m_pWorker = nullptr;
};
