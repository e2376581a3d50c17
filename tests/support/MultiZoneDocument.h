#pragma once
// A multi-zone project document made by its template, as File > New makes
// it, without the program around it.
#include "model/AppGlobals.h"
#include "multizone/CQRV66Doc.h"
#include "platform/doc/CDocTemplate.h"
#include "support/FakeServices.h"
#include "support/TempDir.h"

#include <memory>

// The new document of project type `type` with `folder` as the projects
// folder; `files` will answer its save dialog with p.jtp there, so that
// OnNewDocument, which the caller runs, saves it at once.
template <class Doc = CQRV66Doc>
std::unique_ptr<Doc> NewMultiZoneDocument(const TempDir& folder, FakeFileDialogService& files,
                                          const char* type = "QRV-66 Project")
{
    g_strProjectsDir = folder.Path();
    RegisterMultiZoneTemplates();
    std::unique_ptr<CDocument> d = DocTemplates::FindByFileNewName(type)->CreateNewDocument();
    std::unique_ptr<Doc> doc(dynamic_cast<Doc*>(d.release()));
    files.choices.push_back(folder.File("p.jtp"));
    return doc;
}
