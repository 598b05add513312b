/*
 * Shows a Logbook, held by reference, as a flat table in which row n is the log's contact n.
 * data() answers with display text or, under Qt::UserRole, with a sort key. The model does not
 * notice changes to the log, so whoever changes it has to call reload().
 */
#include "extras/LogTableModel.h"

#include "extras/LogQsoDialog.h"

namespace varda {

int LogTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells in a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_log.size());
}

int LogTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant LogTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Qso& q = m_log.qsos()[static_cast<std::size_t>(index.row())];
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    // As text "14.070000" would sort before "7.030000"; the numbers 14070000 and 7030000 sort the
    // right way. The other columns sort by their display text.
    if (role == Qt::UserRole) {  // the sort key
        if (index.column() == Start) return QVariant::fromValue<qlonglong>(q.start);
        if (index.column() == Frequency) return QVariant::fromValue<qlonglong>(q.frequencyHz);
        return data(index, Qt::DisplayRole);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case Start: return utcText(q.start);
        case Call: return text(q.call);
        case Band: return text(q.band);
        case Frequency: return q.frequencyHz > 0 ? QString::number(static_cast<double>(q.frequencyHz) / 1e6, 'f', 6) : QString();
        case Mode: return text(q.modeKey());
        case RstSent: return text(q.rstSent);
        case RstReceived: return text(q.rstReceived);
        case Name: return text(q.name);
        case Qth: return text(q.qth);
        case Comment: return text(q.comment);
        default: return {};
    }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // The titles stand in the order of the Column enum; a new column needs its place in both and a
    // case in data().
    static const char* const kTitles[ColumnCount] = {"Start (UTC)", "Call", "Band", "MHz", "Mode", "Sent", "Rcvd", "Name", "QTH", "Comment"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(kTitles[section]) : QVariant();
}

// The reset makes the views drop their indexes and read all rows again.
void LogTableModel::reload() {
    beginResetModel();
    endResetModel();
}

}  // namespace varda
