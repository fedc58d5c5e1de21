/*
 * Starts Google Test and, unless tests are only listed, a wxWidgets app without a main loop, with
 * German locale and an assert handler, then runs every test and cleans up.
 */
#include "app/german_locale.h"
#include "support/test_env.h"

#include <wx/app.h>
#include <wx/init.h>

class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS(); // CTest lists the tests without a display
    wxApp::SetInstance(new TestApp);
    // Exit code 2 when wxWidgets cannot start.
    if (!wxEntryStart(argc, argv))
        return 2;
    wxTheApp->SetVendorName("ferwan");
    wxTheApp->SetAppName("Zeitkontor");
    wxTheApp->CallOnInit();
    zkInstallAssertHandler();
    agdUseGermanLocale();
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
