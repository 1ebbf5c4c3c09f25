#include "core/webforms/page_forms.h"

#include "core/storage/cppsqlite3.h"
#include "core/storage/db_operation.h"
#include "core/storage/encryption.h"
#include "core/storage/records.h"
#include "core/storage/session.h"
#include "core/storage/fill_lookup.h"
#include "core/webforms/login_inputs.h"
#include "core/webforms/role_fields.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vc {
namespace {

using platform::ComPtr;
using platform::IHTMLFormElement;
using platform::IHTMLInputElement;
using platform::IHTMLSelectElement;
using platform::IUnknown;
using platform::Variant;

// One input element or list box of a form, read once.
struct Control {
    ComPtr<IHTMLInputElement> input;    // set for an input element
    ComPtr<IHTMLSelectElement> select;  // set for a list box
    std::string name;                   // as the page gives it
    std::string type;
    bool readable = false;  // its name and type could be read
};

// A form of the page with its controls in the form's order, and its inputs grouped by name (the
// groups radio positions count in).
struct PageForm {
    ComPtr<IHTMLFormElement> form;
    std::vector<Control> controls;
    // Holds indexes into controls, not positions in the page's form, so controls must not be
    // reordered once read.
    std::unordered_map<std::string, std::vector<size_t>> inputsByName;

