/*
 * Each method fills a modal dialog, runs it, and copies the result to the caller's reference only
 * when it returns true, so a cancel leaves the caller's value as it was. ShellDialogServices
 * registers both services while it lives.
 */
#include "shell/ui/ShellDialogServices.h"

#include "shell/ui/CAddressPickerDlg.h"
#include "shell/ui/CNewCommandDlg.h"
#include "shell/ui/CPromptDlg.h"

bool ShellDialogService::Prompt(const std::string& title, const std::string& label, std::string& text)
{
    CPromptDlg dlg(ActiveDialogParent());
    dlg.m_strCaption = title;
    dlg.m_strPrompt = label;
    dlg.m_strText = text;
    if (dlg.DoModal() != IDOK) return false;
    text = dlg.m_strText;
    return true;
}

bool ShellDialogService::PromptNames(const std::string& title, const std::string& entryLabel,
                                  const std::string& listLabel, bool noDuplicates, std::vector<std::string>& names)
{
    CNewCommandDlg dlg(ActiveDialogParent());
    dlg.m_strCaption = title;
    dlg.m_strNameLabel = entryLabel;
    dlg.m_strListLabel = listLabel;
    dlg.m_bNoDuplicates = noDuplicates;
    if (dlg.DoModal() != IDOK) return false;
    // The caller's old names are never shown in the dialog; OK replaces them whole.
    names = dlg.m_names;
    return true;
}

bool ShellDialogService::PickAddress(const std::string& caption, const std::string& prompt, const Bytes& candidates,
                                  int& chosen)
{
    CAddressPickerDlg dlg(ActiveDialogParent());
    dlg.m_strCaption = caption;
    dlg.m_strPrompt = prompt;
    dlg.m_candidates = candidates;
    dlg.m_nChosen = chosen;
    // OK with nothing chosen counts as a cancel: at -1 the result is false and chosen stays
    // unchanged.
    if (dlg.DoModal() != IDOK || dlg.m_nChosen < 0) return false;
    chosen = dlg.m_nChosen;
    return true;
}

ShellDialogServices::ShellDialogServices()
{
    Services::Install(&dialogs);
    Services::Install(&files);
}

ShellDialogServices::~ShellDialogServices()
{
    // Runs before the members are destroyed, so no pointer to them stays registered. The casts
    // pick the overload, which a bare nullptr could not.
    Services::Install(static_cast<DialogService*>(nullptr));
    Services::Install(static_cast<FileDialogService*>(nullptr));
}
