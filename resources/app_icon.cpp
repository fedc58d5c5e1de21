#include "resources/app_icon.h"

// 32 x 32, drawn for this program.
static const char* const agdIconXpm[] = {
"32 32 6 1",
". c None",
"k c #1F2A44",
"w c #FFFFFF",
"r c #C8302C",
"g c #8A96A8",
"b c #3C6EB4",
"................................",
"................................",
".........gg...........gg........",
".........gg...........gg........",
"..kkkkkkkggkkkkkkkkkkkggkkkkkk..",
"..krrrrrrggrrrrrrrrrrrggrrrrrk..",
"..krrrrrrggrrrrrrrrrrrggrrrrrk..",
"..krrrrrrggrrrrrrrrrrrggrrrrrk..",
"..krrrrrrrrrrrrrrrrrrrrrrrrrrk..",
"..krrrrrrrrrrrrrrrrrrrrrrrrrrk..",
"..krrrrrrrrrrrrrrrrrrrrrrrrrrk..",
"..krrrrrrrrrrrrrrrrrrrrrrrrrrk..",
"..kwwwwwwwwwwwwwwwwwwwwwwwwwwk..",
"..kwwwwwwwwwwwwwwwwwwwwwwwwwwk..",
"..kwwbbbwwbbbwwbbbwwbbbwwbbbwk..",
"..kwwbbbwwbbbwwbbbwwbbbwwbbbwk..",
"..kwwwwwwwwwwwwwwwwwwwwwwwwwwk..",
"..kwwwwwwwwwwwrrrrrwwwwwwwwwwk..",
"..kwwbbbwwbbbwrwwwrwbbbwwbbbwk..",
"..kwwbbbwwbbbwrwwwrwbbbwwbbbwk..",
"..kwwwwwwwwwwwrrrrrwwwwwwwwwwk..",
"..kwwwwwwwwwwwwwwwwwwwwwwwwwwk..",
"..kwwbbbwwbbbwwbbbwwbbbwwbbbwk..",
"..kwwbbbwwbbbwwbbbwwbbbwwbbbwk..",
"..kwwwwwwwwwwwwwwwwwwwwwwwwwwk..",
"..kwwwwwwwwwwwwwwwwwwwwwwwwwwk..",
"..kwwbbbwwbbbwwbbbwwbbbwwbbbwk..",
"..kwwbbbwwbbbwwbbbwwbbbwwbbbwk..",
"..kwwwwwwwwwwwwwwwwwwwwwwwwwwk..",
"..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
"................................",
"................................"
};

wxIcon agdMainIcon()
{
    return wxIcon(agdIconXpm);
}
