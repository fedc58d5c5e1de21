#include "address/ui/mail_launcher.h"

#include "base/utf8.h"

#include <wx/log.h>
#include <wx/utils.h>

namespace {

std::function<bool(const wxString&)>& launcher()
{
    static std::function<bool(const wxString&)> fn;
    return fn;
}

// Characters that stay as they are inside the recipient part of a mailto URL: the
// unreserved ones, "@" between local part and domain, and "," between addresses.
// Everything else, "?", "&", "=", "#", "%" and blanks above all, is escaped.
bool keep(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~' || c == '@' || c == '+' || c == ',';
}

} // namespace

wxString agdMailTo::url(const wxString& address)
{
    static const char hex[] = "0123456789ABCDEF";
    const std::string utf8 = agdUtf8::of(address);
    wxString out = "mailto:";
    for (size_t i = 0; i < utf8.length(); ++i) {
        const unsigned char c = (unsigned char)utf8[i];
        if (keep(c)) {
            out += (char)c;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool agdMailTo::launch(const wxString& address)
{
    const wxString u = url(address);
    if (launcher())
        return launcher()(u);
    wxLogNull quiet;
    return wxLaunchDefaultBrowser(u, 0);
}

void agdMailTo::setLauncher(std::function<bool(const wxString&)> fn)
{
    launcher() = std::move(fn);
}
