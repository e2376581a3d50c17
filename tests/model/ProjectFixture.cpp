/*
 * Stores a test document as the base project's data followed by a version byte and its own value,
 * and sets up the globals and installed shell each project test runs with.
 */
#include "model/ProjectFixture.h"

IMPLEMENT_DYNCREATE(CTestDoc, CJyDocument)

void CTestDoc::Serialize(CArchive& ar)
{
    CJyDocument::Serialize(ar);
    if (ar.IsStoring()) {
        ar << uint8_t(1) << value;
    } else {
        if (ar.ReadByte() != 1) ar.ThrowFormat("device part version");
        ar >> value;
    }
}

ProjectTest::ProjectTest()
    : tmpl("QRV-66", "QRV-66 Project", "QRV-66 Project Files (*.jtp)", ".jtp",
           [] { return std::make_unique<CTestDoc>(); })
{
    g_nIrDatabase = 2;
    g_strProjectsDir = profile.dir.Path();
    DocHost::Install(&shell);
}

ProjectTest::~ProjectTest()
{
    // The members, shell among them, are destroyed after this body, so the host must let go of the
    // pointer here.
    DocHost::Install(static_cast<ShellHost*>(nullptr));
    g_strProjectsDir.clear();
    g_nIrDatabase = 2;
}

std::unique_ptr<CTestDoc> ProjectTest::MakeDoc()
{
    auto d = std::make_unique<CTestDoc>();
    d->SetDocTemplate(&tmpl);
    return d;
}

CTestDoc* ProjectTest::NewDoc()
{
    docs.push_back(MakeDoc());
    return docs.back().get();
}
