#pragma once

#include <QDialog>

class QTableWidget;

// F1's help: every key and mouse action of the key table, what it does, and the version below.
class CKeysHelpDlg : public QDialog {
    Q_OBJECT
public:
    explicit CKeysHelpDlg(QWidget* parent = nullptr);

    const QTableWidget* Keys() const { return m_pKeys; }

private:
    QTableWidget* m_pKeys;
};
