/*
 * Builds the contact form from a draft and turns its fields back into a Qso. The dial field drives
 * the frequency: a change, typed or from RadioClient, runs updateFrequency, which fills the
 * read-only frequency and band and then calls updateWorked for the worked-before note. That note
 * is worked out from qso(), the same reading of the fields the caller gets. accept() stands
 * between Save and closing and keeps the dialog open on input it refuses.
 */
#include "extras/LogQsoDialog.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>

#include "extras/RadioClient.h"
#include "logbook/Bands.h"

namespace varda {

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The text carries no zone, so fromString takes it as local time. setTimeZone then keeps the
// written clock reading and makes it UTC, where a conversion would shift it by the local offset.
std::optional<std::int64_t> parseUtc(const QString& text) {
    QDateTime t = QDateTime::fromString(text.trimmed(), kTimeFormat);
    if (!t.isValid()) return std::nullopt;
    t.setTimeZone(QTimeZone::utc());
    return t.toSecsSinceEpoch();
}

QString mhzText(qint64 hz) { return hz > 0 ? QString::number(static_cast<double>(hz) / 1e6, 'f', 6) : QString(); }

// Anything but a positive number gives 0, which mhzText in turn shows as an empty field. The added
// half rounds to the nearest hertz, since the cast alone cuts off: 14.0705 becomes 14070500 even
// if the product comes out slightly below.
qint64 parseMhz(const QString& text) {
    bool ok = false;
    const double mhz = text.trimmed().toDouble(&ok);
    return ok && mhz > 0 ? static_cast<qint64>(mhz * 1e6 + 0.5) : 0;
}

std::string utf8(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

}  // namespace

QString utcText(std::int64_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(kTimeFormat); }

// The log is kept by reference and has to outlive the dialog; the draft and the radio settings are
// copied.
LogQsoDialog::LogQsoDialog(const Qso& draft, std::int32_t audioHz, const RadioSettings& radio, const Logbook& log, QWidget* parent)
    : QDialog(parent), m_draft(draft), m_audioHz(audioHz), m_radio(radio), m_log(log), m_client(new RadioClient(this)) {
    setObjectName(QStringLiteral("LogQsoDialog"));
    setWindowTitle(QStringLiteral("Log QSO"));
    // The form inside the dialog's layout before its rows: a row's label is made on the form's widget.
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    column->addLayout(form);
    const auto add = [&](const QString& label, const QString& name, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        form->addRow(label, edit);
        return edit;
    };
    m_call = add(QStringLiteral("&Call"), QStringLiteral("call"), QString::fromStdString(draft.call));
    m_worked = new QLabel(this);
    m_worked->setObjectName(QStringLiteral("worked"));
    form->addRow(QString(), m_worked);
    m_start = add(QStringLiteral("&Start (UTC)"), QStringLiteral("start"), utcText(draft.start));
    m_end = add(QStringLiteral("&End (UTC)"), QStringLiteral("end"), utcText(draft.end));

    auto* dialRow = new QHBoxLayout;
    m_dial = new QLineEdit(mhzText(radio.manualDialHz), this);
    m_dial->setObjectName(QStringLiteral("dial"));
    m_readRadio = new QPushButton(QStringLiteral("Read the &radio"), this);
    m_readRadio->setObjectName(QStringLiteral("readRadio"));
    // A push button in a dialog is auto-default and would take Enter over from Save while it has
    // the focus.
    m_readRadio->setAutoDefault(false);
    m_readRadio->setEnabled(radio.rigOn);
    dialRow->addWidget(m_dial);
    dialRow->addWidget(m_readRadio);
    // A row of two widgets gets no buddy from the form: the label's letter is set up here.
    auto* dialLabel = new QLabel(QStringLiteral("&Dial (MHz, %1)").arg(radio.usb ? QStringLiteral("USB") : QStringLiteral("LSB")), this);
    dialLabel->setBuddy(m_dial);
    form->addRow(dialLabel, dialRow);
    m_radioNote = new QLabel(this);
    m_radioNote->setObjectName(QStringLiteral("radioNote"));
    m_radioNote->setWordWrap(true);
    form->addRow(QString(), m_radioNote);
    m_frequency = add(QStringLiteral("&Frequency (MHz)"), QStringLiteral("frequency"), QString());
    m_frequency->setReadOnly(true);
    m_frequency->setToolTip(QStringLiteral("The dial frequency %1 the audio frequency, %2 Hz")
                                .arg(radio.usb ? QStringLiteral("plus") : QStringLiteral("minus"))
                                .arg(audioHz));
    m_band = add(QStringLiteral("Band"), QStringLiteral("band"), QString());
    m_band->setReadOnly(true);
    m_mode = add(QStringLiteral("&Mode"), QStringLiteral("mode"), QString::fromStdString(draft.mode));
    m_submode = add(QStringLiteral("S&ubmode"), QStringLiteral("submode"), QString::fromStdString(draft.submode));
    m_rstSent = add(QStringLiteral("RS&T sent"), QStringLiteral("rstSent"), QString::fromStdString(draft.rstSent));
    m_rstReceived = add(QStringLiteral("RST recei&ved"), QStringLiteral("rstReceived"), QString::fromStdString(draft.rstReceived));
    m_name = add(QStringLiteral("&Name"), QStringLiteral("name"), QString::fromStdString(draft.name));
    m_qth = add(QStringLiteral("&QTH"), QStringLiteral("qth"), QString::fromStdString(draft.qth));
    m_comment = add(QStringLiteral("C&omment"), QStringLiteral("comment"), QString::fromStdString(draft.comment));
    m_myCall = add(QStringLiteral("M&y call"), QStringLiteral("myCall"), QString::fromStdString(draft.myCall));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Save)->setDefault(true);
    column->addWidget(buttons);
    // accept is virtual, so this connection runs the override below with its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_dial, &QLineEdit::textChanged, this, &LogQsoDialog::updateFrequency);
    connect(m_call, &QLineEdit::textChanged, this, &LogQsoDialog::updateWorked);
    connect(m_submode, &QLineEdit::textChanged, this, &LogQsoDialog::updateWorked);
    connect(m_readRadio, &QPushButton::clicked, this, &LogQsoDialog::readRadio);
    connect(m_client, &RadioClient::frequency, this, [this](qint64 hz) {
        m_radioNote->setText(QStringLiteral("Dial frequency from rigctld at %1").arg(m_radio.rigAddress));
        // Setting the text fires textChanged, so the frequency, band and worked-before note follow
        // the radio's answer just as they follow typing.
        m_dial->setText(mhzText(hz));
    });
    // The dial field is left alone here, so the value it held stays in use after a failed request.
    connect(m_client, &RadioClient::failed, this, [this](const QString& note) {
        m_radioNote->setText(note + QStringLiteral("; type the dial frequency in."));
    });
    // The dial text was set before its signal was connected, so the first calculation is asked for
    // here. It has to wait until every field exists, because updateWorked reads the whole form
    // through qso().
    updateFrequency();
    if (m_radio.rigOn) {
        readRadio();
    } else {
        m_radioNote->setText(QStringLiteral("The dial frequency as last typed in (Extras > Radio... sets up rigctld)"));
    }
    m_call->setFocus();
}

