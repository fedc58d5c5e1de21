// agdApp: the application, start-up and shut-down of the program's long-lived objects.
#ifndef ZK_APP_APPLICATION_H
#define ZK_APP_APPLICATION_H

#include <wx/app.h>
#include <wx/event.h>

class agdAdr;
class agdFrame;
class wxSingleInstanceChecker;

class agdApp : public wxApp
{
public:
    agdApp();
    bool OnInit() override;
    int OnExit() override;

private:
    // With ZEITKONTOR_QUIT_WHEN_IDLE set, the program ends as soon as its window is on
    // screen, drawn and idle: a start-up can be timed from outside as a whole process.
    void quitWhenIdle(wxIdleEvent& event);

    agdAdr* adr = nullptr;
    int idleSeen = 0;
    wxSingleInstanceChecker* single = nullptr;
};

// Start-up after the application has been named: settings, address file object,
// context, check of the stored data directory and its lock, main frame (shown).
// Returns the frame; `adr` receives the object that registers the field table. Returns
// null, after telling the user and without writing anything, when another running
// program uses the stored data directory.
agdFrame* agdStartUp(agdAdr*& adr);

// End of the program: writes the reference counter and prefix (a failure is shown),
// then deletes the address file object (and with it the settings) and the field-table
// object.
void agdShutDown(agdAdr*& adr);

// Where the one-program-per-user check keeps its file: the user's runtime folder, else the
// cache folder.
wxString agdOneProgramDir();

// Title of the main window before the data-directory suffix.
extern const wchar_t* const agdTitle;

#endif
