// agdMainIcon, agdMainIcons: the program's icon, drawn for it and compiled in.
#ifndef ZK_RESOURCES_APP_ICON_H
#define ZK_RESOURCES_APP_ICON_H

#include <wx/icon.h>
#include <wx/iconbndl.h>

// The program's icon (a calendar sheet) in every size of the desktop's icon theme (16, 24,
// 32, 48, 64, 128 and 256 pixels), for the window manager to pick from.
wxIconBundle agdMainIcons();

// The icon at 32 pixels, for the about box.
wxIcon agdMainIcon();

#endif
