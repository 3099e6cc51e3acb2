/*
 * Keeps one shared picture copy at a time: when another picture is asked for, the worker is
 * settled before the old reference is dropped and the new copy taken, so its jobs do not lose what
 * they read.
 */
#include "CHeldPictureCopy.h"

#include "CPendingView.h"
#include "CPictureCopy.h"
#include "SharedPictureCopy.h"

CPictureCopy& CHeldPictureCopy::Of(std::uint64_t content) {
    if (!m_pCopy || content != m_nContent) {
        LetGo(content);
        m_pCopy = SharedPictureCopy(content);
        m_nContent = content;
    }
    return *m_pCopy;
}

void CHeldPictureCopy::KeepOnly(std::uint64_t content) {
    if (m_pCopy && content != m_nContent) {
        LetGo(content);
    }
}

void CHeldPictureCopy::LetGo(std::uint64_t keep) {
    if (m_pWorker != nullptr) {
        m_pWorker->Settle(keep);
    }
    m_pCopy.reset();
    m_nContent = 0;
}

bool CHeldPictureCopy::Holds() const {
    return m_pCopy && m_pCopy->Holds();
}
