#pragma once

#include <QByteArray>
#include <QIODevice>

// A read-only view of another device's first `length` bytes followed by `tail`: run-length data
// that is cut inside a code is handed to the decoder up to its last whole code, ended the way its
// format ends a picture, so that the rows that arrived can be shown.
class CSplicedDevice : public QIODevice {
public:
    CSplicedDevice(QIODevice& source, qint64 length, QByteArray tail);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QIODevice& m_Source;
    qint64 m_nLength;
    QByteArray m_Tail;
};
