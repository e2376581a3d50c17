#pragma once
// The file dialog of every kind of template file (".tem"): source, tab and
// icon-layout templates.
#include <string>

// Asks for a template of `filter` in `folder`: an existing file to open, or
// a name to save under that asks before it replaces a file. False when
// cancelled; else `path` is the file chosen.
bool AskTemplateFile(bool open, const std::string& folder, const std::string& filter, std::string& path);
