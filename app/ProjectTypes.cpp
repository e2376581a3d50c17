#include "app/ProjectTypes.h"

#include "panel/CPV20Doc.h"
#include "platform/doc/CDocTemplate.h"
#include "shell/CDocTemplateProject.h"
#include "shell/CJyToolsApp.h"

const ProjectTypeInfo kProjectTypes[6] = {
    {76, "Pelvanta Project", "PV-2.0"},
    {79, "Jy Pad Project", "JYC-1.0"},
    {84, "QRV-66 Project", "QRV-66"},
    {85, "QRV-88 Project", "QRV-88"},
    {81, "ZI-DE232 Project", "KDA-1.0 (ZI-DE232)"},
    {83, "QRV-64 Project", "QRV-64"},
};

void RegisterProjectTemplates(CJyToolsApp& app)
{
    // The document subsystems of this build have put their templates in the
    // framework's registry; every other type is known but not available.
    RegisterPV20Template();
    for (const auto& t : kProjectTypes) {
        if (CDocTemplate* tmpl = DocTemplates::FindByFileNewName(t.fileNewName))
            app.AddDocTemplate(std::make_unique<CDocTemplateProject>(tmpl));
        else
            app.AddDocTemplate(std::make_unique<UnavailableTemplate>(t.fileNewName));
    }
}
