// agdSharedId: the window and menu numbers that several windows share.
#ifndef ZK_UI_WINDOW_IDS_H
#define ZK_UI_WINDOW_IDS_H

// Numbers that several windows share; each stays the same wherever it is used.
enum agdSharedId
{
    ID_SHOW = 669,        // "zeige" of the address list, handled by the "Adressen" page
    ID_SAVETEXT = 670,    // "speichern" of the entry window, handled by the "Adressen" page
    ID_NEWBASE = 897,     // "&Verzeichnis wählen"
    ID_DELBASE = 898,     // "&Verzeichnis-Eintrag löschen"
    ID_IMPORT = 899,      // "&Adressen importieren"
    ID_SAVEAS = 900,      // "&Adressen speichern als.."
    ID_XMLFILE = 902,     // "Adresse nach &XML"
    ID_COPYADR = 903,     // "&Adresse kopieren"
    ID_COPYANS = 904,     // "&Anschrift kopieren"
    ID_ECALL = 905,       // "&Email aufrufen"
    ID_SAVEDATA = 907,    // "&Daten sichern"
    ID_SAVEDIR = 908,     // "&Sicherungs Verzeichnis ändern"
    ID_RESTORE = 909,     // "Aus Sicherung &wiederherstellen..."
    ID_REMIND = 915,      // "Extras → Erinne&rungen..."
    ID_VCARDEXPORT = 922, // "Adressen e&xportieren (vCard)..."
    ID_VCARDIMPORT = 923, // "Adressen im&portieren (vCard)..."
    ID_ICALEXPORT = 920,  // "Termine &exportieren (iCalendar)..."
    ID_ICALIMPORT = 921,  // "Termine &importieren (iCalendar)..."
    ID_SYNCSETUP = 930,   // "&Abgleich einrichten..."
    ID_SYNCNOW = 931,     // "&Jetzt abgleichen"
};

#endif
