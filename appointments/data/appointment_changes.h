// agdAppointmentsChanged: the one call every path makes after it changed the appointment
// file, for whoever must know at once (the reminders).
#ifndef ZK_APPOINTMENTS_DATA_APPOINTMENT_CHANGES_H
#define ZK_APPOINTMENTS_DATA_APPOINTMENT_CHANGES_H

#include <functional>

// Tells the listener (if any) that the program changed the appointment file.
void agdAppointmentsChanged();
// Sets the listener; an empty function removes it.
void agdListenToAppointmentChanges(std::function<void()> listener);

#endif
