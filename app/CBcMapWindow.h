#pragma once

#include <QImage>
#include <QWidget>
#include <optional>

// The B-C map of the cubic family (CBcMap) in a small window of its own beside "More kernels":
// the map, measured and drawn once for the program, with the current B, C as a cross and its
// figures above. A click or a drag of the left button picks B and C, which bcChosen sends at
// once; the window never builds a program.
class CBcMapWindow : public QWidget {
    Q_OBJECT
public:
    explicit CBcMapWindow(QWidget* parent);

    // The cross and the figures at (b, c); nullopt for a kernel that is no cubic.
    void SetCurrent(std::optional<QPointF> bc);
    std::optional<QPointF> Current() const { return m_Current; }

signals:
    void bcChosen(double b, double c);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void Pick(QPointF point);

    std::optional<QPointF> m_Current;
};