void LogQsoDialog::readRadio() {
    m_radioNote->setText(QStringLiteral("Asking rigctld at %1...").arg(m_radio.rigAddress));
    m_client->requestFrequency(m_radio.rigAddress);
}

qint64 LogQsoDialog::dialHz() const { return parseMhz(m_dial->text()); }

void LogQsoDialog::updateFrequency() {
    // The audio tone is an offset from the dial: 14.070000 MHz with 1500 Hz gives 14.071500 on USB
    // and 14.068500 on LSB.
    const std::int64_t hz = signalFrequency({dialHz(), m_radio.usb}, m_audioHz);
    m_frequency->setText(mhzText(hz));
    m_band->setText(QString::fromUtf8(bandOf(hz).data(), static_cast<qsizetype>(bandOf(hz).size())));
    updateWorked();
}

void LogQsoDialog::updateWorked() {
    const Qso q = qso();
    const std::size_t n = m_log.workedBefore(q.call, q.band, q.modeKey());
    m_worked->setText(n == 0 ? QString()
                             : QStringLiteral("Worked before: %1 QSO%2 on %3 %4")
                                   .arg(n)
                                   .arg(n == 1 ? QString() : QStringLiteral("s"))
                                   .arg(QString::fromStdString(q.band), QString::fromStdString(q.modeKey())));
}

Qso LogQsoDialog::qso() const {
    // Starting from the draft keeps whatever the form has no field for.
    Qso q = m_draft;
    q.call = m_call->text().trimmed().toUpper().toStdString();
    // A time that does not parse, such as one half typed while the note is updated, falls back to
    // the draft's; accept() refuses such a text before it can be saved.
    q.start = parseUtc(m_start->text()).value_or(m_draft.start);
    q.end = parseUtc(m_end->text()).value_or(m_draft.end);
    // Taken from the calculated field, not the dial: the contact is logged on the signal's own
    // frequency, while dialHz() gives the dial's.
    q.frequencyHz = parseMhz(m_frequency->text());
    q.band = m_band->text().toStdString();
    q.mode = m_mode->text().trimmed().toUpper().toStdString();
    q.submode = m_submode->text().trimmed().toUpper().toStdString();
    q.rstSent = utf8(m_rstSent);
    q.rstReceived = utf8(m_rstReceived);
    q.name = utf8(m_name);
    q.qth = utf8(m_qth);
    q.comment = utf8(m_comment);
    q.myCall = m_myCall->text().trimmed().toUpper().toStdString();
    return q;
}

void LogQsoDialog::accept() {
    // What would make a record no logger can use is said here, and the dialog stays open.
    QString problem;
    if (m_call->text().trimmed().isEmpty()) problem = QStringLiteral("A QSO needs the other station's call.");
    else if (!parseUtc(m_start->text()) || !parseUtc(m_end->text())) problem = QStringLiteral("Times are written yyyy-MM-dd HH:mm:ss (UTC).");
    else if (m_mode->text().trimmed().isEmpty()) problem = QStringLiteral("A QSO needs a mode.");
    if (!problem.isEmpty()) {
        // The message borrows the worked-before label and stays until a change of call, submode or
        // dial runs updateWorked again.
        m_worked->setText(problem);
        return;
    }
    QDialog::accept();
}

}  // namespace varda
