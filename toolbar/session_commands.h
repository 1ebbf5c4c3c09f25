#pragma once
// CSessionCommands: the toolbar's commands on the session and the database as a whole (open,
// new, lock, host program, password generator, help, about, support mails), carried out by the
// process's CoreBinding for one toolbar window.
//
// The web-form commands (form lists, filling, saving a page's form, form actions) belong to the
// form-filling code, which derives from this class; here they change nothing and show nothing,
// as when the toolbar has no commands at all.
#include "session_client/core_binding.h"
#include "toolbar/toolbar_commands.h"

namespace formband {

class CSessionCommands : public ToolbarCommands {
public:
    CSessionCommands(CMFToolbar& toolbar, CoreBinding& binding = CoreBinding::Instance())
        : toolbar_(toolbar), binding_(binding) {}

    bool IsLoggedOn() override { return binding_.IsLoggedOn(); }
    bool CanReadHostSession() override { return binding_.CanReadHostSession(); }
    bool IsDatabaseAvailable() override { return binding_.IsDatabaseAvailable(); }
    bool WatchSession() override { return binding_.WatchSession(); }

    void OpenDatabase() override;
    void NewDatabase() override;
    void Lock() override { binding_.Lock(View()); }
    void StartHostProgram() override;
    void RunPasswordGenerator() override { binding_.RunPasswordGenerator(); }
    void OpenHelp(int contextId) override { binding_.OpenHelp(contextId); }
    void SendSupportMail(SupportMail kind) override;
    void ShowAbout() override { binding_.ShowAbout(); }
    void ShowProperties() override;

    int DefaultAction(int) override { return 3; }
    void RefillAllForms() override {}
    void RefillPageForms() override {}
    void PageChanged() override {}
    void DocumentComplete() override {}
    void SaveWebForm() override {}
    void FillPageForm(int) override {}
    void RunStoredForm(int) override {}
    void RunFormAction(int, int) override {}
    void SetDefaultAction(int, int) override {}
    void EditWebForms() override {}

protected:
    CMFToolbar& Toolbar() { return toolbar_; }
    // The toolbar window as the binding's session commands see it.
    SessionView View();
    CoreBinding& Binding() { return binding_; }

private:
    CMFToolbar& toolbar_;
    CoreBinding& binding_;
};

}  // namespace formband
