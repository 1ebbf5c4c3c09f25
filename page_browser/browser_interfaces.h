#pragma once
// page_browser/ holds the browser's interfaces and the headless page engine; webkit/, band_host/
// and band_host/program/ build on it. It uses platform/.
//
// The web browser object and its page's document model, as the toolbar and the web-form code
// call them: reference-counted interfaces with result codes and out pointers. Texts are UTF-8.
// Objects of the document model stay valid after the browser moved on to another page; they
// then describe the page they came from.
#include "platform/win/com/connection_point.h"
#include "platform/win/com/dispatch.h"

#include <string>

namespace platform {

inline constexpr IID IID_IWebBrowser2 = GuidLiteral("{D30C1661-CDAF-11D0-8A3E-00C04FC9E26E}");
inline constexpr IID DIID_DWebBrowserEvents2 =
    GuidLiteral("{34A715A0-6587-11D0-924A-0020AFC7AC4D}");
inline constexpr IID IID_IHTMLDocument2 = GuidLiteral("{332C4425-26CB-11D0-B483-00C04FD90119}");
inline constexpr IID IID_IHTMLElementCollection =
    GuidLiteral("{3050F21F-98B5-11CF-BB82-00AA00BDCE0B}");
inline constexpr IID IID_IHTMLElement = GuidLiteral("{3050F1FF-98B5-11CF-BB82-00AA00BDCE0B}");
inline constexpr IID IID_IHTMLFormElement = GuidLiteral("{3050F1F7-98B5-11CF-BB82-00AA00BDCE0B}");
inline constexpr IID IID_IHTMLInputElement = GuidLiteral("{3050F5D2-98B5-11CF-BB82-00AA00BDCE0B}");
inline constexpr IID IID_IHTMLSelectElement = GuidLiteral("{3050F244-98B5-11CF-BB82-00AA00BDCE0B}");

// The events a browser fires to the sinks advised on its DWebBrowserEvents2 connection point.
// A sink is asked for DIID_DWebBrowserEvents2, else for IDispatch, and called through
// IDispatch::Invoke with DISPATCH_METHOD. Arguments, in declaration order (DISPPARAMS::Arg):
inline constexpr DISPID DISPID_NAVIGATECOMPLETE2 = 252;  // (browser: IUnknown, url: text)
inline constexpr DISPID DISPID_DOCUMENTCOMPLETE = 259;   // (browser: IUnknown, url: text)
inline constexpr DISPID DISPID_NAVIGATEERROR = 271;      // (browser, url, reason: text)
inline constexpr DISPID DISPID_ONQUIT = 103;             // ()

struct IHTMLElementCollection;
struct IHTMLFormElement;

struct IHTMLElement : IUnknown {
    static constexpr const IID& iid = IID_IHTMLElement;
    virtual HRESULT get_tagName(std::string* tag) = 0;  // upper case: "INPUT", "FORM"
    // The attribute's value; S_FALSE and an empty text when the element has none.
    virtual HRESULT getAttribute(std::string name, std::string* value) = 0;
    // As a user's click: a submit button submits its form, a checkbox toggles, a radio button
    // is checked.
    virtual HRESULT click() = 0;

protected:
    ~IHTMLElement() = default;
};

// An ordered list of elements. item() takes an integer index from 0, or a text that names an
// element by its name or id (the first such element); other items give E_INVALIDARG, an index
// out of range S_FALSE and a null element.
struct IHTMLElementCollection : IUnknown {
    static constexpr const IID& iid = IID_IHTMLElementCollection;
    virtual HRESULT get_length(int32_t* length) = 0;
    virtual HRESULT item(Variant name, Variant index, IUnknown** element) = 0;

protected:
    ~IHTMLElementCollection() = default;
};

struct IHTMLDocument2 : IUnknown {
    static constexpr const IID& iid = IID_IHTMLDocument2;
    virtual HRESULT get_forms(IHTMLElementCollection** forms) = 0;
    virtual HRESULT get_title(std::string* title) = 0;
    virtual HRESULT get_URL(std::string* url) = 0;

protected:
    ~IHTMLDocument2() = default;
};

// A form: its listed controls in page order (also those placed outside it with a form
// attribute), and submission as the page's own script would do it (no button is sent).
struct IHTMLFormElement : IUnknown {
    static constexpr const IID& iid = IID_IHTMLFormElement;
    virtual HRESULT get_length(int32_t* length) = 0;
    virtual HRESULT item(Variant name, Variant index, IUnknown** element) = 0;
    virtual HRESULT get_name(std::string* name) = 0;
    virtual HRESULT get_action(std::string* action) = 0;
    virtual HRESULT get_method(std::string* method) = 0;
    // Sends the form and makes the answer the browser's next page. E_FAIL when the form cannot
    // be sent (its page is no longer shown, or its action is refused).
    virtual HRESULT submit() = 0;

protected:
    ~IHTMLFormElement() = default;
};

struct IHTMLInputElement : IUnknown {
    static constexpr const IID& iid = IID_IHTMLInputElement;
    virtual HRESULT get_type(std::string* type) = 0;  // lower case; "text" for unknown types
    virtual HRESULT get_name(std::string* name) = 0;
    virtual HRESULT get_value(std::string* value) = 0;
    virtual HRESULT put_value(std::string value) = 0;
    virtual HRESULT get_checked(bool* checked) = 0;
    virtual HRESULT put_checked(bool checked) = 0;  // checking a radio unchecks its group
    virtual HRESULT get_disabled(bool* disabled) = 0;
    // The form owner; S_FALSE and null when the input belongs to no form.
    virtual HRESULT get_form(IHTMLFormElement** form) = 0;

protected:
    ~IHTMLInputElement() = default;
};

struct IHTMLSelectElement : IUnknown {
    static constexpr const IID& iid = IID_IHTMLSelectElement;
    virtual HRESULT get_type(std::string* type) = 0;  // "select-one" or "select-multiple"
    virtual HRESULT get_name(std::string* name) = 0;
    virtual HRESULT get_value(std::string* value) = 0;  // the first selected option's value
    virtual HRESULT put_value(std::string value) = 0;   // selects the first option of that value
    virtual HRESULT get_selectedIndex(int32_t* index) = 0;  // -1 when none is selected
    virtual HRESULT put_selectedIndex(int32_t index) = 0;
    virtual HRESULT get_length(int32_t* length) = 0;  // the number of options
    virtual HRESULT get_disabled(bool* disabled) = 0;
    virtual HRESULT get_form(IHTMLFormElement** form) = 0;

protected:
    ~IHTMLSelectElement() = default;
};

// The browser of one window. Navigate and form submissions are queued: the page loads and its
// events fire when the queue is run (see PageBrowser), never inside the call that asked.
struct IWebBrowser2 : IUnknown {
    static constexpr const IID& iid = IID_IWebBrowser2;
    // The document of the page shown; E_FAIL and null before the first page.
    virtual HRESULT get_Document(IUnknown** document) = 0;
    virtual HRESULT get_LocationURL(std::string* url) = 0;    // "" before the first page
    virtual HRESULT get_LocationName(std::string* name) = 0;  // the title, else the address
    // Loads `url`. `postData` (a text) turns the request into a POST of that body, `headers`
    // ("Name: value" lines) adds request headers; `flags` and `targetFrameName` are accepted
    // for compatibility: this browser has one window and no frames. E_INVALIDARG for an
    // address that cannot be loaded.
    virtual HRESULT Navigate(std::string url, Variant flags, Variant targetFrameName,
                             Variant postData, Variant headers) = 0;
    // Drops the navigations that have not run yet.
    virtual HRESULT Stop() = 0;
    // Shows or hides the bar whose class id is given as a text; `size` is unused.
    virtual HRESULT ShowBrowserBar(Variant clsid, Variant show, Variant size) = 0;
    // Closes the browser: fires OnQuit; later navigations fail.
    virtual HRESULT Quit() = 0;

protected:
    ~IWebBrowser2() = default;
};

}  // namespace platform
