#pragma once

#include <QLabel>

struct StatusInfo;

// The strip under the render area that says the zoom, the region and what is under the pointer.
class CStatusLine : public QLabel {
    Q_OBJECT
public:
    explicit CStatusLine(QWidget* parent);

    void Show(const StatusInfo& info);
};
