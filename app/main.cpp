/*
 * Makes agdApp the application object; wxIMPLEMENT_APP supplies the entry point.
 */
#include "app/application.h"

wxIMPLEMENT_APP(agdApp);