    // Gives null when no readable input has the name, as for a name that only a list box uses.
    const std::vector<size_t>* Group(const std::string& name) const {
        auto it = inputsByName.find(name);
        return it == inputsByName.end() ? nullptr : &it->second;
    }
};

bool TakesPart(const Control& control) {
    return control.readable && control.type != "submit" && control.type != "button" &&
           control.type != "hidden";
}

template <class Element>
bool ReadNameAndType(Element& element, Control& control) {
    return platform::SUCCEEDED(element.get_name(&control.name)) &&
           platform::SUCCEEDED(element.get_type(&control.type));
}

PageForm ReadForm(ComPtr<IHTMLFormElement> form) {
    PageForm page{std::move(form), {}, {}};
    int32_t length = 0;
    if (platform::FAILED(page.form->get_length(&length))) return page;
    for (int32_t i = 0; i < length; ++i) {
        ComPtr<IUnknown> item;
        // An item that cannot be fetched is passed over, so an index in controls can be lower than
        // i.
        if (platform::FAILED(page.form->item(Variant::Int(i), {}, item.ReleaseAndGetAddressOf())) ||
            !item)
            continue;
        Control control;
        if (platform::SUCCEEDED(item.As(&control.input)) && control.input) {
            control.readable = ReadNameAndType(*control.input.Get(), control);
            // The control is appended further down, so the present size is the index it will get.
            // Inputs of every type are grouped, and an unreadable one is kept in controls but
            // joins no group.
            if (control.readable) page.inputsByName[control.name].push_back(page.controls.size());
        } else if (platform::SUCCEEDED(item.As(&control.select)) && control.select) {
            control.readable = ReadNameAndType(*control.select.Get(), control);
        } else {
            continue;
        }
        page.controls.push_back(std::move(control));
    }
    return page;
}

std::vector<PageForm> ReadForms(platform::IHTMLDocument2& document) {
    std::vector<PageForm> forms;
    ComPtr<platform::IHTMLElementCollection> collection;
    int32_t length = 0;
    if (platform::FAILED(document.get_forms(collection.ReleaseAndGetAddressOf())) || !collection ||
        platform::FAILED(collection->get_length(&length)))
        return forms;
    for (int32_t i = 0; i < length; ++i) {
        ComPtr<IUnknown> item;
        ComPtr<IHTMLFormElement> form;
        if (platform::FAILED(
                collection->item(Variant::Int(i), {}, item.ReleaseAndGetAddressOf())) ||
            !item || platform::FAILED(item.As(&form)) || !form)
            continue;
        forms.push_back(ReadForm(std::move(form)));
    }
    return forms;
}

// The names elements are stored under: the element's own name, followed by "[n]" when n earlier
// elements of the page had the same name and type.
class DuplicateNumbering {
public:
    std::string Number(const std::string& name, const std::string& type) {
        // The key holds name and type, so a text input and a password input both named login keep
        // the plain name. The count starts at 0 with the first element and is raised before use,
        // so the second gets [1].
        auto [it, added] = counts_.try_emplace({name, type}, 0);
        if (added) return name;
        return name + "[" + std::to_string(++it->second) + "]";
    }

private:
    std::map<std::pair<std::string, std::string>, int> counts_;
};

// The stored value of a radio group: the position of its first checked input, "-1" for none.
std::string RadioGroupPosition(const PageForm& form, const std::string& name) {
    const std::vector<size_t>* group = form.Group(name);
    if (group) {
        for (size_t position = 0; position < group->size(); ++position) {
            bool checked = false;
            if (platform::SUCCEEDED(
                    form.controls[(*group)[position]].input->get_checked(&checked)) &&
                checked)
                return std::to_string(position + 1);
        }
    }
    return "-1";
}

void SetControl(const PageForm& form, const Control& control, const std::string& value) {
    if (control.select) {
        control.select->put_value(value);
    } else if (control.type == "checkbox") {
        // Text that is no number reads as 0 and clears the box.
        control.input->put_checked(std::atoi(value.c_str()) != 0);
    } else if (control.type == "radio") {
        // No choice was stored, so whatever the page has checked by itself stays checked.
        if (value == "-1") return;
        const std::vector<size_t>* group = form.Group(control.name);
        const int position = std::atoi(value.c_str());
        // The page may have changed since the capture: position 3 in a group of two, or text that
        // is no number, checks nothing. Position 2 checks the input at index 1 of the group.
        if (group && position >= 1 && static_cast<size_t>(position) <= group->size())
            form.controls[(*group)[position - 1]].input->put_checked(true);
    } else {
        control.input->put_value(value);
    }
}

// The value a control is captured with; none for a radio button without a value.
std::optional<std::string> CaptureValue(const PageForm& form, const Control& control,
                                        std::map<std::string, std::string>& radioPositions) {
    std::string value;
    if (control.select) {
        control.select->get_value(&value);
        return value;
    }
    if (control.type == "checkbox") {
        bool checked = false;
        control.input->get_checked(&checked);
        return checked ? "1" : "0";
    }
    control.input->get_value(&value);
    if (control.type != "radio") return value;
    if (value.empty()) return std::nullopt;
    // The group is searched once, at its first radio button, and the others reuse the result. With
    // the second of three buttons named plan checked, plan, plan[1] and plan[2] are all captured
    // as "2"; filling then checks the same input three times, which changes nothing more.
    auto [it, added] = radioPositions.try_emplace(control.name);
    if (added) it->second = RadioGroupPosition(form, control.name);
    return it->second;
}

// The inputs of the page that the role fields of a stored login go into (login_inputs.h).
struct RoleTargets {
    const Control* user = nullptr;
    const Control* password = nullptr;

    // The role field `control` takes: the password field for the password input, the first
    // other field for the user-name input.
    const WebFormField* RoleOf(const Control& control,
                               const std::vector<WebFormField>& roles) const {
        const bool isPassword = &control == password;
        if (!isPassword && &control != user) return nullptr;
        for (const WebFormField& role : roles)
            if ((role.type == "password") == isPassword) return &role;
        return nullptr;
    }
};

bool IsRoleName(const std::vector<WebFormField>& roles, const std::string& name,
                const std::string& type) {
    return std::any_of(roles.begin(), roles.end(), [&](const WebFormField& role) {
        return role.name == name && role.type == type;
    });
}

std::string AttributeOf(const ComPtr<IHTMLInputElement>& input, const char* attribute) {
    ComPtr<platform::IHTMLElement> element;
    std::string value;
    if (platform::SUCCEEDED(input.As(&element)) && element)
        element->getAttribute(attribute, &value);
    return value;
}

RoleTargets FindRoleTargets(const std::vector<PageForm>& forms) {
    std::vector<PageInput> inputs;
    std::vector<const Control*> controls;
    for (size_t f = 0; f < forms.size(); ++f) {
        for (const Control& control : forms[f].controls) {
            if (!control.input || !TakesPart(control)) continue;
            PageInput input;
            input.form = static_cast<int>(f);
            input.type = control.type;
            input.name = control.name;
            input.id = AttributeOf(control.input, "id");
            input.autocomplete = AttributeOf(control.input, "autocomplete");
            control.input->get_disabled(&input.disabled);
            inputs.push_back(std::move(input));
            controls.push_back(&control);
        }
    }
    const LoginInputs found = FindLoginInputs(inputs);
    RoleTargets targets;
    if (found.user >= 0) targets.user = controls[found.user];
    if (found.password >= 0) targets.password = controls[found.password];
    return targets;
}

}  // namespace

