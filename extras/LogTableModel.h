#pragma once
// The log as a table: one row per contact in file order, read-only; the view sorts and filters it
// through a proxy. Sorting by time or frequency uses the numbers, not their text.
#include <QAbstractTableModel>

#include "logbook/Logbook.h"

namespace varda {

class LogTableModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Start, Call, Band, Frequency, Mode, RstSent, RstReceived, Name, Qth, Comment, ColumnCount };

    explicit LogTableModel(const Logbook& log, QObject* parent = nullptr) : QAbstractTableModel(parent), m_log(log) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The log changed under the model.
    void reload();

private:
    const Logbook& m_log;
};

}  // namespace varda
