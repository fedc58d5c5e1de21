#include "app/agd_app.h"

wxIMPLEMENT_APP(agdApp);
