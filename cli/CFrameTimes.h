#pragma once

#include <QString>
#include <vector>

// Milliseconds per frame of a timed run, summed up as the one line the renderer prints.
class CFrameTimes {
public:
    void Add(double milliseconds) { m_Times.push_back(milliseconds); }
    bool IsEmpty() const { return m_Times.empty(); }
    double Minimum() const;
    // The middle time; the mean of the two middle times for an even count.
    double Median() const;
    double Maximum() const;
    // "min 2.10 median 2.41 max 3.05 ms"
    QString Summary() const;

private:
    std::vector<double> m_Times;
};
