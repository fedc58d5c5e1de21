/*
 * Decodes each PNG compiled in through agdIconPngs into a wxIcon and gathers them into one bundle,
 * skipping any that does not decode; agdMainIcon takes the 32-pixel icon from it, or the nearest
 * larger.
 */
#include "resources/app_icon.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include "resources/app_icon_pngs.inc"   // made from packaging/icons at configure time

wxIconBundle agdMainIcons()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    wxIconBundle icons;
    for (const auto& png : agdIconPngs) {
        wxMemoryInputStream in(png.data, png.size);
        const wxImage image(in, wxBITMAP_TYPE_PNG);
        if (!image.IsOk())
            continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(image));
        icons.AddIcon(icon);
    }
    return icons;
}

wxIcon agdMainIcon()
{
    return agdMainIcons().GetIcon(wxSize(32, 32), wxIconBundle::FALLBACK_NEAREST_LARGER);
}
