// Document::BuildSubmission: HTML's form submission. The entry list holds the successful
// controls of the form (named, enabled, not in a data list; checked boxes and radio buttons,
// selected options, and of the buttons only the one pressed), in page order, encoded by the
// form's enctype and sent with its method to its action.
#include "page_browser/html_document.h"

#include "page_browser/url.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace platform::html {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Every line break ("\r", "\n" or "\r\n") becomes "\r\n".
std::string NormalizeLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool IsButton(const Document& doc, int index) {
    const Element& element = doc.At(index);
    if (element.kind == Kind::Button) return true;
    const std::string& type = doc.Type(index);
    return element.kind == Kind::Input &&
           (type == "submit" || type == "image" || type == "reset" || type == "button");
}

Entries BuildEntries(const Document& doc, int form, int submitter) {
    Entries entries;
    for (int i = 0; i < doc.ElementCount(); ++i) {
        const Element& element = doc.At(i);
        if (element.form != form || element.inDatalist || doc.Disabled(i)) continue;
        if (element.kind != Kind::Input && element.kind != Kind::Select &&
            element.kind != Kind::TextArea && element.kind != Kind::Button)
            continue;
        if (IsButton(doc, i) && i != submitter) continue;
        const std::string& type = doc.Type(i);
        const std::string name = doc.Name(i);
        if (type == "image") {
            const std::string prefix = name.empty() ? "" : name + ".";
            entries.emplace_back(prefix + "x", "0");
            entries.emplace_back(prefix + "y", "0");
            continue;
        }
        if (name.empty()) continue;
        if ((type == "checkbox" || type == "radio") && !element.checked) continue;
        if (element.kind == Kind::Select) {
            for (int option : element.members)
                if (doc.At(option).selected && !doc.Disabled(option))
                    entries.emplace_back(name, doc.Value(option));
            continue;
        }
        entries.emplace_back(name, type == "file" ? std::string() : doc.Value(i));
    }
    for (auto& [name, value] : entries) {
        name = NormalizeLineBreaks(name);
        value = NormalizeLineBreaks(value);
    }
    return entries;
}

std::string UrlEncoded(const Entries& entries) {
    std::string out;
    for (const auto& [name, value] : entries) {
        if (!out.empty()) out += '&';
        out += FormUrlEncode(name) + "=" + FormUrlEncode(value);
    }
    return out;
}

std::string EscapeMultipartName(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '"')
            out += "%22";
        else if (c == '\r')
            out += "%0D";
        else if (c == '\n')
            out += "%0A";
        else
            out += c;
    }
    return out;
}

std::string NewBoundary(const Entries& entries) {
    static std::mt19937_64 random{std::random_device{}()};
    while (true) {
        const std::string boundary = "----VaultCoreFormBoundary" + std::to_string(random());
        const bool clash = std::any_of(entries.begin(), entries.end(), [&](const auto& entry) {
            return entry.first.find(boundary) != std::string::npos ||
                   entry.second.find(boundary) != std::string::npos;
        });
        if (!clash) return boundary;
    }
}

}  // namespace

std::optional<Submission> Document::BuildSubmission(int form, int submitter) const {
    if (form < 0 || form >= ElementCount() || elements_[form].kind != Kind::Form) return {};
    if (submitter >= 0 && !IsButton(*this, submitter)) submitter = -1;

    // A submit button may name its own action, method and encoding.
    auto setting = [&](const char* formName, const char* buttonName) {
        if (submitter >= 0)
            if (const std::string* value = Attribute(submitter, buttonName)) return *value;
        return AttributeOr(form, formName);
    };
    std::string action = setting("action", "formaction");
    const std::string target = ResolveUrl(BaseUrl(), action.empty() ? Url() : action);
    if (target.empty()) return {};
    const std::string method = Lower(setting("method", "formmethod"));
    const std::string enctype = Lower(setting("enctype", "formenctype"));

    const Entries entries = BuildEntries(*this, form, submitter);
    Submission submission;
    if (method != "post") {
        const size_t hash = target.find('#');
        const std::string withoutFragment = target.substr(0, hash);
        const std::string fragment = hash == std::string::npos ? "" : target.substr(hash);
        submission.method = "GET";
        submission.url = withoutFragment.substr(0, withoutFragment.find('?')) + "?" +
                         UrlEncoded(entries) + fragment;
        return submission;
    }
    submission.method = "POST";
    submission.url = target;
    if (enctype == "multipart/form-data") {
        const std::string boundary = NewBoundary(entries);
        submission.contentType = "multipart/form-data; boundary=" + boundary;
        for (const auto& [name, value] : entries) {
            submission.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" +
                               EscapeMultipartName(name) + "\"\r\n\r\n" + value + "\r\n";
        }
        submission.body += "--" + boundary + "--\r\n";
    } else if (enctype == "text/plain") {
        submission.contentType = "text/plain";
        for (const auto& [name, value] : entries) submission.body += name + "=" + value + "\r\n";
    } else {
        submission.contentType = "application/x-www-form-urlencoded";
        submission.body = UrlEncoded(entries);
    }
    return submission;
}

}  // namespace platform::html
