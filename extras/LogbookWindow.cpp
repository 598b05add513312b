/*
 * Shows the log in a table that can be filtered and sorted, and lets the operator delete a contact
 * or import a file. The log stays in the LogFile passed in, which is held by reference and must
 * outlive the window. Rows go from the log through the table model, then through a sorting and
 * filtering proxy to the view, so a row number in the view is not a position in the log. A
 * deletion or import changes the LogFile first, then reload() brings the table into step, and
 * logChanged() goes out last.
 */
#include "extras/LogbookWindow.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include "extras/LogFile.h"

namespace varda {

LogbookWindow::LogbookWindow(LogFile& file, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_file(file),
      m_model(file.log(), this),
      m_proxy(this),
      m_filter(new QLineEdit(this)),
      m_table(new QTableView(this)),
      m_delete(new QPushButton(QStringLiteral("&Delete..."), this)),
      m_import(new QPushButton(QStringLiteral("&Import..."), this)),
      m_note(new QLabel(this)) {
    setObjectName(QStringLiteral("LogbookWindow"));
    setWindowTitle(QStringLiteral("Logbook - %1").arg(file.path()));
    m_filter->setObjectName(QStringLiteral("filter"));
    m_filter->setPlaceholderText(QStringLiteral("Filter: any part of a call, band, mode, name, ..."));
    m_filter->setClearButtonEnabled(true);
    m_table->setObjectName(QStringLiteral("table"));
    m_note->setObjectName(QStringLiteral("note"));
    m_delete->setObjectName(QStringLiteral("delete"));
    m_import->setObjectName(QStringLiteral("import"));

    m_proxy.setSourceModel(&m_model);
    // Sorting compares what the model returns for Qt::UserRole, not the text shown in the cells.
    m_proxy.setSortRole(Qt::UserRole);
    // Key column -1 makes the filter look in all columns, so a row stays when one of its cells
    // contains the text.
    m_proxy.setFilterKeyColumn(-1);
    m_proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_table->setModel(&m_proxy);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(LogTableModel::Start, Qt::DescendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);

    auto* top = new QHBoxLayout;
    top->addWidget(m_filter, 1);
    top->addWidget(m_import);
    top->addWidget(m_delete);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(m_table, 1);
    column->addWidget(m_note);
    resize(820, 420);

    // The typed text is matched literally, so characters such as '.' or '*' have no pattern
    // meaning; an empty field lets all rows through.
    connect(m_filter, &QLineEdit::textChanged, &m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_delete, &QPushButton::clicked, this, &LogbookWindow::deleteSelected);
    connect(m_import, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import ADIF"), QString(),
                                                          QStringLiteral("ADIF files (*.adi *.ADI *.adif);;All files (*)"));
        if (!path.isEmpty()) importFile(path);
    });
    // Comes last because reload() needs the table to have its model and writes the count into the
    // note.
    reload();
}

void LogbookWindow::reload() {
    m_model.reload();
    m_table->resizeColumnsToContents();
    m_note->setText(QStringLiteral("%1 QSOs").arg(m_file.log().size()));
}

bool LogbookWindow::deleteSelected() {
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        m_note->setText(QStringLiteral("Select the QSO to delete first."));
        return false;
    }
    // The selection is in proxy rows and has to be mapped back before it can index the log. With
    // three contacts, newest on top, view row 0 may be log row 2; using 0 would delete another
    // contact.
    const int row = m_proxy.mapToSource(rows.front()).row();
    const Qso& q = m_file.log().qsos()[static_cast<std::size_t>(row)];
    QMessageBox question(QMessageBox::Question, QStringLiteral("Delete QSO"),
                         QStringLiteral("Delete the QSO with %1 at %2 UTC on %3 from the log?")
                             .arg(QString::fromStdString(q.call),
                                  m_model.data(m_model.index(row, LogTableModel::Start)).toString(),
                                  QString::fromStdString(q.band)),
                         QMessageBox::Yes | QMessageBox::No, this);
    // Enter pressed without reading the question must not delete, so No is the default.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) return false;
    // On failure the table is left as it is and the reason comes from the file object; neither
    // reload() nor logChanged() follows.
    if (!m_file.remove(static_cast<std::size_t>(row))) {
        QMessageBox::warning(this, QStringLiteral("Logbook"), QStringLiteral("The log was not changed: %1").arg(m_file.error()));
        return false;
    }
    reload();
    emit logChanged();
    return true;
}

void LogbookWindow::importFile(const QString& path) {
    LogFile::Import result;
    if (!m_file.import(path, result)) {
        m_note->setText(QStringLiteral("Nothing imported: %1").arg(m_file.error()));
        return;
    }
    // reload() writes its plain count into the note, so the import summary has to be set after it.
    reload();
    m_note->setText(QStringLiteral("Imported %1 QSOs; %2 already in the log; %3 records not understood. %4 QSOs in all.")
                        .arg(result.added)
                        .arg(result.duplicates)
                        .arg(result.rejected)
                        .arg(m_file.log().size()));
    emit logChanged();
}

}  // namespace varda
