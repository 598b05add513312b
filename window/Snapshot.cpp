#include "window/Snapshot.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QTextBlock>
#include <QStringDecoder>
#include <QWidget>

#include <utility>

#include "ground/ControlNames.h"
#include "ground/Form.h"
#include "window/OutputBox.h"

namespace varda {

namespace {

QString linesPath(const QString& path) { return path + QStringLiteral(".lines"); }

// A paragraph as the document gives it out as plain text: a no-break space reads as a blank.
QString lineText(const QTextBlock& block) {
    QString text = block.text();
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text;
}

QString fromLine(const std::string& bytes) {
    QStringDecoder decode("windows-1252");
    return decode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The controls whose state the snapshot shows, by kind; each line carries the control's given name.
constexpr Ctl kCaptions[] = {
    Ctl::OnAirPanel, Ctl::QPSKSpeedButton, Ctl::REV, Ctl::DCDButton, Ctl::AFCButton, Ctl::FASTAFC, Ctl::AVG,
};
constexpr Ctl kTexts[] = {
    Ctl::MYCALL, Ctl::NFAmp, Ctl::specoffset, Ctl::MODE, Ctl::mx, Ctl::FREL, Ctl::my, Ctl::call1, Ctl::call2,
    Ctl::call3, Ctl::call4, Ctl::call5,
};
constexpr Ctl kMenuEntries[] = {
    Ctl::PSK161, Ctl::PSK211, Ctl::PSK311, Ctl::PSK421, Ctl::PSK621, Ctl::PSK1241, Ctl::QPSK51, Ctl::QPSK71,
    Ctl::QPSK81, Ctl::QPSK91,
};
constexpr Ctl kSelectable[] = {
    Ctl::OFFButton, Ctl::NarrowButton, Ctl::WideButton, Ctl::RadioButton1, Ctl::RadioButton2,
};
constexpr Ctl kTicks[] = {
    Ctl::Com11, Ctl::Com21, Ctl::Com31, Ctl::Com41,
};
constexpr Ctl kDown[] = {
    Ctl::RXSpeedButton, Ctl::TXSpeedButton, Ctl::BPSKSpeedButton, Ctl::QPSKSpeedButton,
};

QString nameOf(Ctl ctl) {
    const std::string_view name = controlName(ctl);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

Snapshot::Snapshot(QWidget& window, Form& form, QString path, QObject* parent)
    : QObject(parent), m_window(window), m_form(form), m_output(window.findChild<OutputBox*>(QStringLiteral("OUTPUT"))),
      m_path(std::move(path)) {
    // Lines of an earlier run do not belong to this one.
    QFile(linesPath(m_path)).open(QIODevice::WriteOnly | QIODevice::Truncate);
    connect(&m_timer, &QTimer::timeout, this, &Snapshot::writeIfChanged);
    m_timer.start(50);
}

QString Snapshot::stateText() const {
    QString out;
    out += QStringLiteral("window.visible=%1\n").arg(m_window.isVisible() ? 1 : 0);
    for (int i = 0; i < 9; ++i) out += QStringLiteral("panel%1=%2\n").arg(i).arg(fromLine(m_form.panelText(i)));
    // What the port panels' tool tips say about the port, on one line each.
    for (const char* panel : {"Panel7", "Panel8"}) {
        if (const auto* label = m_window.findChild<QLabel*>(QLatin1String(panel))) {
            QString tip = label->toolTip();
            tip.replace(u'\n', u' ');
            out += QStringLiteral("tip.%1=%2\n").arg(QLatin1String(panel), tip);
        }
    }
    for (const Ctl c : kCaptions) out += QStringLiteral("caption.%1=%2\n").arg(nameOf(c), fromLine(m_form.caption(c)));
    for (const Ctl c : kTexts) out += QStringLiteral("text.%1=%2\n").arg(nameOf(c), fromLine(m_form.text(c)));
    for (const Ctl c : kMenuEntries) {
        out += QStringLiteral("visible.%1=%2\n").arg(nameOf(c)).arg(m_form.visible(c) ? 1 : 0);
    }
    for (const Ctl c : kSelectable) {
        out += QStringLiteral("selected.%1=%2\n").arg(nameOf(c)).arg(m_form.selected(c) ? 1 : 0);
    }
    for (const Ctl c : kTicks) out += QStringLiteral("tick.%1=%2\n").arg(nameOf(c)).arg(m_form.tick(c) ? 1 : 0);
    for (const Ctl c : kDown) out += QStringLiteral("down.%1=%2\n").arg(nameOf(c)).arg(m_form.down(c) ? 1 : 0);
    // Message boxes are top-level windows whether or not they have the main window as parent.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const auto* box = qobject_cast<QMessageBox*>(widget);
        if (box && box->isVisible()) out += QStringLiteral("messagebox=%1|%2\n").arg(box->windowTitle(), box->text());
    }
    return out;
}

QString Snapshot::appendFinishedLines() {
    if (!m_output) return {};
    // What the window shows: text still pending reaches the document with the next screen update, so
    // the snapshot does not make the window lay out and paint more often than the screen clock does.
    // The current line is the last paragraph and the pieces of the same line before it.
    QTextBlock first = m_output->document()->lastBlock();
    while (OutputBox::continuesLine(first) && first.previous().isValid()) first = first.previous();
    const int finished = first.blockNumber();
    if (finished > m_linesWritten) {
        QByteArray lines;
        for (QTextBlock b = m_output->document()->findBlockByNumber(m_linesWritten); b.isValid() && b != first; b = b.next()) {
            lines += lineText(b).toUtf8();
            lines += '\n';
        }
        QFile file(linesPath(m_path));
        if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(lines) == lines.size()) m_linesWritten = finished;
    }
    QString current;
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        if (b != first) current += QLatin1Char('\n');
        current += lineText(b);
    }
    return current;
}

void Snapshot::writeIfChanged() {
    // The finished lines go out first, so FILE never counts a line that FILE.lines lacks.
    const QString current = appendFinishedLines();
    const QString now = stateText() + QStringLiteral("output.lines=%1\nOUTPUT:\n").arg(m_linesWritten) + current +
                        QStringLiteral("\n");
    if (now == m_last) return;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(now.toUtf8());
    if (file.commit()) m_last = now;
}

}  // namespace varda
