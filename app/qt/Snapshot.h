#pragma once
// Writes what the window shows to a text file whenever it changes, for end-to-end tests and scripted
// runs (`--snapshot FILE`): the status bar panels and the port panels' tool tips, the captions and
// texts an operator reads, which mode entries are visible, the open message boxes, and the received
// text. The file is replaced whole, so a reader never sees half of it.
#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

namespace varda {

class Form;

class Snapshot final : public QObject {
    Q_OBJECT
public:
    Snapshot(QWidget& window, Form& form, QString path, QObject* parent = nullptr);

    QString text() const;
    void writeIfChanged();

private:
    QWidget& m_window;
    Form& m_form;
    QString m_path;
    QString m_last;
    QTimer m_timer;
};

}  // namespace varda
