/*
 * Clamps the bar width both when reading and when writing, so a stored 900 reads back as 500.
 */
#include "shell/TabBarWidth.h"

#include "platform/settings/Profile.h"

int ReadBarWidth() { return ClampBarWidth(GetProfileInt("Settings\\Main", "BarWidth", 300)); }

void WriteBarWidth(int width) { WriteProfileInt("Settings\\Main", "BarWidth", ClampBarWidth(width)); }
