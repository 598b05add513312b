/*
 * Reads the window's description from its XML form file into one FormControl per known control,
 * plus the texts of the status bar panels. The FormFile constructor loads the document and lets
 * Reader walk it from the window down, collecting start states, event handlers and exclusion
 * groups on the way. Groups are gathered by name during the walk and handed to their members only
 * in finish(), when they are complete. Anything the tests rely on but the file lacks, such as a
 * control or a panel, throws with a message naming it.
 */
#include "tests/support/FormFile.h"

#include <tinyxml2.h>

#include <cstring>
#include <stdexcept>
#include <string_view>

namespace varda::test {

namespace {

using tinyxml2::XMLElement;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("TForm1.ui: " + what); }

// The form file's texts are ASCII, so they are their own Windows-1252 bytes. A text beyond ASCII
// would need the window's character table here.
std::string ascii(const char* text, const std::string& where) {
    // GetText() gives null for an element without text, which counts as an empty string here.
    const std::string out = text ? text : "";
    for (const char c : out) {
        // The cast matters where char is signed: a byte such as 0xE9 would be negative there and
        // pass the comparison.
        if (static_cast<unsigned char>(c) >= 0x80) fail("a text beyond ASCII in " + where);
    }
    return out;
}

// The value element of a property: <string>, <bool>, <number>, <cstring>, <palette>, ...
const XMLElement* valueOf(const XMLElement* property) { return property->FirstChildElement(); }

// Only the exact text "true" counts; an empty element is false.
bool isTrue(const XMLElement* value) { return value->GetText() && std::strcmp(value->GetText(), "true") == 0; }

std::optional<Rgb> colourOf(const XMLElement* role) {
    const XMLElement* color = role->FirstChildElement("brush");
    color = color ? color->FirstChildElement("color") : nullptr;
    // A role without a brush colour leaves the control's colour unset, while a missing channel of
    // an existing colour reads as 0.
    if (!color) return std::nullopt;
    auto channel = [color](const char* name) {
        const XMLElement* e = color->FirstChildElement(name);
        return static_cast<std::uint8_t>(e ? e->IntText() : 0);
    };
    return Rgb{channel("red"), channel("green"), channel("blue")};
}

// Walks the element tree and fills the caller's array by reference, so that array must outlive it.
// widget() has to run on the window before finish() and panels(), which judge what the walk has
// found.
class Reader {
public:
    explicit Reader(std::array<FormControl, kControlCount>& controls) : m_controls(controls) {}

    void widget(const XMLElement* e, const std::string& parent) {
        const std::string name = e->Attribute("name") ? e->Attribute("name") : "";
        const std::string kind = e->Attribute("class") ? e->Attribute("class") : "";
        if (name.rfind("Panel", 0) == 0 && name.size() == 6) panel(e, name);
        if (const std::optional<Ctl> ctl = findControl(name)) {
            ControlState& state = take(*ctl).initial;
            for (const XMLElement* p = e->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
                widgetProperty(*ctl, kind, p, state);
            }
            // The parent's name is the key, so radio buttons exclude one another within their
            // direct parent. The prefix keeps these keys apart from button groups and action
            // groups of the same name.
            if (kind == "QRadioButton") join(*ctl, "radio buttons in " + parent);
            for (const XMLElement* a = e->FirstChildElement("attribute"); a; a = a->NextSiblingElement("attribute")) {
                const XMLElement* value = valueOf(a);
                const char* attribute = a->Attribute("name");
                if (attribute && std::strcmp(attribute, "buttonGroup") == 0 && value && value->GetText()) {
                    join(*ctl, std::string("buttons ") + value->GetText());
                }
            }
        }
        // Children are visited even when this widget is no known control, since a plain container
        // may hold some. Only direct widget children are followed; a control nested under another
        // kind of element would not be met here.
        for (const XMLElement* child = e->FirstChildElement("widget"); child;
             child = child->NextSiblingElement("widget")) {
            widget(child, name);
        }
        for (const XMLElement* a = e->FirstChildElement("action"); a; a = a->NextSiblingElement("action")) {
            // An action outside an action group excludes no other, so it passes no group name.
            action(a, nullptr);
        }
        for (const XMLElement* g = e->FirstChildElement("actiongroup"); g; g = g->NextSiblingElement("actiongroup")) {
            for (const XMLElement* a = g->FirstChildElement("action"); a; a = a->NextSiblingElement("action")) {
                action(a, g->Attribute("name"));
            }
        }
    }

    std::vector<std::string> panels() const {
        std::vector<std::string> out;
        for (const std::optional<std::string>& text : m_panels) {
            // A panel without a text property holds an empty string and passes; only a panel that
            // was never met fails.
            if (!text) fail("a status bar panel is missing");
            out.push_back(*text);
        }
        return out;
    }

    void finish() {
        for (const Ctl ctl : allControls()) {
            // A control renamed or removed in the form file stops the load here, instead of
            // leaving a fake with a default state.
            if (!m_found[static_cast<std::size_t>(ctl)]) fail("no control named " + std::string(controlName(ctl)));
        }
        for (const auto& [group, members] : m_groups) {
            // Each member gets the full list, itself included. The map runs in key order, so a
            // control that joined both "buttons X" and "radio buttons in Y" keeps the second,
            // written last.
            for (const Ctl member : members) m_controls[static_cast<std::size_t>(member)].group = members;
        }
    }

private:
    FormControl& take(Ctl ctl) {
        // finish() checks this mark, so a control's start state is fetched through here and not
        // from the array directly.
        m_found[static_cast<std::size_t>(ctl)] = true;
        return m_controls[static_cast<std::size_t>(ctl)];
    }

