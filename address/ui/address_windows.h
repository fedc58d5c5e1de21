// agdAddressWins: the two windows of the "Adressen" page that the frame and the entry window reach.
#ifndef ZK_ADDRESS_UI_ADDRESS_WINDOWS_H
#define ZK_ADDRESS_UI_ADDRESS_WINDOWS_H

class agdLVLi;
class agdAEWin;

// Each window enters itself here while it lives and leaves when it is destroyed.
struct agdAddressWins
{
    agdLVLi* listPanel = nullptr;
    agdAEWin* entryWin = nullptr;
};

extern agdAddressWins* agdAW;

#endif
