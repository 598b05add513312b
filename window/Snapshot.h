#pragma once
// Writes what the window shows to text files whenever it changes, for end-to-end tests and scripted
// runs (`--snapshot FILE`). FILE holds the status bar panels and the port panels' tool tips, the
// captions and texts an operator reads, which mode entries are visible, the open message boxes, the
// number N of received lines already finished, and after "OUTPUT:" the line being received; it is
// replaced whole, so a reader never sees half of it. Finished lines never change again, so they are
// only appended, to FILE.lines: a reader takes FILE first, then the first N lines of FILE.lines, and
// the received text costs the writer what arrived, not what the window holds.
#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

namespace varda {

class Form;
class OutputBox;

class Snapshot final : public QObject {
    Q_OBJECT
public:
    Snapshot(QWidget& window, Form& form, QString path, QObject* parent = nullptr);

    void writeIfChanged();

private:
    QString stateText() const;
    // Appends the received lines finished since the last call; returns the text of the current line.
    QString appendFinishedLines();

    QWidget& m_window;
    Form& m_form;
    OutputBox* m_output = nullptr;
    QString m_path;
    QString m_last;
    int m_linesWritten = 0;
    QTimer m_timer;
};

}  // namespace varda
