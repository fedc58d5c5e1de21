/*
 * Keeps one listener in a static local created on first use; a call goes through only when a
 * listener is set.
 */
#include "appointments/data/appointment_changes.h"

#include <utility>

namespace {

std::function<void()>& listener()
{
    static std::function<void()> f;
    return f;
}

} // namespace

void agdAppointmentsChanged()
{
    if (listener())
        listener()();
}

void agdListenToAppointmentChanges(std::function<void()> f)
{
    listener() = std::move(f);
}
