#pragma once
// A command library as large as the largest installations: 2,000 brands,
// each with 5 components of 2 models of 10 commands (200,000 commands).
// Made in the library folder (g_strLibraryDir) as this run's library.

// Creates the library file, fills it, closes it (making the backup) and
// opens it again. Answers the BCMID of one model in the middle.
int MakeBigLibrary();
