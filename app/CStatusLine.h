#pragma once

#include <QLabel>

#include "CStatusText.h"

// The strip under the render area that says the zoom, the region and what is under the pointer.
class CStatusLine : public QLabel {
    Q_OBJECT
public:
    explicit CStatusLine(QWidget* parent);

    void Show(const StatusInfo& info);
    // While a view is computed off the window's thread (the window shows the previous frame), the
    // first line ends in "computing".
    void SetComputing(bool computing);
    static constexpr const char* kComputing = "computing";

private:
    StatusInfo m_Info;
    bool m_bComputing = false;
    bool m_bShown = false;
};
