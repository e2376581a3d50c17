/*
 * Puts a command layer over the framework's open project. Commands go first to the handlers the
 * document registered, then to the inner project's own target; path, save and idle calls pass
 * straight through. Every project handed out goes through Wrap, which returns the inner one
 * unchanged when its document is of another type.
 */
#include "panel/CPV20ProjectTemplate.h"

#include "panel/CPV20Doc.h"
#include "platform/ui/CmdTarget.h"

class CPV20ProjectTemplate::Project : public ProjectDocument, public CCmdTarget {
public:
    Project(ProjectDocument* inner, CPV20Doc* doc) : m_inner(inner), m_doc(doc) { doc->AddCommandsTo(*this); }
    std::string GetPathName() const override { return m_inner->GetPathName(); }
    bool IsModified() const override { return m_inner->IsModified(); }
    bool DoFileSave() override { return m_inner->DoFileSave(); }
    void OnAppIdle() override { m_inner->OnAppIdle(); }
    CCmdTarget* CommandTarget() override { return this; }
    bool OnCmdMsg(unsigned id, CCmdUI* ui) override
    {
        if (CCmdTarget::OnCmdMsg(id, ui)) return true;
        CCmdTarget* common = m_inner->CommandTarget();
        return common && common->OnCmdMsg(id, ui);
    }
    ProjectDocument* Inner() const { return m_inner; }
    CPV20Doc* Doc() const { return m_doc; }

private:
    ProjectDocument* m_inner;
    CPV20Doc* m_doc;
};

CPV20ProjectTemplate::CPV20ProjectTemplate(CDocTemplate* tmpl) : m_inner(tmpl) {}
CPV20ProjectTemplate::~CPV20ProjectTemplate() = default;

void CPV20ProjectTemplate::CloseAllDocuments()
{
    // The wrapper holds raw pointers to the inner project and its document, so it goes before they
    // do.
    m_open.reset();
    m_inner.CloseAllDocuments();
}

ProjectDocument* CPV20ProjectTemplate::Wrap(ProjectDocument* inner)
{
    auto* framework = dynamic_cast<CDocProject*>(inner);
    auto* doc = framework ? dynamic_cast<CPV20Doc*>(framework->Document()) : nullptr;
    if (!doc) {
        m_open.reset();
        return inner;
    }
    // Kept while both pointers match, so repeated calls give the caller the same address.
    if (!m_open || m_open->Inner() != inner || m_open->Doc() != doc) m_open = std::make_unique<Project>(inner, doc);
    return m_open.get();
}
