// agdMainIcon: the program's icon, drawn for it and compiled in.
#ifndef ZK_RESOURCES_APP_ICON_H
#define ZK_RESOURCES_APP_ICON_H

#include <wx/icon.h>

// The program's icon (a calendar sheet), compiled into the program.
wxIcon agdMainIcon();

#endif