    void join(Ctl ctl, const std::string& group) { m_groups[group].push_back(ctl); }

    void action(const XMLElement* e, const char* group) {
        const std::optional<Ctl> ctl = findControl(e->Attribute("name") ? e->Attribute("name") : "");
        if (!ctl) return;
        ControlState& state = take(*ctl).initial;
        if (group) join(*ctl, std::string("menu entries ") + group);
        for (const XMLElement* p = e->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
            // Handlers are taken out first; what remains is read as ordinary properties.
            if (handler(*ctl, p)) continue;
            const XMLElement* value = valueOf(p);
            if (!value || !p->Attribute("name")) continue;
            const std::string property = p->Attribute("name");
            if (property == "text") state.caption = ascii(value->GetText(), property);
            // An action's checked state goes to `tick`, a button's to `checked`; FakeForm clears
            // the two flags separately.
            if (property == "checked") state.tick = isTrue(value);
            if (property == "visible") state.visible = isTrue(value);
        }
    }

    void widgetProperty(Ctl ctl, const std::string& kind, const XMLElement* p, ControlState& state) {
        if (handler(ctl, p)) return;
        const XMLElement* value = valueOf(p);
        if (!value || !p->Attribute("name")) return;
        const std::string property = p->Attribute("name");
        const std::string where = std::string(controlName(ctl)) + " " + property;
        // As the window reads them back: the caption of a button, label, group box, menu or of the
        // window itself, the text of an edit or memo.
        const bool buttonLike =
            kind == "QPushButton" || kind == "QToolButton" || kind == "QRadioButton" || kind == "QLabel";
        // The widget class decides the field: "text" is the caption of a button or label but the
        // text of a line edit, and on other classes it is ignored.
        if ((property == "text" && buttonLike) || (property == "title" && (kind == "QGroupBox" || kind == "QMenu")) ||
            property == "windowTitle") {
            state.caption = ascii(value->GetText(), where);
        } else if ((property == "text" && kind == "QLineEdit") || property == "plainText") {
            state.text = ascii(value->GetText(), where);
        } else if (property == "checked") {
            state.checked = isTrue(value);
        } else if (property == "visible") {
            state.visible = isTrue(value);
        } else if ((property == "position" && kind == "varda::UpDown") ||
                   (property == "value" && kind == "QProgressBar")) {
            // IntText() gives 0 when the value is not a number.
            state.position = value->IntText();
        } else if (property == "palette") {
            palette(value, state);
        }
    }

    // The palette's active colours: a background role gives the control's colour, a text role its
    // font colour.
    static void palette(const XMLElement* palette, ControlState& state) {
        const XMLElement* active = palette->FirstChildElement("active");
        if (!active) return;
        for (const XMLElement* role = active->FirstChildElement("colorrole"); role;
             role = role->NextSiblingElement("colorrole")) {
            const std::string_view name = role->Attribute("role") ? role->Attribute("role") : "";
            // When several matching roles are present, the last one in the file wins.
            if (name == "Window" || name == "Base") state.color = colourOf(role);
            if (name == "Text" || name == "ButtonText" || name == "WindowText") state.fontColor = colourOf(role);
        }
    }

    // A dynamic property "on..." names the handler of an event.
    bool handler(Ctl ctl, const XMLElement* p) {
        const char* property = p->Attribute("name");
        const char* stdset = p->Attribute("stdset");
        // Needs all of these: a name starting with "on" and a stdset of "0". Otherwise false tells
        // the caller to read the property as an ordinary one.
        if (!property || !stdset || std::strcmp(stdset, "0") != 0 || std::strncmp(property, "on", 2) != 0) return false;
        const XMLElement* value = p->FirstChildElement("cstring");
        if (!value || !value->GetText()) {
            fail(std::string(property) + " of " + std::string(controlName(ctl)) + " names no handler");
        }
        m_controls[static_cast<std::size_t>(ctl)].handlers[property] = value->GetText();
        return true;
    }

    void panel(const XMLElement* e, const std::string& name) {
        // The sixth character is the index: Panel3 fills slot 3. Panel9 and PanelA (17) fall
        // outside the nine slots and are skipped.
        const int index = name[5] - '0';
        if (index < 0 || index >= static_cast<int>(m_panels.size())) return;
        std::string text;
        for (const XMLElement* p = e->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
            const XMLElement* value = valueOf(p);
            const char* property = p->Attribute("name");
            if (property && std::strcmp(property, "text") == 0 && value) text = ascii(value->GetText(), name);
        }
        m_panels[static_cast<std::size_t>(index)] = text;
    }

    std::array<FormControl, kControlCount>& m_controls;
    std::array<bool, kControlCount> m_found{};
    std::map<std::string, std::vector<Ctl>> m_groups;
    std::array<std::optional<std::string>, 9> m_panels;
};

}  // namespace

FormFile::FormFile(const std::string& path) {
    // The elements belong to this document and end with the constructor, so Reader copies their
    // texts into strings and keeps no pointers.
    tinyxml2::XMLDocument document;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) fail("cannot read " + path);
    const XMLElement* ui = document.FirstChildElement("ui");
    const XMLElement* window = ui ? ui->FirstChildElement("widget") : nullptr;
    if (!window) fail("no window in " + path);
    Reader reader(m_controls);
    reader.widget(window, "");
    reader.finish();
    m_panels = reader.panels();
}

const FormFile& FormFile::mainWindow() {
    // Loaded on the first call and shared by later ones. If loading throws, the static stays
    // uninitialised and the next call tries again.
    static const FormFile file(VARDA_FORM_FILE);
    return file;
}

}  // namespace varda::test
