/*
 * Polls the window on a timer and rewrites a text file when the picture has changed. Each tick
 * builds the whole snapshot as one string of key=value lines, compares it with the last one saved,
 * and goes to disk only on a difference. The tables below fix which controls appear, under which
 * key prefix and in what order, so a control is added to the snapshot by adding a row.
 */
#include "app/qt/Snapshot.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStringDecoder>
#include <QWidget>

#include <utility>

#include "ground/Form.h"

namespace varda {

namespace {

// The form's strings are single bytes in windows-1252, so byte 0xE4 becomes "ä"; read as UTF-8 it
// would be malformed. The decoder is made anew for each call, so no state passes from one string
// to the next.
QString fromLine(const std::string& bytes) {
    QStringDecoder decode("windows-1252");
    return decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

struct Named {
    Ctl ctl;
    const char* name;
};

constexpr Named kCaptions[] = {
    {Ctl::OnAirPanel, "OnAirPanel"}, {Ctl::QPSKSpeedButton, "QPSKSpeedButton"}, {Ctl::REV, "REV"},
    {Ctl::DCDButton, "DCDButton"},   {Ctl::AFCButton, "AFCButton"},             {Ctl::FASTAFC, "FASTAFC"},
    {Ctl::AVG, "AVG"},
};
constexpr Named kTexts[] = {
    {Ctl::MYCALL, "MYCALL"}, {Ctl::NFAmp, "NFAmp"}, {Ctl::specoffset, "specoffset"}, {Ctl::MODE, "MODE"},
    {Ctl::mx, "mx"},         {Ctl::FREL, "FREL"},   {Ctl::my, "my"},
    {Ctl::call1, "call1"},   {Ctl::call2, "call2"}, {Ctl::call3, "call3"}, {Ctl::call4, "call4"}, {Ctl::call5, "call5"},
};
constexpr Named kMenuEntries[] = {
    {Ctl::PSK161, "PSK161"}, {Ctl::PSK211, "PSK211"}, {Ctl::PSK311, "PSK311"}, {Ctl::PSK421, "PSK421"},
    {Ctl::PSK621, "PSK621"}, {Ctl::PSK1241, "PSK1241"}, {Ctl::QPSK51, "QPSK51"}, {Ctl::QPSK71, "QPSK71"},
    {Ctl::QPSK81, "QPSK81"}, {Ctl::QPSK91, "QPSK91"},
};
constexpr Named kSelectable[] = {
    {Ctl::OFFButton, "OFFButton"}, {Ctl::NarrowButton, "NarrowButton"}, {Ctl::WideButton, "WideButton"},
    {Ctl::RadioButton1, "RadioButton1"}, {Ctl::RadioButton2, "RadioButton2"},
};
constexpr Named kTicks[] = {
    {Ctl::Com11, "Com11"}, {Ctl::Com21, "Com21"}, {Ctl::Com31, "Com31"}, {Ctl::Com41, "Com41"},
};
// QPSKSpeedButton is also in kCaptions; the two rows give separate keys, caption.QPSKSpeedButton
// and down.QPSKSpeedButton.
constexpr Named kDown[] = {
    {Ctl::RXSpeedButton, "RXSpeedButton"}, {Ctl::TXSpeedButton, "TXSpeedButton"},
    {Ctl::BPSKSpeedButton, "BPSKSpeedButton"}, {Ctl::QPSKSpeedButton, "QPSKSpeedButton"},
};

}  // namespace

// Window and form are held by reference and read on every tick, so both must outlive this object.
Snapshot::Snapshot(QWidget& window, Form& form, QString path, QObject* parent)
    : QObject(parent), m_window(window), m_form(form), m_path(std::move(path)) {
    connect(&m_timer, &QTimer::timeout, this, &Snapshot::writeIfChanged);
    m_timer.start(50);
}

QString Snapshot::text() const {
    QString out;
    out += QStringLiteral("window.visible=%1\n").arg(m_window.isVisible() ? 1 : 0);
    for (int i = 0; i < 9; ++i) out += QStringLiteral("panel%1=%2\n").arg(i).arg(fromLine(m_form.panelText(i)));
    // What the port panels' tool tips say about the port, on one line each.
    for (const char* panel : {"Panel7", "Panel8"}) {
        // A panel that is not found gets no line at all, which a reader can tell from an empty
        // tip.
        if (const auto* label = m_window.findChild<QLabel*>(QLatin1String(panel))) {
            QString tip = label->toolTip();
            tip.replace(u'\n', u' ');
            out += QStringLiteral("tip.%1=%2\n").arg(QLatin1String(panel), tip);
        }
    }
    // Both values go into one arg() call, so a "%1" or "%2" inside a caption stays as it is and is
    // not taken for a placeholder.
    for (const Named& n : kCaptions) out += QStringLiteral("caption.%1=%2\n").arg(n.name, fromLine(m_form.caption(n.ctl)));
    for (const Named& n : kTexts) out += QStringLiteral("text.%1=%2\n").arg(n.name, fromLine(m_form.text(n.ctl)));
    for (const Named& n : kMenuEntries) out += QStringLiteral("visible.%1=%2\n").arg(n.name).arg(m_form.visible(n.ctl) ? 1 : 0);
    for (const Named& n : kSelectable) out += QStringLiteral("selected.%1=%2\n").arg(n.name).arg(m_form.selected(n.ctl) ? 1 : 0);
    for (const Named& n : kTicks) out += QStringLiteral("tick.%1=%2\n").arg(n.name).arg(m_form.tick(n.ctl) ? 1 : 0);
    for (const Named& n : kDown) out += QStringLiteral("down.%1=%2\n").arg(n.name).arg(m_form.down(n.ctl) ? 1 : 0);
    // Message boxes are top-level windows whether or not they have the main window as parent.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) out += QStringLiteral("messagebox=%1|%2\n").arg(box->windowTitle(), box->text());
    }
    // The received text comes last because it runs over many lines: everything after "OUTPUT:"
    // belongs to it.
    if (const auto* output = m_window.findChild<QPlainTextEdit*>(QStringLiteral("OUTPUT"))) {
        out += QStringLiteral("OUTPUT:\n") + output->toPlainText() + QStringLiteral("\n");
    }
    return out;
}

void Snapshot::writeIfChanged() {
    const QString now = text();
    // The text always holds at least the window.visible line, so it differs from the empty m_last
    // and the first tick writes.
    if (now == m_last) return;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(now.toUtf8());
    // m_last moves on only after a successful commit, so a failed write is tried again on the next
    // tick.
    if (file.commit()) m_last = now;
}

}  // namespace varda