bool FillPage(platform::IHTMLDocument2& document, int32_t formId, const std::string& dbPath,
              const std::string& masterKey, bool submit) {
    std::vector<PageForm> forms = ReadForms(document);
    DuplicateNumbering numbering;
    return RunOnDatabase(
        dbPath, masterKey, kDbErrorPrefix, " in proc. GetWebFormData", false, [&](DbOperation& op) {
            FillLookup lookup(op.db);
            // Fields that stand for a role go into the inputs found for that role, never into
            // inputs that happen to have the role's name.
            const std::vector<WebFormField> roles = ReadRoleFields(op, formId);
            const RoleTargets targets = roles.empty() ? RoleTargets{} : FindRoleTargets(forms);
            std::vector<WebFormField> captured;  // the inputs the roles went into
            // The form that takes the most stored values is the one being logged in to; it alone
            // is sent, so a login never takes the page's other forms (a search box) along.
            PageForm* login = nullptr;
            int mostFilled = 0;
            for (PageForm& form : forms) {
                int filled = 0;
                for (const Control& control : form.controls) {
                    if (!TakesPart(control)) continue;
                    const std::string name = numbering.Number(control.name, control.type);
                    std::optional<std::string> value;
                    if (const WebFormField* role = targets.RoleOf(control, roles)) {
                        value = role->value;
                        captured.push_back({name, role->value, control.type});
                    } else if (IsRoleName(roles, name, control.type)) {
                        continue;
                    } else if (std::optional<std::string> stored = lookup.Find(
                                   op.BuiltIn().EncryptString(name), control.type, formId)) {
                        value = op.Master().DecryptString(*stored);
                    }
                    if (!value) continue;
                    SetControl(form, control, *value);
                    if (!value->empty() && *value != "-1") ++filled;
                }
                if (filled > mostFilled) {
                    mostFilled = filled;
                    login = &form;
                }
            }
            if (!submit || !login) return true;
            // A login by role shows which inputs the page has for the roles: from now on the
            // record fills them by name, as a captured form does.
            if (!roles.empty() && captured.size() == roles.size())
                InTransaction(op.db, [&] { ReplaceRoleFields(op, masterKey, formId, captured); });
            login->form->submit();
            return true;
        });
}

std::vector<WebFormField> ReadPageFields(platform::IHTMLDocument2& document) {
    std::vector<WebFormField> fields;
    std::vector<PageForm> forms = ReadForms(document);
    DuplicateNumbering numbering;
    for (const PageForm& form : forms) {
        // Made anew for each form: groups are per form, and a radio name used in two forms has a
        // position in each.
        std::map<std::string, std::string> radioPositions;
        for (const Control& control : form.controls) {
            if (!TakesPart(control)) continue;
            const std::string name = numbering.Number(control.name, control.type);
            if (std::optional<std::string> value = CaptureValue(form, control, radioPositions))
                fields.push_back({name, std::move(*value), control.type});
        }
    }
    return fields;
}

void CapturePage(platform::IHTMLDocument2& document, int32_t formId, const std::string& dbPath,
                 const std::string& masterKey) {
    const std::vector<WebFormField> fields = ReadPageFields(document);
    RunOnDatabase(dbPath, "", kDbErrorPrefix, " in proc. InsertCustomField", [&](DbOperation& op) {
        InTransaction(op.db, [&] {
            WebFieldWriter writer(op.db, masterKey);
            for (const WebFormField& field : fields) writer.Store(formId, field);
        });
    });
}

}  // namespace vc
