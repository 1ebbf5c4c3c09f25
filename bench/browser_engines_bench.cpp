// Filling and logging in on the two engines of the browser interfaces, side by side: from a
// page of 100 inputs that has loaded (its DocumentComplete) to the answer to its submitted form,
// through GetWebFormData with a stored form of 100 fields. Both engines load the same pages from
// a server on 127.0.0.1. After the runs a line gives the WebKit engine's time over the headless
// engine's.
//
//   xvfb-run -a build/bin/browser_engines_bench      (the WebKit engine needs a display)
#include "bench/bench_setup.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "core/library/web_form_exports.h"
#include "page_browser/page_browser.h"
#include "page_browser/webkit/webkit_browser.h"
#include "platform/ui/wx_init.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/webview.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr int kInputs = 100;
const std::string kMasterKey = vc::schema::kInitialAdminPassword;

using bench::Check;

// The names field0 to field99 and the rule that i % 5 == 0 makes a password input (20 of the 100)
// are repeated in Fixture, which stores a value for each name; change both together.
std::string FormPage() {
    std::string page = "<!DOCTYPE html><title>Inputs</title><form action=/done method=post>";
    for (int i = 0; i < kInputs; ++i)
        page += "<input name=field" + std::to_string(i) + (i % 5 == 0 ? " type=password>" : ">");
    return page + "<input type=submit></form>";
}

