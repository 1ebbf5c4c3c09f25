// Writing a new record and attaching a file to one under a failing disk: every read, write,
// sync and lock position (a sample in CI), once and from then on. Each is one transaction: a
// fault leaves no half record and no attachment row without its whole stored text.
#include "core/records/attachment_store.h"
#include "core/dialogs/records/custom_field_dlg.h"
#include "core/dialogs/records/template_dlg.h"
#include "core/dialogs/records/template_page.h"
#include "core/dialogs/records/template_pg_details.h"
#include "core/storage/cppsqlite3.h"
#include "core/storage/event_log.h"
#include "core/storage/records.h"
#include "core/storage/schema.h"
#include "core/storage/session.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/environment.h"
#include "tests/support/fault_sweep.h"
#include "tests/support/fresh_database.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One template copy holding a contact is prepared once. Each case then describes its write as a
// WritePath, with prepare to lay down a database, run to do the write and say whether it
// succeeded, and dumpQueries for the rows to compare, and hands it to SweepFaults.
TEST(RecordWriteFaults, NewRecordsAndAttachmentsSurviveADiskFaultAtEveryPosition) {
    const std::string dir = testsupport::MakeTempDir("record-faults");
    const std::string start = dir + "/start.spm";
    // The wrapper matters because a failed ASSERT inside a helper only returns from that helper;
    // this ends the test as well.
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeTemplateCopy(start));
    int contact = 0;
    {
        // CreateNewObject takes no path and works on the session's database, so the session is
        // pointed at the start file for this block. The copy taken here puts the old values back
        // afterwards.
        const vc::SessionValues before = vc::Session();
        vc::Session().databasePath = start;
        vc::Session().masterKey = vc::schema::kInitialAdminPassword;
        contact = vc::CreateNewObject(5, 1);
        vc::Session() = before;
    }
    // The contact is created in the start file, so each copy made from it holds the same record
    // under this id, which the attachment case relies on.
    ASSERT_GT(contact, 0);
    // A file of a few pieces, so that the stored text is written in several steps.
    const std::string file = dir + "/statement.txt";
    std::string text;
    for (int i = 0; text.size() < 300000; ++i) text += "line " + std::to_string(i * 7919) + "\n";
    ASSERT_TRUE(testsupport::WriteFile(file, text));

    struct Case {
        const char* name;
        std::function<bool()> write;  // true when it reports success
    };
    // The first two cases make their record inside the run and count an id above 0 as success. The
    // third captures by reference because it needs the contact and the file made above.
    const Case cases[] = {
        {"new contact", [] { return vc::CreateNewObject(5, 1) > 0; }},
        {"new web form", [] { return vc::CreateNewObject(7, 1) > 0; }},
        {"attach a file",
         [&] {
             vc::StoredAttachment stored;
             return vc::PutAttachment(contact, file, nullptr, &stored);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WritePath path;
        path.name = c.name;
        // Writes the start file's bytes over the copy, so a run never sees what an earlier one
        // left behind. ASSERT_TRUE needs a function returning void, which this lambda is.
        path.prepare = [&start](const std::string& copy) {
            ASSERT_TRUE(testsupport::WriteFile(copy, testsupport::ReadFile(start)));
        };
        path.run = [&c](const std::string& copy, std::vector<std::string>& messages) {
            const vc::SessionValues before = vc::Session();
            vc::Session().databasePath = copy;
            vc::Session().masterKey = vc::schema::kInitialAdminPassword;
            vc::Session().userId = 1;
            // Stays false when the write throws, so an exception counts as a reported failure,
            // just like a false return.
            bool ok = false;
            try {
                ok = c.write();
            } catch (const vc::CppSQLite3Exception& e) {
                // An exception is an expected outcome of a disk fault, so its text is handed to
                // the sweep instead of failing the test here.
                messages.push_back(e.Message());
            } catch (const std::runtime_error& e) {
                messages.push_back(e.what());
            }
            vc::Session() = before;
            return ok;
        };
        // Times of creation and change, and the stored file's time, differ between runs.
        path.dumpQueries = {
            {"object_data",
             "SELECT field_id, object_id, CASE WHEN field_id IN (3, 5) THEN '' ELSE value END "
             "FROM object_data ORDER BY rowid"},
            {"files",
             "SELECT file_id, object_id, name, path, value, custom_1, custom_3 "
             "FROM files ORDER BY rowid"}};
        const testsupport::SweepFigures figures = testsupport::SweepFaults(path);
        // Without this check a sweep that tried no position at all would pass, since it would also
        // have nothing broken.
        EXPECT_GT(figures.positions, 0);
        EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
    }
}

// Saving a record's page after the user typed into it: its values in one transaction, then
// (the general page) each change's event. The record was open before the disk failed.
TEST(RecordWriteFaults, SavingAPageSurvivesADiskFaultAtEveryPosition) {
    VC_REQUIRE_WX();
    const std::string start = testsupport::MakeTempDir("page-faults") + "/start.spm";
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeTemplateCopy(start));
    int contact = 0;
    {
        const vc::SessionValues before = vc::Session();
        vc::Session().databasePath = start;
        vc::Session().masterKey = vc::schema::kInitialAdminPassword;
        contact = vc::CreateNewObject(vc::kContactTemplate, 1);
        // The events written by hand in committedStates carry this same name, so the two must be
        // changed together.
        vc::SetObjectFieldValue("Jane Doe", contact, 1);
        vc::Session() = before;
    }
    ASSERT_GT(contact, 0);
    // Changes the session in place and does not restore it; the callers put back the values kept
    // in saved.
    const auto logOn = [](const std::string& path) {
        vc::Session().databasePath = path;
        vc::Session().masterKey = vc::schema::kInitialAdminPassword;
        vc::Session().userId = 1;
        vc::Session().rights.fill(1);
        vc::Session().logSettings.fill(1);  // every event written
    };
    const vc::SessionValues saved = vc::Session();

    // Used both for typing and for the expected events, so the order here is also the order in
    // which the events are expected: 17, 19, 20.
    const int generalFields[] = {17, 19, 20};  // nickname, job title, company
    struct Case {
        const char* name;
        size_t page;
        std::function<void(vc::CTemplatePage& page)> type;
        bool events;  // one per typed general field
    };
    const Case cases[] = {
        {"save the general page", 0,
         [&](vc::CTemplatePage& page) {
             // The reference cast throws std::bad_cast if the page at this index is not a fields
             // page. ChangeValue sets the text without sending a text event, so saving must take
             // the value from the control itself.
             auto& fields = dynamic_cast<vc::CTemplateFieldsPage&>(page);
             for (int field : generalFields)
                 dynamic_cast<wxTextCtrl*>(fields.ControlOf(field))
                     ->ChangeValue("typed " + std::to_string(field));
         },
         true},
        {"save the details page", 3,
         [](vc::CTemplatePage& page) {
             dynamic_cast<wxTextCtrl*>(page.FindWindow(vc::CTemplatePgDetails::IDC_TEMPLATE))
                 ->ChangeValue("<Name>{TAB}<Password>{ENTER}");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record as the dialog shows it, typed into; made again before every run.
        std::unique_ptr<wxFrame, void (*)(wxFrame*)> frame{nullptr, [](wxFrame* f) {
                                                               // wxWidgets top-level windows are closed with
                                                               // Destroy rather than delete; the child windows, the
                                                               // tab and its pages among them, go with the frame.
                                                               if (f) f->Destroy();
                                                           }};
        // Not owned here: the page belongs to the frame's window tree, so the pointer is good only
        // from beforeRun until the frame is reset.
        vc::CTemplatePage* page = nullptr;
        testsupport::WritePath path;
        path.name = c.name;
        path.prepare = [&start](const std::string& copy) {
            ASSERT_TRUE(testsupport::WriteFile(copy, testsupport::ReadFile(start)));
        };
        path.beforeRun = [&](const std::string& copy) {
            logOn(copy);
            frame.reset(new wxFrame(nullptr, wxID_ANY, "record"));
            // The frame is the parent and owns the tab, so there is no matching delete.
            auto* tab = new vc::CTemplateTab(frame.get());
            tab->CreatePages(vc::kContactTemplate, contact);
            page = tab->Pages().at(c.page);
            // The page is loaded before typing, so that the typed text replaces the stored values
            // and not the other way round.
            page->EnsureLoaded();
            c.type(*page);
        };
        path.run = [&](const std::string& copy, std::vector<std::string>&) {
            logOn(copy);
            bool wrote = false;
            // Success needs both a true return and wrote set, so a save that reports no error but
            // wrote nothing counts as a failure. The left side runs first, so wrote is already
            // filled in when it is read.
            const bool ok = page->SaveObject(false, wrote) && wrote;
            frame.reset();
            vc::Session() = saved;
            return ok;
        };
        // The record's change time and the events' times differ from run to run.
        path.dumpQueries = {{"object_data",
                             "SELECT field_id, object_id, CASE WHEN field_id IN (3, 5) THEN '' "
                             "ELSE value END FROM object_data ORDER BY rowid"},
                            {"logfile",
                             "SELECT Event, Object, Information, User, custom_1, custom_2, "
                             "custom_3 FROM logfile ORDER BY rowid"}};
        if (c.events) {
            // The values commit first, then each change's event.
            path.committedStates = [&](const std::string& copy) {
                // Collects four states for the general page: the typed values with no event, then
                // the same with the event for 17, then also 19, then also 20. A fault between two
                // commits may leave any of these.
                std::vector<std::string> states;
                path.beforeRun(copy);
                bool wrote = false;
                // Must follow beforeRun, whose logOn turns every event on. With logging off, the
                // save yields the first state, values alone.
                vc::Session().logSettings.fill(0);
                page->SaveObject(false, wrote);
                frame.reset();
                states.push_back(testsupport::FileDump(copy, path.dumpQueries));
                // Turns the events back on, so that the ones written by hand below are stored.
                logOn(copy);
                for (int field : generalFields) {
                    // Repeats what the save logs for one field: user 1 as set by logOn, an empty
                    // old value because the contact was created with only a name, and the typed
                    // text as the new one.
                    vc::WriteLogFileEvent(copy, vc::kEventDataChanged, 1, "Jane Doe", contact, "",
                                          "typed " + std::to_string(field), field);
                    states.push_back(testsupport::FileDump(copy, path.dumpQueries));
                }
                vc::Session() = saved;
                return states;
            };
        }
        const testsupport::SweepFigures figures = testsupport::SweepFaults(path);
        vc::Session() = saved;
        EXPECT_GT(figures.positions, 0);
        EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
    }
}

// Adding a custom field to a record through its dialog, opened before the disk failed: the
// field's name (new to the catalogue) and its value in one transaction. After a failed OK the
// dialog stays open and the user cancels.
TEST(RecordWriteFaults, AddingACustomFieldSurvivesADiskFaultAtEveryPosition) {
    VC_REQUIRE_WX();
    const std::string start = testsupport::MakeTempDir("custom-faults") + "/start.spm";
    ASSERT_NO_FATAL_FAILURE(testsupport::MakeTemplateCopy(start));
    int contact = 0;
    {
        const vc::SessionValues before = vc::Session();
        vc::Session().databasePath = start;
        vc::Session().masterKey = vc::schema::kInitialAdminPassword;
        contact = vc::CreateNewObject(vc::kContactTemplate, 1);
        vc::Session() = before;
    }
    ASSERT_GT(contact, 0);
    const vc::SessionValues saved = vc::Session();
    const auto logOn = [](const std::string& path) {
        vc::Session().databasePath = path;
        vc::Session().masterKey = vc::schema::kInitialAdminPassword;
        vc::Session().userId = 1;
        vc::Session().rights.fill(1);
    };

    // Lives outside the lambdas because beforeRun opens it and run shows and destroys it.
    std::unique_ptr<vc::CCustomFieldDlg> dialog;
    testsupport::WritePath path;
    path.name = "add a custom field";
    path.prepare = [&start](const std::string& copy) {
        ASSERT_TRUE(testsupport::WriteFile(copy, testsupport::ReadFile(start)));
    };
    path.beforeRun = [&](const std::string& copy) {
        logOn(copy);
        dialog = std::make_unique<vc::CCustomFieldDlg>(nullptr, contact, -1);
    };
    path.run = [&](const std::string& copy, std::vector<std::string>&) {
        logOn(copy);
        // ShowModal blocks until the dialog ends, so the handler that fills it in has to be
        // registered beforehand.
        testsupport::DialogDriver driver;
        driver.OnDialog<vc::CCustomFieldDlg>([](vc::CCustomFieldDlg& dlg) {
            testsupport::SetText(testsupport::FindById(&dlg, vc::CCustomFieldDlg::IDC_NAME),
                                 "Member no.");
            testsupport::SetText(testsupport::FindById(&dlg, vc::CCustomFieldDlg::IDC_VALUE),
                                 "4711");
            testsupport::Click(testsupport::FindById(&dlg, wxID_OK));
            // A successful OK has already ended the modal loop. After a failed one the dialog is
            // still modal, and without this Cancel ShowModal would not return; the result is then
            // wxID_CANCEL and the run reports failure.
            if (dlg.IsModal()) testsupport::Click(testsupport::FindById(&dlg, wxID_CANCEL));
        });
        const bool ok = dialog->ShowModal() == wxID_OK;
        // The dialog goes while the session still points at the copy; the saved session comes back
        // only after that.
        dialog.reset();
        vc::Session() = saved;
        return ok;
    };
    const testsupport::SweepFigures figures = testsupport::SweepFaults(path);
    vc::Session() = saved;
    EXPECT_GT(figures.positions, 0);
    EXPECT_EQ(figures.broken, 0) << testing::PrintToString(figures.problems);
}

}  // namespace
