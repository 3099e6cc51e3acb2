/*
 * Reduces the collected frame times to minimum, median and maximum, each computed from the stored
 * list on request. An empty list gives 0.0 for all three.
 */
#include "CFrameTimes.h"

#include <algorithm>

double CFrameTimes::Minimum() const {
    return m_Times.empty() ? 0.0 : *std::min_element(m_Times.begin(), m_Times.end());
}

double CFrameTimes::Maximum() const {
    return m_Times.empty() ? 0.0 : *std::max_element(m_Times.begin(), m_Times.end());
}

double CFrameTimes::Median() const {
    if (m_Times.empty()) {
        return 0.0;
    }
    // Sorts a copy, keeping the recorded order. Times 4, 1, 3, 2 give (2 + 3) / 2 = 2.5.
    std::vector<double> sorted = m_Times;
    std::sort(sorted.begin(), sorted.end());
    const size_t middle = sorted.size() / 2;
    return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2.0;
}

QString CFrameTimes::Summary() const {
    return QStringLiteral("min %1 median %2 max %3 ms")
        .arg(Minimum(), 0, 'f', 2)
        .arg(Median(), 0, 'f', 2)
        .arg(Maximum(), 0, 'f', 2);
}