// The pages, served on 127.0.0.1 for the whole run.
class Site {
public:
    Site() {
        server_.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(FormPage(), "text/html");
        });
        server_.Post("/done", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<!DOCTYPE html><title>Done</title><h1>Done</h1>", "text/html");
        });
        // The port is bound before the thread starts, so Url has the real one. listen_after_bind
        // then blocks its own thread, so the loop below waits until the server reports that it
        // runs.
        port_ = server_.bind_to_any_port("127.0.0.1");
        Check(port_ > 0, "no port");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Site() {
        // stop makes listen_after_bind return, which lets join finish; a std::thread destroyed
        // while still joinable would end the process.
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// Counts the documents a browser completed.
class Documents final : public platform::RefCountedObject<platform::IDispatch> {
public:
    platform::HRESULT QueryInterface(platform::REFIID riid, void** out) override {
        *out = nullptr;
        if (!(riid == platform::IID_IUnknown) && !(riid == platform::IID_IDispatch))
            return platform::E_NOINTERFACE;
        AddRef();
        *out = static_cast<platform::IDispatch*>(this);
        return platform::S_OK;
    }
    platform::HRESULT GetTypeInfoCount(platform::UINT* count) override {
        *count = 0;
        return platform::S_OK;
    }
    platform::HRESULT GetTypeInfo(platform::UINT, platform::LCID, platform::ITypeInfo**) override {
        return platform::E_NOTIMPL;
    }
    platform::HRESULT GetIDsOfNames(platform::REFIID, const std::string*, platform::UINT,
                                    platform::LCID, platform::DISPID*) override {
        return platform::E_NOTIMPL;
    }
    platform::HRESULT Invoke(platform::DISPID id, platform::REFIID, platform::LCID, platform::WORD,
                             platform::DISPPARAMS*, platform::Variant*, platform::EXCEPINFO*,
                             platform::UINT*) override {
        if (id == platform::DISPID_DOCUMENTCOMPLETE) ++count;
        return platform::S_OK;
    }
    // Grows for the life of the sink and is not reset, so the benchmarks compare it with a value
    // they noted earlier.
    int count = 0;
};

void Advise(platform::IWebBrowser2* browser, Documents* sink) {
    platform::ComPtr<platform::IConnectionPointContainer> container;
    platform::ComPtr<platform::IConnectionPoint> point;
    Check(platform::SUCCEEDED(platform::QueryInterfaceFor(browser, &container)) &&
              platform::SUCCEEDED(container->FindConnectionPoint(platform::DIID_DWebBrowserEvents2,
                                                                 point.ReleaseAndGetAddressOf())),
          "no events");
    platform::DWORD cookie = 0;
    point->Advise(sink, &cookie);
}

// A database with one web form that fills every input of the page.
struct Fixture {
    std::string dir;
    std::string path;
    int formId = 0;
    // As a member it is built before the constructor's body runs, so the server already answers
    // and its port is known when the address is stored in the form.
    Site site;

    Fixture() {
        dir = bench::PrivateFolder("engines-bench");
        path = dir + "/bench.spm";
        bench::TemplateCopy(path);
        vc::SessionValues& session = vc::Session();
        session.databasePath = path;
        session.masterKey = kMasterKey;
        session.userId = 1;
        formId = vc::CreateNewObject(7, 1);
        Check(formId > 0, "no web form");
        vc::SetObjectFieldValue(site.Url("/page"), formId, 100);
        for (int i = 0; i < kInputs; ++i)
            vc::InsertCustomField(formId, "value " + std::to_string(i), "field" + std::to_string(i),
                                  i % 5 == 0 ? "password" : "text", 1, 0);
    }
    ~Fixture() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

std::map<std::string, double> medians;

void Headless(benchmark::State& state) {
    Fixture& f = TheFixture();
    platform::ComPtr<platform::PageBrowser> browser = platform::PageBrowser::Create();
    platform::ComPtr<Documents> documents(new Documents());
    Advise(browser.Get(), documents.Get());
    for (auto _ : state) {
        state.PauseTiming();
        browser->Navigate(f.site.Url("/page"), {}, {}, {}, {});
        browser->RunPending();
        const int loaded = documents->count;
        state.ResumeTiming();
        GetWebFormData(browser.Get(), f.formId, 1, f.path, kMasterKey, 1);
        // RunPending delivers the answer to the submitted form, so it belongs to the timed part.
        // Exactly one more document must have completed, 5 becoming 6 for instance, or the
        // iteration does not count as one submission.
        browser->RunPending();
        Check(documents->count == loaded + 1, "the headless engine sent nothing");
    }
    browser->Quit();
}

void WebKit(benchmark::State& state) {
    // The fixture comes before wx, so that HOME and the XDG folders already point to the private
    // folder when GTK and WebKit start.
    Fixture& f = TheFixture();
    if (!platform::EnsureWxInitialized()) {
        // The skipped benchmark yields no median, so main leaves out the closing ratio; the
        // headless figures still appear.
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(800, 600));
    platform::ComPtr<platform::webkit::WebKitBrowser> browser =
        platform::webkit::WebKitBrowser::Create(frame);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(browser->View(), wxSizerFlags(1).Expand());
    frame->SetSizer(sizer);
    frame->Show();
    platform::ComPtr<Documents> documents(new Documents());
    Advise(browser.Get(), documents.Get());
    // Waits until at least `count` documents have completed, and throws after 30 seconds.
    const auto waitFor = [&](int count) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (documents->count < count) {
            Check(std::chrono::steady_clock::now() < until, "the page did not load");
            // The engine's events arrive through the wx event loop, which does not run by itself
            // inside a benchmark; without this call the count could not change. The argument true
            // makes a nested call return quietly.
            wxTheApp->Yield(true);
        }
    };
    for (auto _ : state) {
        state.PauseTiming();
        const int before = documents->count;
        browser->Navigate(f.site.Url("/page"), {}, {}, {}, {});
        // If `before` is 2, the page brings the count to 3 and the answer to 4. Waiting here keeps
        // the loading out of the timing, and the page's own event from being taken for the answer.
        waitFor(before + 1);
        state.ResumeTiming();
        GetWebFormData(browser.Get(), f.formId, 1, f.path, kMasterKey, 1);
        waitFor(before + 2);
    }
    // The view sits in the frame, so the browser lets go before the frame is destroyed. Destroy is
    // used instead of delete because wx puts off removing a top-level window until its pending
    // events are handled.
    browser->Quit();
    browser->Detach();
    frame->Destroy();
}

// Google Benchmark computes a median only for repeated benchmarks, so the closing ratio depends on
// the repetitions.
BENCHMARK(Headless)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(WebKit)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Keeps each benchmark's median for the closing ratio.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // The key is the benchmark function's name, which main looks up as a string, so renaming a
    // function means changing main too. The time is in the benchmark's own unit, milliseconds
    // here. All runs then go on to the usual console table.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Either median may be missing, when a filter flag leaves a benchmark out or WebKit was
    // skipped.
    if (medians.count("Headless") && medians.count("WebKit") && medians["Headless"] > 0)
        std::printf(
            "\nDocumentComplete to the submitted form's answer, %d inputs: WebKit %.2f ms, "
            "headless %.2f ms, ratio %.2f\n",
            kInputs, medians["WebKit"], medians["Headless"],
            medians["WebKit"] / medians["Headless"]);
    benchmark::Shutdown();
    platform::ShutdownWx();
    return 0;
}
