/*
 * Sets up Google Test and wxWidgets, exits with 2 if wxWidgets fails, then runs every test.
 */
#include "support/test_env.h"

#include <wx/init.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer wx;
    if (!wx.IsOk())
        return 2;
    zkInstallAssertHandler();
    return RUN_ALL_TESTS();
}
