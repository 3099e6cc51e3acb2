#pragma once

#include <QIODevice>
#include <atomic>

// A read-only view of another device that stops delivering data once a cancel flag is set, so a
// decoder that is reading gives up soon after the user cancelled instead of finishing the file.
class CCancellableDevice : public QIODevice {
public:
    CCancellableDevice(QIODevice& source, const std::atomic_bool* cancel);

    bool isSequential() const override;
    qint64 size() const override;
    bool seek(qint64 pos) override;

    bool IsCancelled() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QIODevice& m_Source;
    const std::atomic_bool* m_pCancel;
};
