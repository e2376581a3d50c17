#include "model/TemplateFiles.h"

#include "platform/services/Services.h"

bool AskTemplateFile(bool open, const std::string& folder, const std::string& filter, std::string& path)
{
    FileDialogRequest req;
    req.open = open;
    req.initialDir = folder;
    req.filter = filter;
    req.defaultExt = "tem";
    req.overwritePrompt = !open;
    req.mustExist = open;
    if (!Services::FileDialog().Run(req)) return false;
    path = req.fileName;
    return !path.empty();
}
