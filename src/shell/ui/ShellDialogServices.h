#pragma once
// The helper dialogs behind the dialog services that documents ask: text
// prompts, name lists, address picking, and the file dialog with its
// optional check box. They are the program's only implementation of these
// two services; the application installs them for its lifetime beside
// QtServices, which has the rest.
#include "platform/services/Services.h"
#include "shell/ui/CFileDialogEx.h"

class ShellDialogService : public DialogService {
public:
    bool Prompt(const std::string& title, const std::string& label, std::string& text) override;
    bool PromptNames(const std::string& title, const std::string& entryLabel, const std::string& listLabel,
                     bool noDuplicates, std::vector<std::string>& names) override;
    bool PickAddress(const std::string& caption, const std::string& prompt, const Bytes& candidates,
                     int& chosen) override;
};

class ShellDialogServices {
public:
    ShellDialogServices();
    ~ShellDialogServices();
    ShellDialogServices(const ShellDialogServices&) = delete;
    ShellDialogServices& operator=(const ShellDialogServices&) = delete;
    ShellDialogService dialogs;
    CFileDialogExService files;
};
