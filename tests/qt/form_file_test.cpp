// The real window against the form file it is built from, through the Form interface the core sees.
// The core's tests run on a fake window that starts from the same file; these hold the two together.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ground/ControlNames.h"
#include "tests/support/qt/TestWindow.h"
#include "window/FormControls.h"

using namespace varda;
using varda::test::TestWindow;

class FormFileTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_window = std::make_unique<TestWindow>(); }
    void cleanup() { m_window.reset(); }

    void startsAsTheFormFileSays();
    void groupsAsTheFormFileSays();

private:
    std::unique_ptr<TestWindow> m_window;
};

namespace {

QString nameOf(Ctl ctl) { return QString::fromStdString(std::string(controlName(ctl))); }

// Texts of the window are Windows-1252 bytes; shown in a failure as they are.
QString shown(const std::string& bytes) { return QLatin1Char('"') + QString::fromLatin1(bytes) + QLatin1Char('"'); }

}  // namespace

// The core's tests run on a fake window that starts from the form file; this holds the real window,
// built from the same file, against it: every control's caption, text, tick, visibility, pressed and
// selected state, position and colours, and the status bar's panels.
void FormFileTest::startsAsTheFormFileSays() {
    QVERIFY(m_window->showActive());  // the window itself counts as visible, as the fake's does
    const test::FakeForm described;
    const TForm1& form = m_window->form;
    QStringList differences;
    const auto compare = [&differences](Ctl ctl, const char* what, const QString& real, const QString& expected) {
        if (real == expected) return;
        differences << QStringLiteral("%1 %2: %3, the form file says %4").arg(nameOf(ctl), what, real, expected);
    };
    const auto flag = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
    for (const Ctl ctl : allControls()) {
        compare(ctl, "caption", shown(form.caption(ctl)), shown(described.caption(ctl)));
        compare(ctl, "text", shown(form.text(ctl)), shown(described.text(ctl)));
        compare(ctl, "ticked", flag(form.tick(ctl)), flag(described.tick(ctl)));
        compare(ctl, "visible", flag(form.visible(ctl)), flag(described.visible(ctl)));
        compare(ctl, "down", flag(form.down(ctl)), flag(described.down(ctl)));
        compare(ctl, "selected", flag(form.selected(ctl)), flag(described.selected(ctl)));
        compare(ctl, "position", QString::number(form.position(ctl)), QString::number(described.position(ctl)));

        const auto* widget = qobject_cast<const QWidget*>(form.controls().object(ctl));
        const auto colour = [](const std::optional<Rgb>& c) {
            return c ? QColor(c->r, c->g, c->b).name() : QStringLiteral("as the window");
        };
        if (widget && described.fontColorOf(ctl)) {
            // The role the control writes its text in.
            const QPalette::ColorRole role = qobject_cast<const QAbstractButton*>(widget) ? QPalette::ButtonText
                                             : qobject_cast<const QLabel*>(widget)        ? QPalette::WindowText
                                                                                          : QPalette::Text;
            compare(ctl, "font colour", widget->palette().color(role).name(), colour(described.fontColorOf(ctl)));
        }
        const std::optional<Rgb> background = test::FormFile::mainWindow().control(ctl).initial.color;
        if (widget && background) {
            compare(ctl, "colour", widget->palette().color(QPalette::Window).name(), colour(background));
        }
    }
    for (int panel = 0; panel < FormControls::kPanels; ++panel) {
        if (form.panelText(panel) != described.panelText(panel)) {
            differences << QStringLiteral("panel %1: %2, the form file says %3")
                               .arg(panel)
                               .arg(shown(form.panelText(panel)), shown(described.panelText(panel)));
        }
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

// Pressing, selecting or ticking a control of a group releases the others in the real window as in
// the fake one: the form file's button groups, radio buttons of one parent and action groups.
void FormFileTest::groupsAsTheFormFileSays() {
    test::FakeForm described;
    TForm1& form = m_window->form;
    for (const Ctl ctl : allControls()) {
        const std::vector<Ctl>& group = test::FormFile::mainWindow().control(ctl).group;
        if (group.empty()) continue;
        const QObject* object = form.controls().object(ctl);
        for (Form* f : {static_cast<Form*>(&form), static_cast<Form*>(&described)}) {
            if (qobject_cast<const QAction*>(object)) {
                f->setTick(ctl, true);
            } else if (qobject_cast<const QRadioButton*>(object)) {
                f->setSelected(ctl);
            } else {
                f->setDown(ctl);
            }
        }
        for (const Ctl member : group) {
            const QString context = nameOf(ctl) + QStringLiteral(" set, ") + nameOf(member);
            QVERIFY2(form.tick(member) == described.tick(member), qPrintable(context));
            QVERIFY2(form.down(member) == described.down(member), qPrintable(context));
            QVERIFY2(form.selected(member) == described.selected(member), qPrintable(context));
        }
    }
}

QTEST_MAIN(FormFileTest)
#include "form_file_test.moc"
