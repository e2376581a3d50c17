/*
 * Registers the document types of the three multi-zone models, each with a factory for a new
 * document. They share one file extension, so the type name tells them apart.
 */
#include "multizone/CQRV66Doc.h"
#include "multizone/CQRV64Doc.h"
#include "multizone/CQRV88Doc.h"
#include "platform/doc/CDocTemplate.h"

void RegisterMultiZoneTemplates()
{
    struct Entry {
        const char* type;
        CDocTemplate::Factory factory;
    };
    const Entry entries[] = {
        {"QRV-66 Project", [] { return std::unique_ptr<CDocument>(std::make_unique<CQRV66Doc>()); }},
        {"QRV-88 Project", [] { return std::unique_ptr<CDocument>(std::make_unique<CQRV88Doc>()); }},
        {"QRV-64 Project", [] { return std::unique_ptr<CDocument>(std::make_unique<CQRV64Doc>()); }},
    };
    for (const Entry& e : entries) {
        // A type registered before is skipped, so a repeated call adds no duplicates.
        if (DocTemplates::FindByFileNewName(e.type)) continue;
        DocTemplates::Add(std::make_unique<CDocTemplate>("untitled", e.type, "Jy Tools Project (*.jtp)", ".jtp", e.factory));
    }
}
