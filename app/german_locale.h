// agdUseGermanLocale: switches the program to German where the system offers it.
#ifndef ZK_APP_GERMAN_LOCALE_H
#define ZK_APP_GERMAN_LOCALE_H

// Switches the program to German (dates, calendar, stock texts) where the system has
// a German locale; otherwise the program keeps running in the system's locale.
// Returns whether German is in use.
bool agdUseGermanLocale();

#endif
