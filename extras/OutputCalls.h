#pragma once
// Callsigns in the received text window OUTPUT, while the operator has them switched on: a double click
// on a callsign takes it into the group (Shift: into call1 when the group is full), and every line that
// calls the own callsign (MYCALL) gets a tinted background, so a call to the operator shows at a
// glance; the operator's own signature ("de MYCALL", in the echo of their own CQ) does not count. The
// text and its colour stay as they are. A double click on anything else selects a word as before.
//
// A line is looked at when a word in it is complete (a character that is no part of a callsign
// arrives) and when it ends, so the cost of a received character stays a glance at that character.
#include <QColor>
#include <QObject>
#include <QTextBlock>
#include <QTextCursor>

namespace varda {

class OutputBox;
class TForm1;

class OutputCalls final : public QObject {
    Q_OBJECT
public:
    // A pale yellow behind the blue text.
    static constexpr QRgb kTint = qRgb(255, 240, 150);

    explicit OutputCalls(TForm1& form, QObject* parent = nullptr);

    void setEnabled(bool on);
    bool enabled() const { return m_enabled; }
    static bool marked(const QTextBlock& block);

signals:
    // A double click took `call` into the group; `selection` selects it in OUTPUT.
    void callsignTaken(const QString& call, const QTextCursor& selection);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void contentsChange(int position, int removed, int added);
    void markIfCalled(const QTextBlock& block, const QString& text);
    bool takeCallsignAt(QPoint position, bool shift);

    TForm1& m_form;
    OutputBox& m_output;
    bool m_enabled = false;
    bool m_marking = false;  // a format change reports a change of its own
    QMetaObject::Connection m_watch;
};

}  // namespace varda
