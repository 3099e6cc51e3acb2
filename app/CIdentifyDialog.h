#pragma once

#include <QDialog>

#include "KernelIdentification.h"

class CIdentifyPlot;
class QLabel;
class QTableWidget;

// What a resized test pattern tells of the program that resized it: the recovered samples over
// the curve of the chosen entry, the findings, and the ranking of the table's entries; choosing
// a row shows that entry's curve. The best entry is chosen at first.
class CIdentifyDialog : public QDialog {
    Q_OBJECT
public:
    CIdentifyDialog(identify::Identification identification, const QString& name,
                    QWidget* parent = nullptr);

    // Asks for a resized pattern and shows what it tells; a file that is none is said in a
    // notice.
    static void Open(QWidget* parent);
    // The dialog for the file, or null with `error` set.
    static CIdentifyDialog* ForFile(const QString& path, QWidget* parent, QString& error);

    QTableWidget* Ranking() const { return m_pRanking; }
    CIdentifyPlot* Plot() const { return m_pPlot; }
    QLabel* Findings() const { return m_pFindings; }

private:
    void ShowRow(int row);

    identify::Identification m_Identification;
    CIdentifyPlot* m_pPlot;
    QLabel* m_pFindings;
    QTableWidget* m_pRanking;
};
