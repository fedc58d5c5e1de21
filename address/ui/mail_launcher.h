// agdMailTo: hands an e-mail address to the desktop's mail program.
#ifndef ZK_ADDRESS_UI_MAIL_LAUNCHER_H
#define ZK_ADDRESS_UI_MAIL_LAUNCHER_H

#include <functional>
#include <wx/string.h>

// Hand-over of an e-mail address to the desktop's mail program.
class agdMailTo
{
public:
    // "mailto:" and the address, percent-encoded so that it can only name recipients:
    // a "?" or "&" in the address cannot add headers, a body or attachments.
    static wxString url(const wxString& address);

    // Hands the address to the mail program; false when nothing could be started.
    static bool launch(const wxString& address);

    // Replaces the hand-over (tests); an empty function restores the desktop's.
    static void setLauncher(std::function<bool(const wxString& url)> fn);
};

#endif
