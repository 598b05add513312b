#pragma once
// "Logbook": the log as a sortable, filterable table, read-only but for deleting a contact (after a
// question) and importing another program's ADIF file (merged without duplicates, with a count of
// what was added, already there and not understood).
#include <QSortFilterProxyModel>
#include <QWidget>

#include "extras/LogTableModel.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace varda {

class LogFile;

class LogbookWindow final : public QWidget {
    Q_OBJECT
public:
    explicit LogbookWindow(LogFile& file, QWidget* parent = nullptr);

    QTableView& table() { return *m_table; }
    QLineEdit& filter() { return *m_filter; }
    QLabel& note() { return *m_note; }
    // The log changed: the table follows.
    void reload();
    // Deletes the selected contact once the operator confirms; false when nothing was deleted.
    bool deleteSelected();
    void importFile(const QString& path);

signals:
    void logChanged();

private:
    LogFile& m_file;
    LogTableModel m_model;
    QSortFilterProxyModel m_proxy;
    QLineEdit* m_filter;
    QTableView* m_table;
    QPushButton* m_delete;
    QPushButton* m_import;
    QLabel* m_note;
};

}  // namespace varda
